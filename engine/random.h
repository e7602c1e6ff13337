// The game's random source: 32-bit unsigned values. The host installs the default
// (the platform's own, e.g. posix::systemRandom); tests and replays install a scripted queue.
// Particle effects do not draw from here: they have a generator of their own.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

using RandomSource = std::function<std::uint32_t()>;

void setRandomSource(RandomSource source);

// One value from the installed source (0 when none is installed).
std::uint32_t random32();

// A draw between low (inclusive) and high (exclusive): low + r mod (high - low).
int randomRange(int low, int high);

}  // namespace engine
