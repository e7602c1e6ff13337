# Renders one picture's SVG at a density: cmake -DSVG=FILE -DDENSITY=N -DOUT=FILE.png
# -DRSVG=PROGRAM -P render_density.cmake. The picture is exactly DENSITY times the
# pixel size on the SVG's <svg width height> tag, the size of its 1x picture.
file(READ ${SVG} source)
string(REGEX MATCH "<svg[^>]*" tag "${source}")
string(REGEX MATCH " width=\"([0-9]+)\"" found "${tag}")
set(width ${CMAKE_MATCH_1})
string(REGEX MATCH " height=\"([0-9]+)\"" found "${tag}")
set(height ${CMAKE_MATCH_1})
if(NOT width OR NOT height)
  message(FATAL_ERROR "${SVG} has no pixel width and height on its <svg> tag")
endif()
math(EXPR width "${width} * ${DENSITY}")
math(EXPR height "${height} * ${DENSITY}")
execute_process(COMMAND ${RSVG} -w ${width} -h ${height} ${SVG} -o ${OUT} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "rsvg-convert could not render ${SVG}")
endif()
