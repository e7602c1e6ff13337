# The project's own compile flags, on one interface target that every
# library and program of the project links (through the engine, or directly).
# Libraries built from other projects' sources (GoogleTest) keep their own.
add_library(noughts_flags INTERFACE)

# The same frames on every processor: no fused multiply-add (aarch64 compilers fuse
# a*b+c by default), and no flag that trades float exactness for speed.
target_compile_options(noughts_flags INTERFACE -ffp-contract=off
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)
# 64-bit file offsets on 32-bit processors too: without them readdir and stat fail with
# EOVERFLOW on file systems whose directory cookies or inode numbers exceed 32 bits.
target_compile_definitions(noughts_flags INTERFACE _FILE_OFFSET_BITS=64)

# The sanitizers are a mode of the whole build, not a flag of the project's code:
# everything in a test process (GoogleTest built from source too) is instrumented
# alike, or libc++'s container checks report false overflows across the boundary.
if(NOUGHTS_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# A fuzzing build: every library instrumented for libFuzzer's coverage and under the
# sanitizers; only the fuzz targets link libFuzzer itself (tests/fuzz).
if(NOUGHTS_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "NOUGHTS_FUZZ needs clang (CXX=clang++): libFuzzer comes with it")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
