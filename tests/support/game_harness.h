// What the game's tests and benchmarks share when they drive scenes on the headless
// host without the start step: the globals back at their start values, a scene run
// first on a view set up as the start step sets it up, and the running scene's
// drawing order read back from the host's dump.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/counters.h"
#include "app/globals.h"
#include "engine/director.h"
#include "hosts/headless/headless_host.h"

namespace harness {

// The music switch on, no first-run marker, every counter 0: as at process start.
inline void resetGlobals() {
    MUSIC = 1;
    ONE_TIME_LOAD = 0;
    forEachCounter([](const Counter& counter) { *counter.value = 0; });
}

using SceneFactory = std::unique_ptr<engine::Scene> (*)();

// Sets up a 768 x 1024 design view at fixed height, then builds the scene on it and
// runs it first.
inline void runFirstScene(SceneFactory makeScene) {
    auto& director = engine::Director::instance();
    director.setOpenGLView(engine::GLView::create("test"));
    director.getOpenGLView()->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::FixedHeight);
    director.runWithScene(makeScene());
}

// What the running scene draws, bottom first, as "sprite FILE" or "particles FILE".
inline std::vector<std::string> drawnInOrder(headless::HeadlessHost& host) {
    host.clearTrace();
    host.dump();
    std::vector<std::string> shown;
    for (const auto& line : host.events()) shown.push_back(line.substr(0, line.find(' ', line.find(' ') + 1)));
    return shown;
}

}  // namespace harness
