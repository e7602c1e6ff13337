# The pictures at densities 2 and 3 (NAME@2x.png, NAME@3x.png; engine/texture.h),
# rendered by the build from their SVG sources in tools/svg into densities/, from where
# they join the 1x pictures in the build's resources folder and the installed tree.
# Only the sources and the 1x pictures are kept in the repository.
#
#   NOUGHTS_DENSITIES  render them (needs rsvg-convert, from librsvg2-bin); without it
#                      the game has its 1x pictures only, and draws them stretched on
#                      denser screens
#
# Sets NOUGHTS_DENSITY_DIR (the folder) and NOUGHTS_DENSITY_FILES (its pictures);
# noughts_density_rules() adds the rules that render them (hosts/CMakeLists.txt, with
# the target noughts_densities that another folder's targets depend on for them).
find_program(NOUGHTS_RSVG_CONVERT rsvg-convert)
if(NOUGHTS_RSVG_CONVERT AND EXISTS "${NOUGHTS_RSVG_CONVERT}")
  set(densities_found ON)
else()
  set(densities_found OFF)
endif()
option(NOUGHTS_DENSITIES "Render the pictures at 2x and 3x from tools/svg (rsvg-convert)" ${densities_found})
if(NOUGHTS_DENSITIES AND NOT densities_found)
  message(WARNING "NOUGHTS_DENSITIES is on but rsvg-convert (librsvg2-bin) was not found: pictures at 1x only")
  set(NOUGHTS_DENSITIES OFF CACHE BOOL "" FORCE)
endif()

set(NOUGHTS_DENSITY_DIR ${PROJECT_BINARY_DIR}/densities)
set(NOUGHTS_DENSITY_FILES "")
file(MAKE_DIRECTORY ${NOUGHTS_DENSITY_DIR})  # empty without them
if(NOUGHTS_DENSITIES)
  file(GLOB svg_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/svg/*.svg)
  foreach(svg IN LISTS svg_sources)
    get_filename_component(name ${svg} NAME_WE)
    foreach(density 2 3)
      list(APPEND NOUGHTS_DENSITY_FILES ${NOUGHTS_DENSITY_DIR}/${name}@${density}x.png)
    endforeach()
  endforeach()
  message(STATUS "noughts: pictures at 1x, 2x and 3x")
else()
  message(STATUS "noughts: pictures at 1x only (install librsvg2-bin for 2x and 3x)")
endif()

# The rules that render them, in the folder whose targets use the files (a rule's
# files are known only there).
function(noughts_density_rules)
  foreach(out IN LISTS NOUGHTS_DENSITY_FILES)
    get_filename_component(file ${out} NAME_WE)
    string(REGEX REPLACE "@([23])x$" "" name ${file})
    set(density ${CMAKE_MATCH_1})
    set(svg ${PROJECT_SOURCE_DIR}/tools/svg/${name}.svg)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DSVG=${svg} -DDENSITY=${density} -DOUT=${out} -DRSVG=${NOUGHTS_RSVG_CONVERT}
              -P ${PROJECT_SOURCE_DIR}/cmake/render_density.cmake
      DEPENDS ${svg} ${PROJECT_SOURCE_DIR}/cmake/render_density.cmake
      VERBATIM)
  endforeach()
endfunction()
