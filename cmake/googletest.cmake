# GoogleTest: the installed library, or built here from Debian's source with this
# build's own compiler and C++ library when none is installed or the installed one
# cannot be linked (a cross build, or a build on libc++). It is then built once inside
# the build folder, like any other target, and gives the same GTest::gtest and
# GTest::gtest_main targets.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles("#include <version>
#ifndef _LIBCPP_VERSION
#error not libc++
#endif
int main() {}" NOUGHTS_ON_LIBCXX)
set(gtest_from_source OFF)
if(CMAKE_CROSSCOMPILING OR NOUGHTS_ON_LIBCXX)
  set(gtest_from_source ON)
else()
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    set(gtest_from_source ON)
  endif()
endif()
option(NOUGHTS_GTEST_FROM_SOURCE "Build GoogleTest from its source with this build's compiler" ${gtest_from_source})
set(NOUGHTS_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's source (Debian: googletest)")

if(NOUGHTS_GTEST_FROM_SOURCE)
  if(NOT EXISTS ${NOUGHTS_GTEST_SOURCE_DIR}/googletest/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest source in ${NOUGHTS_GTEST_SOURCE_DIR}: install googletest "
                        "(or libgtest-dev for a native build), or build without tests: -DBUILD_TESTING=OFF")
  endif()
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${NOUGHTS_GTEST_SOURCE_DIR}/googletest ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest)  # GoogleTest 1.12 and later define these themselves
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  find_package(GTest REQUIRED)
endif()
