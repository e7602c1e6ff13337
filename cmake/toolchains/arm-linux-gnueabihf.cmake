# Cross build for 32-bit ARM (ARMv7-A with hardware floats, as on older phones):
# Debian's GCC cross compilers (g++-arm-linux-gnueabihf), the target's libraries from
# /usr/arm-linux-gnueabihf only, and the tests run under qemu-user.
#   cmake -S . -B build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/arm-linux-gnueabihf.cmake
set(CMAKE_SYSTEM_PROCESSOR arm)
set(NOUGHTS_CROSS_TRIPLE arm-linux-gnueabihf)
set(NOUGHTS_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)

# GCC notes that it passes some structures differently from GCC 6 and older; nothing
# here links code built by those.
set(CMAKE_CXX_FLAGS_INIT -Wno-psabi)
