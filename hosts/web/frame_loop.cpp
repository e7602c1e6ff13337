#include "hosts/web/frame_loop.h"

#include <emscripten.h>

#include <cmath>
#include <cstdint>

#include "engine/director.h"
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

}  // namespace

FrameLoop::FrameLoop(Draw draw)
    : draw_(std::move(draw)),
      pacer_({seconds, [this](double s) { wait(s); }}, [this](const engine::DrawList& list) { drawFrame(list); }) {}

void FrameLoop::start() {
    running = this;
    pacer_.restartClock();
    pacer_.drawNow();
    emscripten_set_main_loop(tickRunning, 0, EM_FALSE);
}

void FrameLoop::tick() {
    if (!paused_ && !resting_) pacer_.turn();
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
    if (!paused_) emscripten_resume_main_loop();
}

void FrameLoop::restartClock() { pacer_.restartClock(); }

void FrameLoop::drawFrame(const engine::DrawList& list) {
    draw_(list);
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

void FrameLoop::step(int frames) { pacer_.stepNow(frames); }

void FrameLoop::resume() {
    paused_ = false;
    resting_ = false;
    pacer_.restartClock();
    emscripten_resume_main_loop();
}

}  // namespace web
