# Cross build for 64-bit ARM (ARMv8-A, as on today's phones): Debian's GCC cross compilers
# (g++-aarch64-linux-gnu), the target's libraries from /usr/aarch64-linux-gnu only, and the
# tests run under qemu-user.
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(NOUGHTS_CROSS_TRIPLE aarch64-linux-gnu)
set(NOUGHTS_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
