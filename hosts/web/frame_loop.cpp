#include "hosts/web/frame_loop.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>

#include "engine/log.h"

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

common::HostFrames FrameLoop::frames(common::HostSession& session) {
    session_ = &session;
    return {.now = seconds,
            .draw = [this](const engine::DrawList& list) { drawFrame(list); },
            .resume = [this] { endRest(); }};
}

void FrameLoop::start() {
    running = this;
    session_->pacer().restartClock();
    session_->pacer().drawNow();
    emscripten_set_main_loop(tickRunning, 0, EM_FALSE);
}

void FrameLoop::tick() {
    if (!paused_ && !resting_ && !held_) rest(session_->turn(seconds()));
}

void FrameLoop::runAnimationFrames() {
    if (!paused_ && !resting_ && !held_) emscripten_resume_main_loop();
}

// The browser cannot block: a rest stops the animation frames, and a timeout (none
// for a rest until an event) starts them again.
void FrameLoop::rest(double seconds) {
    if (seconds < kShortestRest) return;
    resting_ = true;
    emscripten_pause_main_loop();
    ++restGeneration_;
    if (std::isinf(seconds)) return;
    emscripten_async_call(restOver, reinterpret_cast<void*>(static_cast<std::uintptr_t>(restGeneration_)),
                          static_cast<int>(std::ceil(seconds * 1000)));
}

void FrameLoop::restOver(void* generation) {
    if (!running || reinterpret_cast<std::uintptr_t>(generation) != running->restGeneration_) return;
    running->session_->wake();
}

void FrameLoop::endRest() {
    if (!resting_) return;
    resting_ = false;
    runAnimationFrames();
}

void FrameLoop::drawFrame(const engine::DrawList& list) {
    if (!draw_(list)) {
        hold();
        return;
    }
    if (session_->pacer().framesDrawn() == 0) engine::logPrint(engine::LogPriority::Info, "web", "first frame drawn");
    frame_drawn();
}

void FrameLoop::redraw() {
    if (session_) session_->redraw();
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
        session_->pacer().stepNow(1);
    }
    if (owedSteps_ == 0) steps_done();
}

void FrameLoop::resume() {
    paused_ = false;
    resting_ = false;
    session_->pacer().restartClock();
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
    session_->pacer().restartClock();
    session_->pacer().drawNow();
    if (held_) return;  // still not all there
    runOwedSteps();
    runAnimationFrames();
}

}  // namespace web
