#include "hosts/posix/system_random.h"

#include <unistd.h>

#include <cstdlib>
#include <random>

namespace posix {

std::uint32_t deviceRandom() {
    static std::random_device device;
    return static_cast<std::uint32_t>(device());
}

std::uint32_t entropyRandom() {
#ifdef NOUGHTS_HAVE_GETENTROPY
    std::uint32_t value = 0;
    if (::getentropy(&value, sizeof value) == 0) return value;
#endif
    // No entropy call (a kernel without getrandom, a C library without getentropy).
    return deviceRandom();
}

std::uint32_t systemRandom() {
#ifdef NOUGHTS_HAVE_ARC4RANDOM
    return ::arc4random();
#else
    return entropyRandom();
#endif
}

}  // namespace posix
