/*
 * Turns real time into fixed game steps and draws a picture only when it changed or a draw is
 * forced. A turn counts the steps due since start_, then waits for the next one, rests until a
 * timer, or runs them and presents the result. A rest leaves restTimer_ or restartDue_ behind,
 * which the next running turn settles before it counts again.
 */
#include "hosts/common/frame_pacer.h"

#include <algorithm>
#include <cmath>

#include "engine/director.h"

namespace common {
namespace {

constexpr double kTimerMargin = 1e-6;  // a timer runs in the step that reaches its due time within this
constexpr double kDueMargin = 1e-6;    // of a step: a step is due when real time reaches it within this

class DirectorGame final : public PacedGame {
public:
    double interval() const override { return director().animationInterval(); }
    bool running() const override { return director().isAnimating(); }
    bool idle() const override { return director().isIdle(); }
    double untilNextTimer() const override { return director().nextTimerDue() - director().time(); }
    void step(float seconds) override { engine::Director::instance().mainLoop(seconds); }
    void collect(engine::DrawList& list) const override { director().collectFrame(list); }

private:
    static const engine::Director& director() { return engine::Director::instance(); }
};

}  // namespace

std::unique_ptr<PacedGame> directorGame() { return std::make_unique<DirectorGame>(); }

FramePacer::FramePacer(Clock clock, Draw draw, std::unique_ptr<PacedGame> game)
    : clock_(std::move(clock)), draw_(std::move(draw)), game_(std::move(game)), interval_(game_->interval()) {
    start_ = clock_.now() - interval_;  // the first step is due at once
}

void FramePacer::turn(bool busy) {
    if (!game_->running()) {
        clock_.wait(kForever);
        // Time spent stopped must not become owed steps, so the next running turn sets the clock
        // anew.
        restartDue_ = true;
        return;
    }
    double now = clock_.now();
    takeInterval(now);
    runStepsOwedByRest(now);
    if (mustDraw_) drawNow();
    long long due = stepsDue(now);
    long long timer = timerStep();
    bool restful = !busy && !wantsStep_ && game_->idle();
    if (restful && (timer < 0 || timer > due)) {
        rest(timer, now);
        return;
    }
    if (due <= stepsRun_) {
        clock_.wait(stepTime(stepsRun_ + 1) - now);
        return;
    }
    // After a long stall the excess steps are counted without being run, so the game falls behind
    // rather than racing to catch up.
    stepsRun_ = std::max(stepsRun_, due - kMostStepsAtOnce);
    while (stepsRun_ < due) step();
    present();
    wantsStep_ = false;
}

// A new interval keeps the time since the last step; steps run go on at the new pace.
void FramePacer::takeInterval(double now) {
    double interval = game_->interval();
    if (interval == interval_ || !(interval > 0)) return;
    double sinceLast = now - stepTime(stepsRun_);
    interval_ = interval;
    // With 3 steps run, the last 0.01 s ago, and a new interval of 0.05, start_ becomes now -
    // 0.16.
    start_ = now - sinceLast - static_cast<double>(stepsRun_) * interval_;
}

void FramePacer::runStepsOwedByRest(double now) {
    if (restartDue_) {
        restartDue_ = false;
        restTimer_ = 0;
        // Makes exactly one step due: with 5 steps run, start_ lies 6 intervals back and stepsDue
        // gives 6.
        start_ = now - static_cast<double>(stepsRun_ + 1) * interval_;
    }
    if (restTimer_ == 0) return;
    // Stops one short of the timer's step, which turn then runs and presents; an early wake-up
    // runs only the steps that real time has reached.
    long long before = std::min(stepsDue(now), restTimer_ - 1);
    while (stepsRun_ < before) step();
    restTimer_ = 0;
}

long long FramePacer::stepsDue(double now) const {
    return static_cast<long long>(std::floor((now - start_) / interval_ + kDueMargin));
}

// The step (counted as stepsRun_ is) in which the next timer runs; -1 when none is pending.
long long FramePacer::timerStep() const {
    double until = game_->untilNextTimer();
    if (std::isinf(until)) return -1;
    // With an interval of 0.1 and a timer 0.25 away, this is three steps on; an overdue timer
    // takes the next step.
    return stepsRun_ + std::max(1LL, static_cast<long long>(std::ceil((until - kTimerMargin) / interval_)));
}

void FramePacer::rest(long long timer, double now) {
    if (timer < 0) {
        clock_.wait(kForever);
        restartDue_ = true;
        return;
    }
    restTimer_ = timer;
    clock_.wait(std::max(0.0, stepTime(timer) - now));
}

void FramePacer::step() {
    game_->step(static_cast<float>(interval_));
    ++stepsRun_;
}

void FramePacer::present() {
    game_->collect(frame_);
    if (framesDrawn_ > 0 && !mustDraw_ && frame_.items() == shown_.items()) return;
    draw_(frame_);
    // Swapping keeps the drawn list for the next comparison without copying it.
    std::swap(shown_, frame_);
    mustDraw_ = false;
    ++framesDrawn_;
}

void FramePacer::drawNow() {
    mustDraw_ = true;
    present();
}

void FramePacer::restartClock() {
    restTimer_ = 0;
    restartDue_ = false;
    start_ = clock_.now() - static_cast<double>(stepsRun_ + 1) * interval_;
}

// Steps run here put stepsRun_ ahead of real time, so turn afterwards waits for the clock to pass
// them.
void FramePacer::stepNow(int steps) {
    if (!game_->running()) return;
    takeInterval(clock_.now());
    for (int i = 0; i < steps; ++i) {
        step();
        present();
    }
}

}  // namespace common
