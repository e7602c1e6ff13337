#include "hosts/web/frame_loop.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "engine/director.h"
#include "engine/log.h"

namespace web {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr long long kMostFramesAtOnce = 4;

FrameLoop* running = nullptr;

double seconds() { return emscripten_get_now() / 1000; }

void tickRunning() { running->tick(); }

// Counts the frame for the page; the first one takes the loading state away.
EM_JS(void, frame_drawn, (), {
    const game = window.noughts;
    game.framesDrawn += 1;
    if (game.framesDrawn === 1 && Module.onFirstFrame) Module.onFirstFrame();
});

}  // namespace

void FrameLoop::start() {
    running = this;
    restartClock();
    present();
    emscripten_set_main_loop(tickRunning, 0, EM_FALSE);
}

void FrameLoop::restartClock() { start_ = seconds() - static_cast<double>(framesRun_) * kFrame; }

void FrameLoop::tick() {
    if (!engine::Director::instance().isAnimating()) {
        restartClock();
        return;
    }
    long long due = static_cast<long long>((seconds() - start_) / kFrame);
    if (due <= framesRun_) return;
    framesRun_ = std::max(framesRun_, due - kMostFramesAtOnce);
    while (framesRun_ < due) runFrame();
    present();
    restIfStill();
}

// A scene with nothing moving and no timer pending stays as it is until an event.
void FrameLoop::restIfStill() {
    auto& director = engine::Director::instance();
    if (!director.isIdle() || !std::isinf(director.nextTimerDue())) return;
    resting_ = true;
    emscripten_pause_main_loop();
}

void FrameLoop::wake() {
    if (!resting_) return;
    resting_ = false;
    if (paused_) return;
    restartClock();
    emscripten_resume_main_loop();
}

void FrameLoop::runFrame() {
    engine::Director::instance().mainLoop(static_cast<float>(kFrame));
    ++framesRun_;
}

// Draws the frame when the picture is not the one shown.
void FrameLoop::present() {
    engine::Director::instance().collectFrame(frame_);
    settled_();
    if (drawnOnce_ && frame_.items() == shown_.items()) return;
    draw_(frame_);
    std::swap(shown_, frame_);
    if (!drawnOnce_) engine::logPrint(engine::LogPriority::Info, "web", "first frame drawn");
    drawnOnce_ = true;
    frame_drawn();
}

void FrameLoop::redraw() {
    if (!drawnOnce_) return;
    draw_(shown_);
    frame_drawn();
}

void FrameLoop::pause() {
    paused_ = true;
    emscripten_pause_main_loop();
}

// In the background no frame runs, as in real time.
void FrameLoop::step(int frames) {
    if (!engine::Director::instance().isAnimating()) return;
    for (int i = 0; i < frames; ++i) {
        runFrame();
        present();
    }
}

void FrameLoop::resume() {
    paused_ = false;
    resting_ = false;
    restartClock();
    emscripten_resume_main_loop();
}

}  // namespace web
