// The real play loop (SDL's offscreen video driver, drawn with GLES2) takes its
// pictures at the density of the window's drawable: a window resized across a density
// takes them at the new one, and back.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/texture.h"
#include "hosts/desktop/desktop.h"

namespace desktop_test {
namespace {

TEST(PlayLoopDensity, AWindowResizedAcrossADensityTakesItsPictures) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string store = testing::TempDir() + "play_loop_density_" + std::to_string(getpid()) + ".txt";
    // The window's size for each step (the 600 x 800 screen fitted into it), and the
    // density seen once a frame has been presented at it.
    const std::vector<std::pair<int, int>> sizes{{600, 800}, {1080, 1440}, {2000, 2400}, {700, 900}};
    std::vector<int> seen;
    size_t step = 0;
    int framesAtStep = 0;
    desktop::PlayOptions options;
    options.storeFile = store;
    options.frames = 400;  // a bound on a run gone wrong
    options.afterPresent = [&] {
        if (++framesAtStep < 3) return;  // the resize's event has been handled
        seen.push_back(engine::TextureCache::instance().density());
        framesAtStep = 0;
        if (++step == sizes.size()) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
            return;
        }
        SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), sizes[step].first, sizes[step].second);
    };
    EXPECT_EQ(desktop::play(options), 0);
    std::remove(store.c_str());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 1}));  // 0.78, 1.41, 2.34 (a 1800 x 2400 view) and 0.88 pixels a unit
}

}  // namespace
}  // namespace desktop_test
