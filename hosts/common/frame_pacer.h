// The frame loop's timing, written once for every host: which of the engine's fixed
// steps real time makes due, when a frame is drawn, and when the loop rests. The host
// injects its clock and its wait, and calls turn() over and over (the desktop after
// handling its events, the browser on each animation frame).
//
// - Step k is due at start + k × interval, the interval being the director's
//   animationInterval(), read every turn; the first step is due at once. A turn runs
//   the steps due (after a stall at most kMostStepsAtOnce: older ones are dropped, not
//   raced through), then draws the frame only if it differs from the one shown.
// - Between steps the loop waits until the next one is due.
// - It rests when nothing on screen changes on its own (the director is idle), no
//   input wants its effect shown (wake()) and the host has no work of its own: it
//   waits until the step in which the next timer runs, or, with no timer pending,
//   until an event. The steps before the timer's run undrawn when the rest ends, so
//   that what runs out of sight keeps time with the timer; the timer's step runs and
//   is drawn as usual. With no timer pending, virtual time stands still while it rests.
// - While the frame loop is stopped (the application in the background) no step runs,
//   the loop waits for an event, and no step is owed for that time afterwards.
#pragma once

#include <functional>
#include <limits>
#include <memory>

#include "engine/draw_list.h"

namespace common {

// What the pacer drives: the engine's director (directorGame()), or a stand-in in tests.
class PacedGame {
public:
    virtual ~PacedGame() = default;
    virtual double interval() const = 0;        // seconds of one step
    virtual bool running() const = 0;           // false while the frame loop is stopped
    virtual bool idle() const = 0;              // nothing on screen changes on its own
    virtual double untilNextTimer() const = 0;  // virtual seconds; infinity when none is pending
    virtual void step(float seconds) = 0;
    virtual void collect(engine::DrawList& list) const = 0;
};

std::unique_ptr<PacedGame> directorGame();

class FramePacer {
public:
    static constexpr long long kMostStepsAtOnce = 4;
    static constexpr double kForever = std::numeric_limits<double>::infinity();

    struct Clock {
        std::function<double()> now;  // seconds, never going back
        // Returns when the seconds have passed or an event came, whichever is first;
        // kForever: when an event comes. A host that cannot block (a browser) arranges
        // to be called again then, and returns at once.
        std::function<void(double seconds)> wait;
    };
    using Draw = std::function<void(const engine::DrawList&)>;

    FramePacer(Clock clock, Draw draw, std::unique_ptr<PacedGame> game = directorGame());

    // One turn of the loop; busy: the host has work of its own between frames, so the
    // loop must not rest.
    void turn(bool busy = false);

    // Input came: the next step runs and its picture is drawn if it changed, before any rest.
    void wake() { wantsStep_ = true; }
    // The picture shown is gone (a window uncovered or resized, a lost context made
    // again): the next turn draws the current frame at once.
    void invalidate() { mustDraw_ = wantsStep_ = true; }
    // Collects and draws the current frame now.
    void drawNow();
    // Real time counts from now: a step is due at once, none owed for the time before.
    void restartClock();
    // Runs steps at once, drawing each whose picture changed (a test's own pace);
    // none while the frame loop is stopped.
    void stepNow(int steps);

    long long stepsRun() const { return stepsRun_; }
    long long framesDrawn() const { return framesDrawn_; }

private:
    void takeInterval(double now);
    void runStepsOwedByRest(double now);
    long long stepsDue(double now) const;
    long long timerStep() const;
    double stepTime(long long step) const { return start_ + static_cast<double>(step) * interval_; }
    void rest(long long timer, double now);
    void step();
    void present();

    Clock clock_;
    Draw draw_;
    std::unique_ptr<PacedGame> game_;
    engine::DrawList frame_, shown_;
    double interval_;
    double start_;
    long long stepsRun_ = 0;
    long long framesDrawn_ = 0;
    long long restTimer_ = 0;   // resting until this step's time; 0: not so
    bool restartDue_ = false;   // rested until an event: real time counts from the next turn
    bool wantsStep_ = false;
    bool mustDraw_ = false;
};

}  // namespace common
