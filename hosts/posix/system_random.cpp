#include "hosts/posix/system_random.h"

#include <unistd.h>

#include <cstdlib>
#include <random>

namespace posix {

std::uint32_t entropyRandom() {
    std::uint32_t value = 0;
    if (::getentropy(&value, sizeof value) == 0) return value;
    // No entropy call (a kernel without getrandom): the C++ library's own device.
    static std::random_device device;
    return static_cast<std::uint32_t>(device());
}

std::uint32_t systemRandom() {
#ifdef NOUGHTS_HAVE_ARC4RANDOM
    return ::arc4random();
#else
    return entropyRandom();
#endif
}

}  // namespace posix
