# The optional parts of the build. Each is on where its packages are found and can be
# forced either way; the portable part (engine, game, bridge, headless host and their
# tests) needs none of them, only a C++20 compiler and GoogleTest.
#
#   NOUGHTS_DESKTOP  the SDL2 desktop host (SDL2, SDL2_image, SDL2_ttf, SDL2_mixer)
#   NOUGHTS_JVM      the embedded Java VM and the tests against it (javac and a libjvm.so
#                    for the target processor)
#   NOUGHTS_BENCH    the benchmarks (Google Benchmark)
#   NOUGHTS_REPLAY   the noughts program: the replay tool (headless, needs nothing), and
#                    the desktop game where that is built; on unless turned off (a
#                    phone's build, which links the game into its own library)
#
# A part forced on without its packages stops the configure with the package's name.

find_package(SDL2 QUIET)
find_package(SDL2_image QUIET)
find_package(SDL2_ttf QUIET)
find_package(SDL2_mixer QUIET)
# (Emscripten's SDL2 packages stand for its ports, which this project does not use.)
if(SDL2_FOUND AND SDL2_image_FOUND AND SDL2_ttf_FOUND AND SDL2_mixer_FOUND AND NOT EMSCRIPTEN)
  set(desktop_found ON)
else()
  set(desktop_found OFF)
endif()
option(NOUGHTS_DESKTOP "Build the SDL2 desktop host" ${desktop_found})

# javac runs on the build machine; libjvm.so must be one the target can load, so it is
# looked up like any target library (a cross build finds none in its sysroot).
find_program(NOUGHTS_JAVAC javac HINTS ${NOUGHTS_JDK_HOME}/bin NO_DEFAULT_PATH)
find_program(NOUGHTS_JAVAC javac)
find_library(NOUGHTS_LIBJVM jvm HINTS ${NOUGHTS_JDK_HOME}/lib/server NO_DEFAULT_PATH)
if(NOUGHTS_JAVAC AND NOUGHTS_LIBJVM)
  set(jvm_found ON)
else()
  set(jvm_found OFF)
endif()
option(NOUGHTS_JVM "Build the embedded Java VM host and its tests" ${jvm_found})

find_package(benchmark QUIET)
option(NOUGHTS_BENCH "Build the benchmarks" ${benchmark_FOUND})

if(NOUGHTS_DESKTOP AND NOT desktop_found)
  message(FATAL_ERROR "NOUGHTS_DESKTOP is on but SDL2 and its image, ttf and mixer libraries were not all found")
endif()
if(NOUGHTS_JVM AND NOT jvm_found)
  message(FATAL_ERROR "NOUGHTS_JVM is on but javac or libjvm.so was not found: install a JDK or set JAVA_HOME")
endif()
if(NOUGHTS_BENCH AND NOT benchmark_FOUND)
  message(FATAL_ERROR "NOUGHTS_BENCH is on but Google Benchmark was not found")
endif()
option(NOUGHTS_REPLAY "Build the noughts program (the replay tool, and the desktop game)" ON)
if(NOUGHTS_DESKTOP AND NOT NOUGHTS_REPLAY)
  message(FATAL_ERROR "NOUGHTS_REPLAY is off but NOUGHTS_DESKTOP is on: the desktop game is the noughts program")
endif()
message(STATUS "noughts: desktop ${NOUGHTS_DESKTOP}, JVM ${NOUGHTS_JVM}, benchmarks ${NOUGHTS_BENCH}, "
               "replay program ${NOUGHTS_REPLAY}")
