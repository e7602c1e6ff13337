// The platform's random source: both ways of reaching it give values that vary.
#include <gtest/gtest.h>

#include <set>

#include "hosts/posix/system_random.h"

TEST(SystemRandom, BothSourcesGiveVaryingValues) {
    for (auto source : {posix::systemRandom, posix::entropyRandom}) {
        std::set<std::uint32_t> values;
        for (int i = 0; i < 16; ++i) values.insert(source());
        // Sixteen draws of 32 bits with fewer than 12 distinct values: not random.
        EXPECT_GE(values.size(), 12u);
    }
}
