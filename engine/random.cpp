/*
 * Draws 32-bit values from one replaceable function shared by the whole program, and folds them
 * into integer ranges by remainder.
 */
#include "engine/random.h"

namespace engine {
namespace {
RandomSource& source() {
    static RandomSource instance;
    return instance;
}
}  // namespace

void setRandomSource(RandomSource newSource) { source() = std::move(newSource); }

std::uint32_t random32() { return source() ? source()() : 0u; }

int randomRange(int low, int high) {
    // With low 3, high 7 and a draw of 10, this gives 3 + 10 % 4 = 5.
    auto span = static_cast<std::uint32_t>(high - low);
    return low + static_cast<int>(random32() % span);
}

}  // namespace engine
