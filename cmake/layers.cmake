# The build's layers. Every source includes by its path from the source root
# ("engine/node.h", "hosts/common/frame_pacer.h"), but no target sees the whole root:
# each has an include root of its own in the build folder, holding links to its own
# folders only, and it sees another layer's folders only by linking that layer. An
# include of a layer above (the engine reaching a host, the game reaching a host) or
# of a layer not linked does not build; tests/layers proves it for each layer.
#
# noughts_include_root(TARGET FOLDER...): TARGET and whatever links it see FOLDER...
function(noughts_include_root target)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  foreach(folder ${ARGN})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# The tests' and benchmarks' own root: the whole tests folder (nothing links them).
if(BUILD_TESTING OR NOUGHTS_BENCH)
  add_library(noughts_test_root INTERFACE)
endif()

# Each layer and its folders, lowest first; a row whose target this build leaves out
# is passed over.
set(noughts_layers
  "engine engine"
  "host_common hosts/common"
  "host_egl hosts/egl"
  "host_posix hosts/posix"
  "host_jvm hosts/jvm"
  "host_headless hosts/headless"
  "render_gles2 hosts/gles2"
  "host_desktop hosts/desktop"
  "noughts_web hosts/web"
  "game app bridge menus board opponent"
  "noughts_test_root tests")
foreach(row ${noughts_layers})
  separate_arguments(row)
  list(POP_FRONT row target)
  if(TARGET ${target})
    noughts_include_root(${target} ${row})
  endif()
endforeach()
