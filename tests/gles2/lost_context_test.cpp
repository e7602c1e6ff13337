// A lost GL context, as a phone's surface (or a browser's WebGL canvas) loses it: the
// renderer forgets every GL object of the old context, and on a new one init() and
// preload() make them again. From then on it draws what a renderer made fresh on the
// new context draws (told the same output age), pixel for pixel: on the first frame
// (drawn whole) and on the partial frames after it: a move on a board with its labels,
// the fade back to the main menu. The loss comes after frames that filled every cache the
// renderer keeps (pictures, text, its offscreen target, the boxes of the last frames),
// so a name kept from the old context shows as wrong pixels on the new one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/director.h"
#include "hosts/gles2/renderer.h"
#include "hosts/headless/headless_host.h"
#include "offscreen.h"
#include "ring_text.h"

namespace gles2_test {
namespace {

const engine::Size kScreen{240, 400};
const engine::Color4B kBackground{0, 0, 0, 255};

// The output's age as the restored renderer is told it: 1 (kept) or 0 (unknown).
class LostContextTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (!offscreen_.open(kScreen)) GTEST_SKIP() << "no offscreen GLES2 context: " << offscreen_.problem();
    }

    std::unique_ptr<gles2::Renderer> made() {
        auto renderer = std::make_unique<gles2::Renderer>(text_, kBackground);
        EXPECT_TRUE(renderer->init());
        return renderer;
    }

    Offscreen offscreen_;
    RingText text_;
};

TEST_P(LostContextTest, AfterForgetAndReloadEveryFrameIsAFreshRenderersPixelForPixel) {
    const int age = GetParam();
    std::unique_ptr<gles2::Renderer> restored = made(), fresh;
    engine::DrawList list;
    int compared = 0, partial = 0;
    std::function<void()> eachFrame = [&] {
        auto& director = engine::Director::instance();
        director.collectFrame(list);
        restored->draw(list, *director.getOpenGLView(), kScreen, age);
        if (!fresh) return;
        auto drawnRestored = outputPixels(kScreen);
        const bool whole = restored->lastRedrawn().whole;
        fresh->draw(list, *director.getOpenGLView(), kScreen, age);
        ASSERT_EQ(drawnRestored, outputPixels(kScreen)) << "frame " << compared << " after the loss differs";
        if (compared++ == 0) EXPECT_TRUE(whole) << "the first frame on a new context is drawn whole";
        else if (!whole) ++partial;
    };
    headless::Options options;
    options.screen = kScreen;
    options.keepTrace = false;
    options.resourceRoot = NOUGHTS_RESOURCE_DIR;
    options.afterFrame = [&] {
        if (!HasFailure()) eachFrame();
    };
    headless::HeadlessHost host(std::move(options));
    restored->preload();
    ASSERT_TRUE(host.start());
    host.advance(3);             // the main menu comes in, its buttons with it
    host.tapDesign({384, 300});  // two players: a fade to the board
    host.advance(2);             // the board with its labels

    // The old context and all its objects go; a new one is made current.
    restored->forgetContext();
    ASSERT_TRUE(offscreen_.open(kScreen)) << offscreen_.problem();
    ASSERT_TRUE(restored->init());
    restored->preload();
    fresh = made();
    fresh->preload();

    host.tapDesign({184, 312});  // a move: partial frames
    host.advance(0.5);
    host.key(engine::KeyCode::Back);  // a fade to the main menu
    host.advance(1.5);
    EXPECT_GT(compared, 100);
    EXPECT_GT(partial, compared / 4) << "the restored renderer's frames are partial again";
    restored.reset();
    fresh.reset();
}

INSTANTIATE_TEST_SUITE_P(OutputAges, LostContextTest, testing::Values(1, 0), [](const testing::TestParamInfo<int>& param) {
    return param.param ? "OutputKept" : "KeptInTarget";
});

}  // namespace
}  // namespace gles2_test
