// The frame loop on requestAnimationFrame: the engine's frames of 1/60 s run as real
// time makes them due (at most a few at once after a stall: later ones are dropped,
// not raced through); a frame is drawn only when the picture changed. While the
// application is in the background no frame runs and none is owed afterwards.
// When nothing moves and no timer is pending, the loop rests (no animation frames
// at all) until wake(): only input can start anything then.
//
// For tests the loop can stand still (pause), run exactly n frames at once (step),
// drawing each that changes, and go on in real time (resume).
#pragma once

#include <functional>

#include "engine/draw_list.h"

namespace web {

class FrameLoop {
public:
    using Draw = std::function<void(const engine::DrawList&)>;
    // draw: a changed picture; settled: after every frame, drawn or not.
    FrameLoop(Draw draw, std::function<void()> settled) : draw_(std::move(draw)), settled_(std::move(settled)) {}

    // Starts calling tick() on every animation frame.
    void start();
    void tick();

    void pause();
    void step(int frames);
    void resume();

    // Draws the last frame again at once (the canvas was cleared by a resize).
    void redraw();
    // Real time counts from now: a page that was hidden (and got no animation frames)
    // owes no frames for that time.
    void restartClock();
    // Ends a rest: something may change (an input event, the page shown again).
    void wake();
    bool resting() const { return resting_; }
    long long framesRun() const { return framesRun_; }

private:
    void runFrame();
    void present();
    void restIfStill();

    Draw draw_;
    std::function<void()> settled_;
    engine::DrawList frame_, shown_;
    double start_ = 0;
    long long framesRun_ = 0;
    bool drawnOnce_ = false;
    bool paused_ = false;   // by the test entry point
    bool resting_ = false;  // nothing can change until an event
};

}  // namespace web
