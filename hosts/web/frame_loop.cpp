#include "hosts/web/frame_loop.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>

#include "engine/director.h"
#include "engine/log.h"
#include "hosts/common/collect_hook.h"

namespace web {
namespace {

// Waits shorter than this are the next animation frame's to end.
constexpr double kShortestRest = 2.0 / 60;

FrameLoop* running = nullptr;

double seconds() { return emscripten_get_now() / 1000; }

void tickRunning() { running->tick(); }

// Counts the frame for the page; the first one takes the loading state away.
EM_JS(void, frame_drawn, (), {
    const game = window.noughts;
    game.framesDrawn += 1;
    if (game.framesDrawn === 1 && Module.onFirstFrame) Module.onFirstFrame();
});

// Tells the page that every step it asked for has run.
EM_JS(void, steps_done, (), {
    if (Module.stepsDone) Module.stepsDone();
});

}  // namespace

FrameLoop::FrameLoop(Draw draw, std::function<void()> settled)
    : draw_(std::move(draw)),
      pacer_({seconds, [this](double s) { wait(s); }}, [this](const engine::DrawList& list) { drawFrame(list); },
             std::make_unique<common::CollectHook>([settled = std::move(settled)](engine::DrawList&) { settled(); })) {}

void FrameLoop::start() {
    running = this;
    pacer_.restartClock();
    pacer_.drawNow();
    emscripten_set_main_loop(tickRunning, 0, EM_FALSE);
}

void FrameLoop::tick() {
    if (!paused_ && !resting_ && !held_) pacer_.turn();
}

void FrameLoop::runAnimationFrames() {
    if (!paused_ && !resting_ && !held_) emscripten_resume_main_loop();
}

// The browser cannot block: a rest stops the animation frames, and a timeout (none
// for a rest until an event) starts them again.
void FrameLoop::wait(double seconds) {
    if (seconds < kShortestRest) return;
    resting_ = true;
    emscripten_pause_main_loop();
    ++restGeneration_;
    if (std::isinf(seconds)) return;
    emscripten_async_call(endRest, reinterpret_cast<void*>(static_cast<std::uintptr_t>(restGeneration_)),
                          static_cast<int>(std::ceil(seconds * 1000)));
}

void FrameLoop::endRest(void* generation) {
    if (!running || reinterpret_cast<std::uintptr_t>(generation) != running->restGeneration_) return;
    running->wake();
}

void FrameLoop::wake() {
    pacer_.wake();
    if (!resting_) return;
    resting_ = false;
    runAnimationFrames();
}

void FrameLoop::restartClock() { pacer_.restartClock(); }

void FrameLoop::drawFrame(const engine::DrawList& list) {
    if (!draw_(list)) {
        hold();
        return;
    }
    if (pacer_.framesDrawn() == 0) engine::logPrint(engine::LogPriority::Info, "web", "first frame drawn");
    frame_drawn();
}

void FrameLoop::redraw() {
    if (pacer_.framesDrawn() > 0) pacer_.drawNow();
}

void FrameLoop::pause() {
    paused_ = true;
    emscripten_pause_main_loop();
}

void FrameLoop::step(int frames) {
    owedSteps_ += frames;
    runOwedSteps();
}

void FrameLoop::runOwedSteps() {
    while (owedSteps_ > 0 && !held_) {
        --owedSteps_;
        pacer_.stepNow(1);
    }
    if (owedSteps_ == 0) steps_done();
}

void FrameLoop::resume() {
    paused_ = false;
    resting_ = false;
    pacer_.restartClock();
    runAnimationFrames();
}

void FrameLoop::hold() {
    held_ = true;
    emscripten_pause_main_loop();
}

// The time held is no time the game owes steps for.
void FrameLoop::release() {
    if (!held_) return;
    held_ = false;
    pacer_.restartClock();
    pacer_.drawNow();
    if (held_) return;  // still not all there
    runOwedSteps();
    runAnimationFrames();
}

}  // namespace web
