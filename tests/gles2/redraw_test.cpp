// Drawing only what changed gives the pixels of a full redraw: the real game replayed
// (the main menu's floating bubbles, a fade to a board, a round to its end panel, the
// panel sent away, the back key) with two renderers on one context, one redrawing what
// changed and one forced to redraw everything, every frame compared pixel for pixel.
// The partial one is told either that the output kept the last frame (it then redraws
// what changed right on it) or that it keeps nothing (it keeps the picture in its
// offscreen target and copies that onto the output). Most of the menu's frames must be
// partial and every frame must hold pictures (else the comparison proves nothing), and
// a new output size is drawn whole.
// Blending right on the output and blending in the offscreen texture may round a channel
// differently by a level or two on a software rasteriser, so a frame drawn on the kept
// output may differ from the whole redraw by at most kBlendRounding a channel; anything
// left stale or missed differs by far more. Through the offscreen target the pixels are
// exact.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/director.h"
#include "hosts/gles2/renderer.h"
#include "hosts/headless/headless_host.h"
#include "offscreen.h"
#include "ring_text.h"

namespace gles2_test {
namespace {

const engine::Size kScreen{240, 400};  // a phone's shape, small for the sanitizers

constexpr int kBlendRounding = 2;

// The first pixel whose channels differ by more than `tolerance`, as "x,y"; empty when
// none does.
std::string firstDifference(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int width,
                            int tolerance) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::abs(a[i] - b[i]) <= tolerance) continue;
        size_t pixel = i / 4;
        return std::to_string(pixel % static_cast<size_t>(width)) + "," + std::to_string(pixel / static_cast<size_t>(width));
    }
    return {};
}

// The output's age as the partial renderer is told it: 1 (kept) or 0 (unknown).
class RedrawTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!offscreen_.open(kScreen)) GTEST_SKIP() << "no offscreen GLES2 context: " << offscreen_.problem();
        partial_ = std::make_unique<gles2::Renderer>(text_, engine::Color4B{0, 0, 0, 255});
        full_ = std::make_unique<gles2::Renderer>(text_, engine::Color4B{0, 0, 0, 255});
        ASSERT_TRUE(partial_->init());
        ASSERT_TRUE(full_->init());
        full_->setRedraws(gles2::Redraws::Whole);
    }
    void TearDown() override {
        partial_.reset();
        full_.reset();
    }

    // Draws the running frame with both renderers and compares them.
    void compareFrame(engine::Size output) {
        auto& director = engine::Director::instance();
        director.collectFrame(list_);
        ASSERT_FALSE(list_.items().empty()) << "frame " << frames_ << " draws nothing";
        // The output still holds the last frame (the full redraw's, the same pixels if
        // all is well).
        partial_->draw(list_, *director.getOpenGLView(), output, GetParam());
        auto drawnPartly = outputPixels(output);
        full_->draw(list_, *director.getOpenGLView(), output);
        auto drawnWhole = outputPixels(output);
        ++frames_;
        if (!partial_->lastRedrawn().whole) ++partialFrames_;
        ASSERT_TRUE(full_->lastRedrawn().whole);
        const bool onOutput = GetParam() > 0;
        std::string at = firstDifference(drawnPartly, drawnWhole, static_cast<int>(output.width),
                                         onOutput ? kBlendRounding : 0);
        if (!at.empty()) ADD_FAILURE() << "frame " << frames_ << " differs at " << at;
    }

    // A game on the main menu, two seconds in, its frame collected into list_; null if
    // it cannot start.
    std::unique_ptr<headless::HeadlessHost> menuCollected() {
        headless::Options options;
        options.screen = kScreen;
        options.resourceRoot = NOUGHTS_RESOURCE_DIR;
        auto host = std::make_unique<headless::HeadlessHost>(std::move(options));
        partial_->preload();
        if (!host->start()) return nullptr;
        host->advance(2);
        engine::Director::instance().collectFrame(list_);
        return host;
    }

    Offscreen offscreen_;
    RingText text_;
    std::unique_ptr<gles2::Renderer> partial_, full_;
    engine::DrawList list_;
    int frames_ = 0, partialFrames_ = 0;
};

TEST_P(RedrawTest, EveryFrameOfAReplayIsTheFullRedrawsPixelForPixel) {
    headless::HeadlessHost* running = nullptr;
    headless::Options options;
    options.screen = kScreen;
    options.resourceRoot = NOUGHTS_RESOURCE_DIR;
    options.keepTrace = false;
    options.afterFrame = [&] {
        if (!HasFailure()) compareFrame(kScreen);
    };
    headless::HeadlessHost host(std::move(options));
    running = &host;
    partial_->preload();
    full_->preload();
    ASSERT_TRUE(host.start());
    host.advance(3);  // the main menu comes in, its bubbles float
    const int menuFrames = frames_, menuPartial = partialFrames_;
    host.tapDesign({384, 300});  // two players: a fade to the board
    host.advance(2);
    for (engine::Vec2 cell : {engine::Vec2{184, 312}, {184, 512}, {384, 312}, {384, 512}, {584, 312}}) {
        host.tapDesign(cell);
        host.advance(0.3);
    }
    host.advance(3);  // the line, the celebration, the round end panel
    host.tapDesign({384, 212});  // the panel's start button
    host.advance(2.5);
    host.key(engine::KeyCode::Back);
    host.advance(1.5);
    EXPECT_GT(frames_, 600);
    EXPECT_GT(menuPartial, menuFrames / 2) << "the menu's frames are mostly partial";
    EXPECT_GT(partialFrames_, frames_ / 3);
    (void)running;
}

TEST_P(RedrawTest, ANewOutputSizeIsDrawnWhole) {
    auto host = menuCollected();
    ASSERT_TRUE(host);
    auto& director = engine::Director::instance();
    partial_->draw(list_, *director.getOpenGLView(), kScreen, GetParam());
    partial_->draw(list_, *director.getOpenGLView(), kScreen, GetParam());
    EXPECT_FALSE(partial_->lastRedrawn().whole);
    EXPECT_EQ(partial_->lastRedrawn().pixels, 0) << "nothing changed";
    partial_->draw(list_, *director.getOpenGLView(), {200, 400}, GetParam());  // a narrower output: a smaller view
    EXPECT_TRUE(partial_->lastRedrawn().whole);
}

// An output that holds a frame as old as the boxes remembered gets what changed since;
// an older one, the whole view.
TEST_F(RedrawTest, AnOutputOlderThanWhatIsRememberedIsDrawnWhole) {
    auto host = menuCollected();
    ASSERT_TRUE(host);
    auto& director = engine::Director::instance();
    partial_->draw(list_, *director.getOpenGLView(), kScreen, 0);
    for (int age : {1, 1, 2, 3, 4}) {
        partial_->draw(list_, *director.getOpenGLView(), kScreen, age);
        EXPECT_FALSE(partial_->lastRedrawn().whole) << age;
    }
    partial_->draw(list_, *director.getOpenGLView(), kScreen, 5);
    EXPECT_TRUE(partial_->lastRedrawn().whole);
}

INSTANTIATE_TEST_SUITE_P(OutputAges, RedrawTest, testing::Values(1, 0), [](const testing::TestParamInfo<int>& param) {
    return param.param ? "OutputKept" : "KeptInTarget";
});

}  // namespace
}  // namespace gles2_test
