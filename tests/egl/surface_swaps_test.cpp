// What the EGL piece tells the renderer of a surface: nothing to rely on with no surface
// current, and on a surface that keeps its pixels (a pbuffer: a swap does nothing to
// it) that the last frame's pixels are there, so only what changed is redrawn.
#include <gtest/gtest.h>

#include "tests/gles2/offscreen.h"
#include "hosts/egl/surface_swaps.h"

namespace {

TEST(SurfaceSwaps, NoSurfaceTellsNothingAndAPbufferKeepsTheLastFramesPixels) {
    const common::SurfaceSwaps none = egl::keepPixelsAcrossSwaps();
    EXPECT_FALSE(none.keepPixels);
    EXPECT_EQ(egl::bufferAge(none), 0) << "no surface current";

    gles2_test::Offscreen offscreen;
    if (!offscreen.open({64, 48})) GTEST_SKIP() << offscreen.problem();
    const common::SurfaceSwaps pbuffer = egl::keepPixelsAcrossSwaps();
    EXPECT_TRUE(pbuffer.keepPixels);
    EXPECT_EQ(egl::bufferAge(pbuffer), 1);
}

}  // namespace
