// The host session with a stand-in host on a virtual clock: the platform's defaults
// (identical effects of one piece of work played once, the store on the host's
// medium, a failed last write told), the lifecycle in order with no steps owed for the
// time away, a key's press as the tap a finger makes (once while held), the focus ring
// in the frame and what a screen reader is told, the pushed turn's waits, and a lost
// context.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/director.h"
#include "hosts/common/host_session.h"

extern "C" void engine_app_init(JNIEnv_*) {}  // each test makes its own application

namespace {

using common::FocusKey;
using common::FramePacer;
using common::HostSession;

// Reading reports Absent, so a session begins with no saved counters. The flag given at
// construction is the result of every write.
struct Medium final : engine::StoreMedium {
    std::vector<std::string>& events;
    bool writes;
    Medium(std::vector<std::string>& e, bool w) : events(e), writes(w) {}
    ReadStatus read(std::string&, std::string&) override { return ReadStatus::Absent; }
    bool writeDurably(const std::string& bytes, std::string& reason) override {
        // The bytes are logged and a reason filled in whether or not the write succeeds; the
        // returned flag alone tells a caller which it was.
        events.push_back("written " + bytes);
        reason = "disk full";
        return writes;
    }
    std::string setAside(std::string&) override { return ""; }
};

// Starting music or an effect is logged, while pausing and resuming leave no entry, so lifecycle
// expectations list just the application's own steps.
struct Device final : engine::AudioPlayer {
    std::vector<std::string>& events;
    explicit Device(std::vector<std::string>& e) : events(e) {}
    void playBackgroundMusic(const std::string& file, bool) override { events.push_back("music " + file); }
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    unsigned playEffect(const std::string& file, bool, float, float, float) override {
        events.push_back("effect " + file);
        return 1;
    }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
};

// A scene with one button of 100 x 100 design units centred on (200, 300) and a timer
// the test may set; it records the application's steps and every touch.
class StandInApp final : public engine::Application {
public:
    std::vector<std::string>& events;
    // Read once, during launch, so a test has to set it before start().
    float timerDelay = 0;  // 0: none
    explicit StandInApp(std::vector<std::string>& e) : events(e) {}

    bool applicationDidFinishLaunching() override {
        auto& director = engine::Director::instance();
        director.setOpenGLView(engine::GLView::create("stand-in"));
        director.getOpenGLView()->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::FixedHeight);
        events.push_back("started");
        auto scene = engine::Scene::create();
        auto* layer = scene->addChild(std::make_unique<engine::Layer>());
        auto* button = layer->addChild(std::make_unique<engine::Node>());
        button->setContentSize({100, 100});
        // The anchor in the middle makes (200, 300) the button's centre; it spans 150 to 250
        // across and 250 to 350 up.
        button->setAnchorPoint({0.5f, 0.5f});
        button->setPosition(200, 300);
        button->setAccessible({.role = engine::AccessRole::Button, .label = "Play"});
        auto touches = std::make_unique<engine::EventListenerTouchOneByOne>();
        // There is no hit test here: a touch is logged wherever it lands, so a key's tap is
        // checked by its logged position.
        touches->onTouchBegan = [this](engine::Touch* touch, engine::Event*) {
            events.push_back("began " + where(touch));
            return true;
        };
        touches->onTouchEnded = [this](engine::Touch* touch, engine::Event*) { events.push_back("ended " + where(touch)); };
        layer->addEventListener(std::move(touches));
        if (timerDelay > 0) layer->scheduleOnce([this](float) { events.push_back("timer"); }, timerDelay);
        director.runWithScene(std::move(scene));
        return true;
    }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }

private:
    // Rounded to whole pixels so float error cannot spoil the string comparison. The design height
    // equals the 1024 pixel screen, so one unit is one pixel, and a point 300 up from the bottom
    // reads 1024 - 300 = 724 from the top.
    static std::string where(engine::Touch* touch) {
        engine::Vec2 at = touch->getLocationInView();  // view pixels, origin top left
        return std::to_string(std::lround(at.x)) + "," + std::to_string(std::lround(at.y));
    }
};

class Session : public testing::Test {
protected:
    // The director is one instance shared by the whole process, so a scene or view from an earlier
    // test would otherwise carry over.
    void SetUp() override { engine::Director::instance().reset(); }

    common::HostParts parts(bool writes = true) {
        common::HostParts parts;
        // The flag is captured by value because the opener runs after parts() has returned.
        parts.openMedium = [this, writes] { return std::make_unique<Medium>(events, writes); };
        parts.openAudio = [this] { return std::make_unique<Device>(events); };
        parts.screen = {768, 1024};
        return parts;
    }
    // A pushed host: no wait of its own, every frame drawn counted.
    common::HostFrames frames() {
        // The clock reads the member at each call, so a test moves time by changing now. Each
        // drawn list is copied, which keeps older frames countable.
        return {.now = [this] { return now; },
                .draw = [this](const engine::DrawList& list) { drawn.push_back(list); },
                .resume = [this] { ++resumed; }};
    }
    // Swaps in an empty list but keeps the same vector object, so the references held by the
    // medium, device and application stay valid.
    std::vector<std::string> take() { return std::exchange(events, {}); }

    // Declared ahead of app, which holds a reference to it: built first, destroyed last.
    std::vector<std::string> events;
    StandInApp app{events};
    double now = 10;
    std::vector<engine::DrawList> drawn;
    int resumed = 0;
};

TEST_F(Session, ThePlatformPlaysIdenticalEffectsOfOnePieceOfWorkOnceAndKeepsTheCountersOnTheMedium) {
    HostSession session(parts());
    engine::audio().playEffect("tap.mp3", false, 1, 0, 1);
    engine::audio().playEffect("tap.mp3", false, 1, 0, 1);
    engine::audio().playEffect("win.mp3", false, 1, 0, 1);
    EXPECT_EQ(take(), (std::vector<std::string>{"effect tap.mp3", "effect win.mp3"}));
    EXPECT_TRUE(engine::store().persists());
    engine::store().setIntegerForKey("wins", 3);
    EXPECT_TRUE(session.finish()) << "the changes not flushed yet are saved first";
    // The log was emptied before the counter was set, so a size of one means setting and finishing
    // together caused a single write.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find("wins"), std::string::npos) << events[0];
}

TEST_F(Session, AFailedLastWriteIsToldAndWithNoMediumTheCountersStayInMemory) {
    {
        HostSession session(parts(/*writes=*/false));
        engine::store().setIntegerForKey("wins", 1);
        EXPECT_FALSE(session.finish());
    }
    common::HostParts none = parts();
    none.openMedium = [] { return nullptr; };
    none.openAudio = [] { return nullptr; };
    HostSession session(std::move(none));
    EXPECT_FALSE(engine::store().persists());
    engine::audio().playEffect("tap.mp3", false, 1, 0, 1);  // dropped: no device
    // True with no medium as well, so this result alone does not prove that anything was saved.
    EXPECT_TRUE(session.finish());
}

TEST_F(Session, TheLifecycleRunsInOrderAndTheTimeAwayOwesNoSteps) {
    HostSession session(parts());
    EXPECT_TRUE(session.prepare());
    EXPECT_TRUE(take().empty()) << "nothing starts before the start step";
    session.input().background();  // before the frame loop: the step still reaches the game
    session.input().foreground();
    ASSERT_TRUE(session.start(frames()));
    EXPECT_EQ(take(), (std::vector<std::string>{"background", "foreground", "started"}));
    session.turn(now);
    const long long steps = session.pacer().stepsRun();
    EXPECT_EQ(steps, 1) << "the first step is due at once";

    session.input().background();
    session.input().background();  // told twice (a page hidden, then left): one step
    now += 60;
    session.input().foreground();
    EXPECT_EQ(take(), (std::vector<std::string>{"background", "foreground"}));
    // Counted from the start of the test, so it also shows that the foreground call made before
    // start() asked for no frames.
    EXPECT_EQ(resumed, 1) << "a resting host is asked for frames again";
    session.input().foreground();  // told again (a page shown twice): nothing more
    EXPECT_EQ(resumed, 1);
    EXPECT_TRUE(take().empty());
    session.turn(now);
    // At 60 steps a second the minute would otherwise owe 3600.
    EXPECT_EQ(session.pacer().stepsRun(), steps + 1) << "a minute away owes no steps";
}

TEST_F(Session, APushedTurnSaysHowLongToRestUntilTheTimersStepOrAnEvent) {
    app.timerDelay = 0.5f;
    HostSession session(parts());
    ASSERT_TRUE(session.start(frames()));
    EXPECT_EQ(session.turn(now), 0) << "the first step ran: the next frame comes at once";
    EXPECT_EQ(drawn.size(), 1u);
    const double rest = session.turn(now += 1.0 / 60);
    // The timer runs in step 30 (virtual 0.5 s), due 29 steps after the first, one of which has passed.
    EXPECT_NEAR(rest, 28.0 / 60, 1e-6) << "resting until the timer's step";
    session.turn(now += rest);
    EXPECT_EQ(take(), (std::vector<std::string>{"started", "timer"}));
    EXPECT_EQ(session.turn(now += 1.0 / 60), FramePacer::kForever) << "nothing pending: until an event";

    session.input().touch(engine::TouchPhase::Moved, common::TouchIds::kMouse, {5, 5});
    EXPECT_EQ(resumed, 0) << "a mouse moving with no button held wakes nothing";
    // A host told to rest forever pushes no frames by itself, so the touch must call resume or its
    // step would never run.
    session.input().touch(engine::TouchPhase::Began, common::TouchIds::kMouse, {5, 5});
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(session.turn(now += 10), 0) << "the touch's step runs, with none owed for the rest";
}

TEST_F(Session, AKeysPressIsAFingersTapAndTheFocusRingIsDrawnWhereTheHostWantsIt) {
    for (const bool ring : {true, false}) {
        // SetUp runs once per test, not once per pass of this loop, so the second pass needs its
        // own reset.
        engine::Director::instance().reset();
        drawn.clear();
        HostSession session(parts());
        common::HostFrames pushed = frames();
        pushed.drawFocusRing = ring;
        ASSERT_TRUE(session.start(std::move(pushed)));
        session.turn(now);
        // The item count without focus is the baseline: with the ring on the next frame must
        // exceed it, with the ring off it must not.
        const size_t plain = drawn.back().items().size();
        std::vector<std::string> told;
        session.tellAccess({.announce = {}, .focused = [&](const std::string& spoken) { told.push_back(spoken); }});
        EXPECT_TRUE(told.empty()) << "no focus before a key";

        // Discards the launch entry, so the press below is compared with an empty log.
        take();
        session.input().key(FocusKey::Next, true);
        session.turn(now += 1.0 / 60);
        EXPECT_EQ(drawn.back().items().size() > plain, ring) << "the ring is in the frame only when the host draws it there";
        session.tellAccess({.announce = {}, .focused = [&](const std::string& spoken) { told.push_back(spoken); }});
        // Told in both passes: what a screen reader hears does not depend on who draws the ring.
        EXPECT_EQ(told, std::vector<std::string>{"Play, button"});

        session.input().key(FocusKey::Press, true);
        // One key-down gives both halves of the tap, with no release needed.
        EXPECT_EQ(take(), (std::vector<std::string>{"began 200,724", "ended 200,724"})) << "at the element's centre";
        // The repeat still counts as handled although it sends no touch.
        EXPECT_TRUE(session.input().key(FocusKey::Press, true, /*repeat=*/true).handled);
        EXPECT_TRUE(take().empty()) << "a held Enter presses once";
        // The corner is well away from the button, so the focus goes wherever the finger lands.
        session.input().touch(engine::TouchPhase::Began, 7, {0, 0});
        EXPECT_EQ(session.input().focus().focused(), nullptr) << "a finger takes the focus away";
        session.finish();
    }
}

TEST_F(Session, ALostContextDrawsNothingUntilItIsMadeAgainThenDrawsTheFrameAtOnce) {
    HostSession session(parts());
    std::vector<std::string> gl;
    bool remakes = false;
    common::HostFrames lossy = frames();
    lossy.forgetContext = [&] { gl.push_back("forget"); };
    lossy.remakeContext = [&] {
        gl.push_back("remake");
        return remakes;
    };
    lossy.reloadPictures = [&] { gl.push_back("reload"); };
    ASSERT_TRUE(session.start(std::move(lossy)));
    session.turn(now);
    ASSERT_EQ(drawn.size(), 1u);

    session.contextLost();
    session.contextLost();  // told twice: forgotten once
    // Nothing moves in this scene, so an unchanged picture would be skipped anyway; asking for a
    // redraw makes the lost context the reason that no frame appears.
    session.invalidate();
    session.turn(now += 1.0 / 60);
    EXPECT_EQ(drawn.size(), 1u) << "nothing drawn on a lost context";
    session.contextRestored();  // given back, but it cannot draw yet
    EXPECT_TRUE(session.contextIsLost());
    remakes = true;
    session.contextRestored();
    EXPECT_FALSE(session.contextIsLost());
    // Two losses give one forget, each restore tries one remake, and the pictures are reloaded
    // only after the remake that succeeds.
    EXPECT_EQ(gl, (std::vector<std::string>{"forget", "remake", "remake", "reload"}));
    // No turn() came in between, so contextRestored() itself drew the second frame.
    EXPECT_EQ(drawn.size(), 2u) << "the frame drawn again at once, on the new context";
}

}  // namespace
