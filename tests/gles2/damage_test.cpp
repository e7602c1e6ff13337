// The logic under the renderer's partial redraws, and the view fit every host shares:
// which boxes change between two frames' lists (items matched by position, or by
// their common beginning and end when one list is longer), how boxes are merged, and
// how a view sits in an output of another shape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "hosts/common/view_fit.h"
#include "hosts/gles2/damage.h"

namespace gles2_test {
namespace {

using engine::Vec2;
using gles2::PixelBox;

engine::DrawItem itemAt(float x) {
    engine::DrawItem item;
    item.kind = engine::DrawItem::Kind::Fill;
    item.transform = {1, 0, 0, 1, x, 0};
    item.size = {10, 10};
    return item;
}

// Item i of a list paints box i: column i * 10.
std::vector<gles2::Footprint> boxesOf(const std::vector<engine::DrawItem>& items) {
    std::vector<gles2::Footprint> boxes;
    for (const engine::DrawItem& item : items) {
        int x = static_cast<int>(item.transform.tx);
        boxes.push_back({{x, 0, x + 10, 10}});
    }
    return boxes;
}

std::vector<PixelBox> changed(const std::vector<engine::DrawItem>& before, const std::vector<engine::DrawItem>& after) {
    return gles2::changedBoxes(before, boxesOf(before), after, boxesOf(after));
}

TEST(ChangedBoxesTest, TellsTheOldAndNewPlaceOfWhatDiffers) {
    std::vector<engine::DrawItem> before{itemAt(0), itemAt(10), itemAt(20)};
    EXPECT_TRUE(changed(before, before).empty());

    auto moved = before;
    moved[1] = itemAt(50);
    EXPECT_EQ(changed(before, moved), (std::vector<PixelBox>{{10, 0, 20, 10}, {50, 0, 60, 10}}));

    auto faded = before;
    faded[2].color.a = 128;
    EXPECT_EQ(changed(before, faded), (std::vector<PixelBox>{{20, 0, 30, 10}, {20, 0, 30, 10}}));

    // One more in the middle: what lies between the common beginning and end changed.
    std::vector<engine::DrawItem> inserted{itemAt(0), itemAt(70), itemAt(10), itemAt(20)};
    EXPECT_EQ(changed(before, inserted), (std::vector<PixelBox>{{70, 0, 80, 10}}));
    EXPECT_EQ(changed(inserted, before), (std::vector<PixelBox>{{70, 0, 80, 10}}));

    // Gone from the end, and a whole new list.
    EXPECT_EQ(changed(before, {itemAt(0), itemAt(10)}), (std::vector<PixelBox>{{20, 0, 30, 10}}));
    EXPECT_EQ(changed({}, {itemAt(30)}), (std::vector<PixelBox>{{30, 0, 40, 10}}));
    // Repeated items: the beginning and end that match never overlap.
    EXPECT_EQ(changed({itemAt(0), itemAt(0)}, {itemAt(0)}).size(), 1u);
}

TEST(MergeBoxesTest, JoinsWhatCostsNothingThenTheClosestUntilFewAreLeft) {
    EXPECT_TRUE(gles2::mergeBoxes({{5, 5, 5, 9}}, 4).empty()) << "an empty box is dropped";
    EXPECT_EQ(gles2::mergeBoxes({{0, 0, 10, 10}, {10, 0, 20, 10}, {100, 100, 110, 110}}, 4),
              (std::vector<PixelBox>{{0, 0, 20, 10}, {100, 100, 110, 110}}));
    // Three far apart into two: the two nearest join.
    EXPECT_EQ(gles2::mergeBoxes({{0, 0, 10, 10}, {20, 0, 30, 10}, {200, 200, 210, 210}}, 2),
              (std::vector<PixelBox>{{0, 0, 30, 10}, {200, 200, 210, 210}}));
    // Boxes close enough to be cheaper drawn as one are one.
    EXPECT_EQ(gles2::mergeBoxes({{0, 0, 10, 10}, {20, 0, 30, 10}}, 8, 100), (std::vector<PixelBox>{{0, 0, 30, 10}}));
    EXPECT_EQ(gles2::mergeBoxes({{0, 0, 10, 10}, {20, 0, 30, 10}}, 8, 99).size(), 2u);
    // A join that makes a box reach another joins that one too.
    EXPECT_EQ(gles2::mergeBoxes({{0, 0, 10, 10}, {20, 0, 30, 10}, {10, 0, 20, 10}}, 8),
              (std::vector<PixelBox>{{0, 0, 30, 10}}));
}

// A menu's worth of small boxes strewn over the view, merged down to a few: every one
// still lies inside a merged box; and merges choose cheaply: a grid of clusters of four
// boxes with gaps between them, merged down to one box a cluster, keeps them apart.
TEST(MergeBoxesTest, ManyBoxesMergedDownStillHoldEveryPixel) {
    std::vector<PixelBox> strewn;
    unsigned seed = 7;
    auto next = [&](int below) { return static_cast<int>((seed = seed * 1103515245u + 12345u) >> 16) % below; };
    for (int i = 0; i < 150; ++i) {
        int x = next(560), y = next(760), size = 10 + next(30);
        strewn.push_back({x, y, x + size, y + size});
    }
    std::vector<PixelBox> merged = gles2::mergeBoxes(strewn, 48, 234);
    EXPECT_LE(merged.size(), 48u);
    for (const PixelBox& box : strewn) {
        EXPECT_TRUE(std::any_of(merged.begin(), merged.end(), [&](const PixelBox& m) { return m.intersect(box) == box; }))
            << box.left << "," << box.top;
    }

    std::vector<PixelBox> clusters;  // 4 x 4 clusters, 200 pixels apart, of four boxes 2 pixels apart
    for (int cx = 0; cx < 4; ++cx) {
        for (int cy = 0; cy < 4; ++cy) {
            for (int part = 0; part < 4; ++part) {
                int x = cx * 200 + part % 2 * 12, y = cy * 200 + part / 2 * 12;
                clusters.push_back({x, y, x + 10, y + 10});
            }
        }
    }
    merged = gles2::mergeBoxes(clusters, 16);
    ASSERT_EQ(merged.size(), 16u);
    long long area = 0;
    for (const PixelBox& box : merged) area += box.area();
    EXPECT_EQ(area, 16 * 22 * 22);
}

// A turned or round item's cover: bands that follow its outline, hold every pixel whose
// centre lies inside it, and leave out most of its box's corners.
TEST(CoverTest, BandsHoldTheOutlineAndLittleMore) {
    struct Case {
        const char* what;
        std::vector<Vec2> outline;
        double mostShareOfBox;
    };
    const Case cases[] = {
        {"a diamond", {{100, 0}, {200, 100}, {100, 200}, {0, 100}}, 0.7},
        {"a diamond the other way round", {{0, 100}, {100, 200}, {200, 100}, {100, 0}}, 0.7},
        {"a thin slanted bar", {{0, 0}, {20, 0}, {200, 180}, {180, 180}}, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gles2::Footprint paint;
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
        for (Vec2 corner : c.outline) {
            paint.outline[paint.corners++] = corner;
            left = std::min(left, corner.x), right = std::max(right, corner.x);
            top = std::min(top, corner.y), bottom = std::max(bottom, corner.y);
        }
        paint.box = {static_cast<int>(left) - 1, static_cast<int>(top) - 1, static_cast<int>(right) + 1,
                     static_cast<int>(bottom) + 1};
        std::vector<PixelBox> bands;
        gles2::appendCover(paint, bands);
        long long area = 0;
        for (const PixelBox& band : bands) area += band.area();
        EXPECT_GT(bands.size(), 4u);
        EXPECT_LE(static_cast<double>(area), c.mostShareOfBox * static_cast<double>(paint.box.area()));
        // Every pixel whose centre is inside the outline (on the inner side of each edge).
        for (int y = paint.box.top; y < paint.box.bottom; ++y) {
            for (int x = paint.box.left; x < paint.box.right; ++x) {
                Vec2 p{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                int sides = 0;
                for (size_t i = 0; i < paint.corners; ++i) {
                    Vec2 a = paint.outline[i], b = paint.outline[(i + 1) % paint.corners];
                    float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                    sides += cross > 0 ? 1 : cross < 0 ? -1 : 0;
                }
                if (std::abs(sides) != static_cast<int>(paint.corners)) continue;
                bool held = std::any_of(bands.begin(), bands.end(), [&](const PixelBox& band) {
                    return x >= band.left && x < band.right && y >= band.top && y < band.bottom;
                });
                ASSERT_TRUE(held) << x << "," << y;
            }
        }
    }
    // Without an outline, or too low for bands, the box itself.
    std::vector<PixelBox> boxes;
    gles2::appendCover({{0, 0, 50, 400}}, boxes);
    gles2::Footprint low{{0, 0, 400, 20}};
    low.outline = {Vec2{0, 0}, Vec2{400, 10}, Vec2{0, 20}};
    low.corners = 3;
    gles2::appendCover(low, boxes);
    EXPECT_EQ(boxes, (std::vector<PixelBox>{{0, 0, 50, 400}, {0, 0, 400, 20}}));
}

TEST(ViewFitTest, ScalesUniformlyCentresAndMapsBack) {
    struct Case {
        engine::Size view, window;
        float scale;
        Vec2 offset;
    };
    const Case cases[] = {
        {{540, 960}, {540, 960}, 1, {0, 0}},
        {{540, 960}, {1080, 1920}, 2, {0, 0}},
        {{540, 960}, {1000, 960}, 1, {230, 0}},
        {{540, 960}, {540, 1160}, 1, {0, 100}},
        {{1080, 1920}, {540, 480}, 0.25f, {135, 0}},
    };
    for (const Case& c : cases) {
        common::ViewFit fit = common::ViewFit::of(c.view, c.window);
        EXPECT_FLOAT_EQ(fit.scale, c.scale);
        EXPECT_FLOAT_EQ(fit.offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(fit.offset.y, c.offset.y);
        Vec2 back = fit.toView(fit.toOutput({123, 456}));
        EXPECT_NEAR(back.x, 123, 1e-3);
        EXPECT_NEAR(back.y, 456, 1e-3);
    }
}

}  // namespace
}  // namespace gles2_test
