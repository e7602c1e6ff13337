// The density a host picks for its screen: the smallest of 1x to 3x with at least the
// screen's pixels per design unit on its larger axis.
#include "hosts/common/density.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureDensity, IsTheSmallestWithAtLeastTheScreensPixelsPerUnit) {
    struct Case {
        engine::Size pixels;
        int density;
    };
    const Case cases[] = {
        {{600, 800}, 1},    {{768, 1024}, 1},  // the layout's own and the window's default
        {{1080, 1920}, 2},                     // 1.875 on its height
        {{1536, 2048}, 2},                     // exactly 2
        {{1600, 1024}, 3},                     // a wide one: 2.08 on its width
        {{1440, 3200}, 3},                     // 3.125: the most there is
        {{3000, 6000}, 3},  {{0, 0}, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(common::pictureDensity(c.pixels), c.density) << c.pixels.width << " x " << c.pixels.height;
    }
    EXPECT_EQ(common::pictureDensity({600, 800}, {300, 400}), 2);
    EXPECT_EQ(common::pictureDensity({600, 800}, {0, 0}), 1);
}

// As an output shows the view, fitted: only the pixels the view covers count, not the bars.
TEST(PictureDensity, ShownCountsTheViewsPixelsInTheOutput) {
    EXPECT_EQ(common::pictureDensityShown({768, 1024}, {2304, 1024}), 1);  // a wide window: bars, 1:1
    EXPECT_EQ(common::pictureDensityShown({768, 1024}, {1536, 3000}), 2);  // 2 across, bars above and below
    EXPECT_EQ(common::pictureDensityShown({480, 1067}, {1440, 3201}), 3);  // a phone's canvas at ratio 3
    EXPECT_EQ(common::pictureDensityShown({0, 0}, {1440, 3201}), 1);
}

}  // namespace
