// The frame loop on requestAnimationFrame, paced by the shared frame pacer
// (hosts/common/frame_pacer.h): the engine's fixed steps run as real time makes them
// due, a frame is drawn only when the picture changed, and when nothing on screen
// moves the loop rests with no animation frames at all, until the step of the next
// timer (a timeout ends the rest) or, with no timer pending, until wake(). While the
// application is in the background no step runs and none is owed afterwards.
//
// A frame whose pictures are not there yet is not drawn: the loop then holds (no step
// runs) until release(), which draws the frame it held. For tests the loop can stand
// still (pause), run exactly n steps at once (step), drawing each that changes, and go
// on in real time (resume); steps owed while the loop holds run once it is released,
// and the page hears when every step asked for has run.
#pragma once

#include <functional>

#include "engine/draw_list.h"
#include "hosts/common/frame_pacer.h"

namespace web {

class FrameLoop {
public:
    // Draws a changed picture; false when it cannot yet (the loop then holds).
    using Draw = std::function<bool(const engine::DrawList&)>;
    // settled: after every frame is collected, drawn or not.
    FrameLoop(Draw draw, std::function<void()> settled);

    // Draws the first frame and starts calling tick() on every animation frame.
    void start();
    void tick();

    void pause();
    void step(int frames);
    void resume();

    // Stands still until release(), which draws the current frame and goes on.
    void hold();
    void release();
    bool held() const { return held_; }

    // Draws the current frame again at once (the canvas was cleared by a resize).
    void redraw();
    // Real time counts from now: a page that was hidden (and got no animation frames)
    // owes no steps for that time.
    void restartClock();
    // Ends a rest: something may change (an input event, the page shown again).
    void wake();
    bool resting() const { return resting_; }

private:
    void wait(double seconds);
    void drawFrame(const engine::DrawList& list);
    void runOwedSteps();
    void runAnimationFrames();
    static void endRest(void* generation);

    Draw draw_;
    common::FramePacer pacer_;
    unsigned restGeneration_ = 0;  // tells a rest's timeout from a later rest's
    bool paused_ = false;   // by the test entry point
    bool resting_ = false;  // no animation frames until the rest ends
    bool held_ = false;     // a frame waits for its pictures
    int owedSteps_ = 0;     // asked for by step() and not run yet
};

}  // namespace web
