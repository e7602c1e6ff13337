// The platform's random source for the game's random draws: the C library's arc4random
// where it has one (glibc 2.36 and later, Android's bionic), else getentropy (the
// browser's C library, older glibc), else the C++ library's random device (a C library
// without getentropy: bionic before Android 9).
#pragma once

#include <cstdint>

namespace posix {

std::uint32_t systemRandom();

// Four bytes from getentropy where the C library has it, else deviceRandom (the
// fallback, also built where arc4random exists).
std::uint32_t entropyRandom();

// The C++ library's std::random_device (the last fallback).
std::uint32_t deviceRandom();

}  // namespace posix
