// The platform's random source: every way of reaching it gives values that vary.
#include <gtest/gtest.h>

#include <set>

#include "hosts/posix/system_random.h"

TEST(SystemRandom, EverySourceGivesVaryingValues) {
    for (auto source : {posix::systemRandom, posix::entropyRandom, posix::deviceRandom}) {
        std::set<std::uint32_t> values;
        for (int i = 0; i < 16; ++i) values.insert(source());
        // Sixteen draws of 32 bits with fewer than 12 distinct values: not random.
        EXPECT_GE(values.size(), 12u);
    }
}
