// The frame pacer on a virtual clock: steps as real time makes them due, drawing only
// what changed, resting until the next timer or an event, and nothing in the background;
// the same for a host whose frames are pushed to it at its display's refresh rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/common/frame_pacer.h"

namespace {

using common::FramePacer;

// A game whose picture changes only while something moves, with at most one timer.
struct FakeGame final : common::PacedGame {
    double stepSeconds = 1.0 / 60;
    bool runs = true;
    bool moving = false;
    double time = 0;                   // virtual seconds stepped
    double timerAt = INFINITY;         // virtual time the timer is due
    double timerRan = NAN;             // virtual time of the step it ran in
    int picture = 0;                   // what collect() shows
    std::vector<float> steps;

    double interval() const override { return stepSeconds; }
    bool running() const override { return runs; }
    bool idle() const override { return !moving; }
    double untilNextTimer() const override { return timerAt - time; }
    void step(float seconds) override {
        steps.push_back(seconds);
        time += seconds;
        if (moving) ++picture;
        if (time + 1e-6 >= timerAt) {
            timerAt = INFINITY;
            timerRan = time;
            ++picture;  // the timer shows something
        }
    }
    void collect(engine::DrawList& list) const override {
        list.clear();
        engine::DrawItem item;
        item.kind = engine::DrawItem::Kind::Fill;
        item.size = {1, 1};
        item.color = {static_cast<std::uint8_t>(picture), 0, 0, 255};
        list.add(item);
    }
};

// A pacer of the fake game on a virtual real clock, counting the frames it draws; the
// host's wait is the fixture's.
struct VirtualHost {
    double now = 100;  // the real clock, seconds
    int drawn = 0;
    FakeGame* game = nullptr;
    std::unique_ptr<FramePacer> pacer;

    void makePacer(std::function<void(double)> wait) {
        auto owned = std::make_unique<FakeGame>();
        game = owned.get();
        pacer = std::make_unique<FramePacer>(FramePacer::Clock{[this] { return now; }, std::move(wait)},
                                             [this](const engine::DrawList&) { ++drawn; }, std::move(owned));
    }
};

// A host that blocks: its wait moves the real clock on.
struct Pacer : ::testing::Test, VirtualHost {
    std::vector<double> waits;

    void SetUp() override {
        makePacer([this](double seconds) {
            waits.push_back(seconds);
            if (std::isfinite(seconds)) now += seconds;
        });
    }
    // Turns the loop until the real clock reaches the time.
    void runUntil(double end) {
        for (int guard = 0; now < end && guard < 100000; ++guard) pacer->turn();
    }
};

TEST_F(Pacer, StepsFollowRealTimeInFixedStepsAndDropWhatAStallOwes) {
    game->moving = true;
    pacer->turn();
    EXPECT_EQ(pacer->stepsRun(), 1);  // the first is due at once
    runUntil(101);
    EXPECT_NEAR(static_cast<double>(pacer->stepsRun()), 61, 1);
    for (float step : game->steps) EXPECT_EQ(step, 1.0f / 60);
    long long before = pacer->stepsRun();
    now += 2;  // a stall of two seconds
    pacer->turn();
    EXPECT_NEAR(static_cast<double>(pacer->stepsRun() - before), 120, 1);  // counted as run...
    EXPECT_EQ(game->steps.size() - static_cast<size_t>(before), FramePacer::kMostStepsAtOnce);  // ...but only four ran

    game->stepSeconds = 1.0 / 30;  // the application's interval is read every turn
    size_t ran = game->steps.size();
    runUntil(now + 1);
    EXPECT_NEAR(static_cast<double>(game->steps.size() - ran), 30, 1);
    EXPECT_EQ(game->steps.back(), static_cast<float>(1.0 / 30));
}

TEST_F(Pacer, DrawsOnlyAChangedPictureAndRedrawsALostOneAtOnce) {
    game->moving = true;
    runUntil(100.5);
    EXPECT_EQ(drawn, pacer->framesDrawn());
    EXPECT_NEAR(drawn, 30, 1);
    game->moving = false;
    pacer->wake();  // an input whose effect shows nothing new
    int before = drawn;
    runUntil(now + 0.1);
    EXPECT_EQ(drawn, before);
    pacer->invalidate();
    pacer->turn();
    EXPECT_EQ(drawn, before + 1);
}

TEST_F(Pacer, RestsUntilAnEventWhenNothingMovesAndNoTimerIsPending) {
    pacer->turn();
    pacer->turn();
    ASSERT_FALSE(waits.empty());
    EXPECT_TRUE(std::isinf(waits.back()));
    long long steps = pacer->stepsRun();
    now += 30;  // the event comes half a minute later
    pacer->wake();
    pacer->turn();
    EXPECT_EQ(pacer->stepsRun(), steps + 1);  // no step owed for the rest, one due at once
    EXPECT_EQ(game->time, static_cast<double>(game->steps.size()) * static_cast<double>(1.0f / 60));
}

TEST_F(Pacer, RestsUntilTheTimersStepThenRunsTheStepsBetweenUndrawn) {
    pacer->turn();
    const double due = game->time + 0.5;
    game->timerAt = due;
    int before = drawn;
    pacer->turn();
    ASSERT_FALSE(waits.empty());
    EXPECT_NEAR(waits.back(), 0.5, 1.0 / 60);  // one wait for the whole half second
    runUntil(now + 0.1);
    EXPECT_TRUE(std::isinf(game->timerAt));     // the timer ran...
    EXPECT_NEAR(game->time, due, 1e-4);        // ...in the step that reached its time
    EXPECT_EQ(drawn, before + 1);               // and only its picture was drawn
    size_t shortWaits = 0;
    for (double wait : waits) shortWaits += wait < 0.02;
    EXPECT_LE(shortWaits, 2u);
}

TEST_F(Pacer, InTheBackgroundNoStepRunsAndNoneIsOwedAfterwards) {
    pacer->turn();
    game->moving = true;
    game->runs = false;
    pacer->turn();
    EXPECT_TRUE(std::isinf(waits.back()));
    long long steps = pacer->stepsRun();
    now += 60;
    game->runs = true;
    pacer->turn();
    EXPECT_EQ(pacer->stepsRun(), steps + 1);
    pacer->stepNow(3);
    EXPECT_EQ(pacer->stepsRun(), steps + 4);
    game->runs = false;
    pacer->stepNow(3);
    EXPECT_EQ(pacer->stepsRun(), steps + 4);
}

// A host whose frames are pushed to it (a phone's renderer callback, a browser's
// animation frame), on a virtual display: the pacer's wait never blocks. A wait shorter
// than two refreshes is the next refresh's to end; a longer one is a rest, in which the
// host asks for no frames until the time it was told (its delayed wake-up) or, told
// forever, until an event.
struct PushedPacer : ::testing::TestWithParam<double>, VirtualHost {
    double refresh = 1.0 / GetParam();
    bool resting = false;
    double restEnds = 0;  // while resting: when the delayed wake-up comes (infinity: none)
    int callbacks = 0, mostStepsInACallback = 0;

    void SetUp() override {
        makePacer([this](double seconds) {
            if (seconds < 2 * refresh) return;
            resting = true;
            restEnds = now + seconds;
        });
        pacer->drawNow();  // the host's first frame, not counted
        drawn = 0;
    }
    // The display refreshes until the clock reaches the time, the first refresh now; a
    // frame is pushed at each refresh unless the host rests.
    void runUntil(double end) {
        for (; now < end; now += refresh) {
            if (resting && now < restEnds) continue;
            if (resting) {
                resting = false;
                pacer->wake();
            }
            ++callbacks;
            long long before = pacer->stepsRun();
            pacer->turn();
            mostStepsInACallback = std::max(mostStepsInACallback, static_cast<int>(pacer->stepsRun() - before));
        }
    }
    void event() {
        resting = false;
        pacer->wake();
    }
};

TEST_P(PushedPacer, StepsKeepTheirPaceAtAnyRefreshRate) {
    game->moving = true;
    runUntil(102);
    EXPECT_NEAR(static_cast<double>(game->steps.size()), 120, 1) << "two seconds of 1/60 s steps";
    for (float step : game->steps) ASSERT_EQ(step, 1.0f / 60);
    EXPECT_NEAR(drawn, std::min(120, callbacks), 1) << "a frame for each refresh that ran a step";
    if (GetParam() >= 60) {
        EXPECT_EQ(mostStepsInACallback, 1) << "never two steps in one frame";
    }
    if (GetParam() == 60) {
        EXPECT_EQ(callbacks, drawn) << "a step in every frame";
    }
}

TEST_P(PushedPacer, ARestAsksForNoFramesUntilTheTimersStepOrAnEvent) {
    runUntil(100.1);
    ASSERT_TRUE(resting) << "nothing moves and nothing is pending";
    game->timerAt = game->time + 0.5;  // a touch schedules a timer
    event();
    const double due = game->timerAt;
    int before = callbacks, drawnBefore = drawn;
    runUntil(now + 0.6);
    EXPECT_NEAR(game->timerRan, due, 1e-4);  // the timer ran in the step that reached its time
    EXPECT_EQ(drawn, drawnBefore + 1);       // and only its picture was drawn
    EXPECT_LE(callbacks - before, 4) << "frames pushed in half a second of rest";

    before = callbacks;
    runUntil(now + 30);  // nothing pending: a rest until an event
    EXPECT_LE(callbacks - before, 2);
    long long steps = pacer->stepsRun();
    event();
    runUntil(now + refresh / 2);
    EXPECT_EQ(pacer->stepsRun(), steps + 1) << "one step for the event, none owed for the rest";
}

// Refresh rates of phones and monitors, and a phone saving power at 30 Hz.
INSTANTIATE_TEST_SUITE_P(RefreshRates, PushedPacer, testing::Values(60.0, 90.0, 120.0, 144.0, 30.0),
                         [](const testing::TestParamInfo<double>& param) {
                             return std::to_string(static_cast<int>(param.param)) + "Hz";
                         });

}  // namespace
