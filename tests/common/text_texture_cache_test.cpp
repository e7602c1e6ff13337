// Text textures are drawn once, kept while shown, and dropped once too many are unused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/common/text_texture_cache.h"

using common::TextTextureCache;

TEST(TextTextureCache, DrawsOnceKeepsWhatIsShownAndDropsTheRestWhenCrowded) {
    TextTextureCache<int> cache;
    int draws = 0;
    auto draw = [&] { return ++draws; };
    std::vector<int> released;
    auto release = [&](int& drawn) { released.push_back(drawn); };

    EXPECT_EQ(cache.get("0", "arial.ttf", 40, draw), 1);
    EXPECT_EQ(cache.get("0", "arial.ttf", 40, draw), 1);
    EXPECT_EQ(cache.get("0", "arial.ttf", 80, draw), 2);  // another size is another texture
    cache.endFrame(release);
    EXPECT_TRUE(released.empty());  // few texts: nothing is dropped

    for (int i = 0; i < 100; ++i) cache.get(std::to_string(i + 100), "arial.ttf", 40, draw);
    cache.get("0", "arial.ttf", 40, draw);
    cache.endFrame(release);  // crowded: the one text this frame left out goes
    EXPECT_EQ(released, std::vector<int>{2});
    cache.get("0", "arial.ttf", 40, draw);  // the only text shown in this frame
    cache.endFrame(release);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(released.size(), 101u);
    EXPECT_EQ(cache.get("0", "arial.ttf", 40, draw), 1);
    EXPECT_EQ(draws, 102);
}
