// The director: the fixed-height rule, touch conversion, timers, and fade transitions.
#include <gtest/gtest.h>

#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "layout_view.h"

using namespace engine;

namespace {

struct Fixture : ::testing::Test {
    Director& director = Director::instance();
    // Probes count themselves here; it outlives the scenes, which end in TearDown.
    int alive = 0;
    void SetUp() override {
        engine_test::freshDirectorOnLayoutView();
    }
    void TearDown() override { director.reset(); }
    // Advances virtual time by n steps of 1/60 s, so 30 frames are half a second; the frame counts
    // in the tests rest on this.
    void frames(int n) {
        for (int i = 0; i < n; ++i) director.mainLoop(1.0f / 60);
    }
};

// A scene content node that counts what reaches it and reports its own end.
struct Probe : Layer {
    // Borrowed counter, raised on construction and lowered on destruction, so it tells how many
    // probes, and with them their scenes, still exist.
    int* alive;
    int touches = 0, keys = 0, timers = 0;
    explicit Probe(int* aliveCount) : alive(aliveCount) {
        ++*alive;
        auto touch = std::make_unique<EventListenerTouchOneByOne>();
        // Counts the touch and, the count then being above zero, returns true to claim it.
        touch->onTouchBegan = [this](Touch*, Event*) { return ++touches > 0; };
        addEventListener(std::move(touch));
        auto keyboard = std::make_unique<EventListenerKeyboard>();
        keyboard->onKeyReleased = [this](KeyCode, Event*) { ++keys; };
        addEventListener(std::move(keyboard));
    }
    ~Probe() override { --*alive; }
};

// Hands back the scene and, through the second argument, a borrowed pointer to its probe, which
// dangles once the scene ends.
std::unique_ptr<Scene> sceneWith(int* alive, Probe** probe) {
    auto scene = Scene::create();
    *probe = scene->addChild(std::make_unique<Probe>(alive));
    return scene;
}

}  // namespace

TEST(GLView, FixedHeightRuleKeepsTheDesignHeightAndFollowsTheScreenWidth) {
    // The visible height stays 1024 and the width is the screen's width over the scale, rounded
    // up: 1080 / (1920 / 1024) = 576. A wide screen shows more than the design's 768, as the 1000
    // x 1024 case does.
    struct Case {
        Size screen, visible;
    } cases[] = {
        {{1080, 1920}, {576, 1024}},
        {{1536, 2048}, {768, 1024}},
        {{768, 1024}, {768, 1024}},
        {{1000, 1024}, {1000, 1024}},
        {{721, 1280}, {577, 1024}},  // ceil(576.8)
    };
    for (const Case& c : cases) {
        GLView view("test", c.screen);
        view.setDesignResolutionSize(768, 1024, ResolutionPolicy::FixedHeight);
        EXPECT_EQ(view.visibleSize(), c.visible) << c.screen.width << "x" << c.screen.height;
        EXPECT_FLOAT_EQ(view.scale(), c.screen.height / 1024);
    }
}

TEST(GLView, TouchPointsMapToDesignSpaceAndBack) {
    GLView view("test", {1080, 1920});
    view.setDesignResolutionSize(768, 1024, ResolutionPolicy::FixedHeight);
    // View points count y downwards from the top, design points upwards from the bottom, so the
    // view's top is design y 1024.
    Vec2 topLeft = view.viewToDesign({0, 0});
    EXPECT_FLOAT_EQ(topLeft.y, 1024);
    EXPECT_FLOAT_EQ(view.viewToDesign({540, 1920}).y, 0);
    // The scale is 1920 / 1024 = 1.875, and 540 / 1.875 = 288.
    EXPECT_NEAR(view.viewToDesign({540, 960}).x, 288, 0.01);
    Vec2 back = view.viewToDesign(view.designToView({184, 312}));
    EXPECT_NEAR(back.x, 184, 1e-3);
    EXPECT_NEAR(back.y, 312, 1e-3);

    GLView spill("test", {721, 1280});  // the rounding spills a fraction of a unit past both sides
    spill.setDesignResolutionSize(768, 1024, ResolutionPolicy::FixedHeight);
    // At scale 1.25 the 577 visible units take 721.25 pixels of a 721 pixel screen, so the
    // viewport starts about an eighth of a pixel left of it.
    EXPECT_LT(spill.viewport().origin.x, 0);
    EXPECT_GT(spill.viewport().origin.x, -spill.scale());
}

TEST_F(Fixture, TimersRunInOrderOfDueTimeThenOfScheduling) {
    Probe* probe = nullptr;
    director.runWithScene(sceneWith(&alive, &probe));
    std::vector<std::string> order;
    // Scheduled first but due last, so running timers merely in the order of scheduling would fail
    // here.
    probe->scheduleOnce([&](float) { order.push_back("late"); }, 0.5f);
    probe->scheduleOnce([&](float) { order.push_back("first"); }, 0.49f);
    probe->scheduleOnce([&](float) { order.push_back("second"); }, 0.49f);
    // 29 frames reach about 0.483 s, short of the 0.49 s timers.
    frames(29);
    EXPECT_EQ(order.size(), 0u);
    frames(1);  // all three are due in the thirtieth frame
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "late"}));
    frames(60);
    EXPECT_EQ(order.size(), 3u);  // one-shot
}

TEST_F(Fixture, ReplacedSceneStopsItsTimersAndInputAtOnceAnimatesWhileFadingAndEndsWithTheTransition) {
    Probe *oldProbe = nullptr, *newProbe = nullptr;
    director.runWithScene(sceneWith(&alive, &oldProbe));
    oldProbe->addChild(Sprite::create("PS_Board.png"));
    bool oldTimerRan = false, newTimerRan = false;
    // No frame runs before the replacement, so this timer is still pending when its scene is
    // replaced.
    oldProbe->scheduleOnce([&](float) { oldTimerRan = true; }, 0.1f);
    oldProbe->runAction(MoveTo::create(0.2f, {100, 100}));

    director.replaceScene(sceneWith(&alive, &newProbe), 0.5f);
    newProbe->scheduleOnce([&](float) { newTimerRan = true; }, 0.1f);
    // The old scene is kept alive through the fade, which is also why its probe may still be read
    // below.
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(oldProbe->touches, 0);  // the handler that asked may still use the old scene
    // 0.2 s: past both 0.1 s timers and exactly the length of the old probe's move.
    frames(12);
    EXPECT_FALSE(oldTimerRan);
    EXPECT_TRUE(newTimerRan);  // the incoming scene runs from the transition's start
    EXPECT_EQ(oldProbe->position(), Vec2(100, 100));  // a press effect still plays out

    DrawList list;
    director.collectFrame(list);  // 0.2 s of 0.5 s: the old scene under a darkening veil
    ASSERT_GE(list.items().size(), 2u);
    EXPECT_EQ(list.items().front().texture->file, "PS_Board.png");
    EXPECT_EQ(list.items().back().kind, DrawItem::Kind::Fill);
    // The veil is opaque at the middle of the fade, 0.25 s, so at 0.2 s its alpha is 0.2 / 0.25 of
    // 255, or 204.
    EXPECT_NEAR(list.items().back().color.a, 204, 3);

    // Neither scene gets input during the transition, so all four counts stay at zero.
    director.dispatchTouch(TouchPhase::Began, 1, {10, 10});
    director.dispatchKey(KeyCode::Back, true);
    EXPECT_EQ(oldProbe->touches + newProbe->touches + oldProbe->keys + newProbe->keys, 0);

    // With the 12 frames before, this makes 30, the whole 0.5 s. The old scene is gone from here
    // on, and its probe must not be touched.
    frames(18);
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(director.runningScene()->children().front().get(), newProbe);
    director.dispatchTouch(TouchPhase::Began, 2, {10, 10});
    EXPECT_EQ(newProbe->touches, 1);
}

TEST_F(Fixture, HalfwayThroughAFadeTheScreenIsBlack) {
    Probe* probe = nullptr;
    director.runWithScene(sceneWith(&alive, &probe));
    // The same pointer is reused, so it now names the incoming scene's probe.
    director.replaceScene(sceneWith(&alive, &probe), 1.0f);
    frames(30);
    DrawList list;
    director.collectFrame(list);
    EXPECT_EQ(list.items().back().color.a, 255);
}

TEST_F(Fixture, AReplacementAskedForDuringAFadeFollowsWithItsOwnFade) {
    Probe *first = nullptr, *second = nullptr, *third = nullptr;
    director.runWithScene(sceneWith(&alive, &first));
    director.replaceScene(sceneWith(&alive, &second), 0.5f);
    // The running fade is not cut short: the third scene waits for the second's 30 frames to end,
    // then fades in over 60 of its own.
    director.replaceScene(sceneWith(&alive, &third), 1.0f);
    frames(30);
    EXPECT_EQ(director.runningScene()->children().front().get(), second);
    // The first fade has ended and the next has begun within the same frame, with no gap between
    // the two.
    EXPECT_TRUE(director.isTransitioning());
    // One frame short of the second fade's 60, which pins its end to the very next frame.
    frames(59);
    EXPECT_TRUE(director.isTransitioning());
    frames(1);
    EXPECT_EQ(director.runningScene()->children().front().get(), third);
    EXPECT_EQ(alive, 1);
}

TEST_F(Fixture, FinishedEffectsRetireFromTheFrameLoopYetStayInTheScene) {
    Probe* probe = nullptr;
    director.runWithScene(sceneWith(&alive, &probe));
    ParticleSystem* first = nullptr;
    for (int round = 0; round < 3; ++round) {
        auto* burst = probe->addChild(ParticleSystem::create("Complete_Part.plist"), 100);
        if (!first) first = burst;
        // Six seconds let each burst finish before the next is added, so they retire one by one in
        // the order they were made.
        frames(60 * 6);
    }
    EXPECT_TRUE(probe->children().empty());
    ASSERT_EQ(probe->retiredChildren().size(), 3u);
    // Retiring moves a node to another list of the same parent without destroying it, so the
    // pointer taken in the first round is still good.
    EXPECT_EQ(probe->retiredChildren().front().get(), first);
    EXPECT_TRUE(director.isIdle());

    first->runAction(MoveTo::create(0.5f, {10, 10}));  // given work again, it comes back
    // Only the node given work returns to the active children; the other two stay retired.
    ASSERT_EQ(probe->children().size(), 1u);
    // 30 frames complete the 0.5 s move, and the node retires again in that same stretch.
    frames(30);
    EXPECT_EQ(first->position(), Vec2(10, 10));
    EXPECT_EQ(probe->retiredChildren().size(), 3u);  // and retires once more
}
