// The platform's random source for the game's random draws: the C library's arc4random
// where it has one (glibc 2.36 and later, Android's bionic), else getentropy (the
// browser's C library, older glibc).
#pragma once

#include <cstdint>

namespace posix {

std::uint32_t systemRandom();

// Four bytes from getentropy (the fallback, also built where arc4random exists).
std::uint32_t entropyRandom();

}  // namespace posix
