// The virtual clock that timers are scheduled against: seconds since the director
// started, advanced once per frame.
#pragma once

#include <cstdint>

namespace engine::frame_clock {

double now();
void advance(double dt);
void reset();
// A strictly increasing number: the order in which timers were scheduled.
std::uint64_t nextSequence();

}  // namespace engine::frame_clock
