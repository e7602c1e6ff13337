// The frame loop on requestAnimationFrame: each animation frame is one pushed turn of
// the host session's frame loop (hosts/common/host_session.h, paced by the shared
// frame pacer): the engine's fixed steps run as real time makes them due, a frame is
// drawn only when the picture changed, and when nothing on screen moves the loop rests
// with no animation frames at all, until the step of the next timer (a timeout ends
// the rest) or, with no timer pending, until the session is woken. While the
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
#include "hosts/common/host_session.h"

namespace web {

class FrameLoop {
public:
    // Draws a changed picture; false when it cannot yet (the loop then holds).
    using Draw = std::function<bool(const engine::DrawList&)>;
    explicit FrameLoop(Draw draw) : draw_(std::move(draw)) {}

    // What the session's frame loop takes of this one (its clock, its drawing, the end
    // of a rest); the session is the one this loop turns from then on.
    common::HostFrames frames(common::HostSession& session);
    // Draws the first frame and starts a turn on every animation frame.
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

private:
    void rest(double seconds);
    void endRest();
    void drawFrame(const engine::DrawList& list);
    void runOwedSteps();
    void runAnimationFrames();
    static void restOver(void* generation);

    Draw draw_;
    common::HostSession* session_ = nullptr;
    unsigned restGeneration_ = 0;  // tells a rest's timeout from a later rest's
    bool paused_ = false;   // by the test entry point
    bool resting_ = false;  // no animation frames until the rest ends
    bool held_ = false;     // a frame waits for its pictures
    int owedSteps_ = 0;     // asked for by step() and not run yet
};

}  // namespace web
