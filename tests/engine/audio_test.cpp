// Effects coalesced per piece of work: the device hears one copy of a file per frame,
// per touch, per key and per lifecycle step, and never has a request merged with one
// of an earlier piece of work, even when virtual time has not moved in between.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/application.h"
#include "engine/audio.h"
#include "engine/director.h"

using namespace engine;

namespace {

struct Recorder final : AudioPlayer {
    std::vector<std::string>* effects;
    explicit Recorder(std::vector<std::string>* out) : effects(out) {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void pauseBackgroundMusic() override {}
    void resumeBackgroundMusic() override {}
    unsigned playEffect(const std::string& file, bool, float, float, float) override {
        effects->push_back(file);
        return static_cast<unsigned>(effects->size());
    }
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
};

// Asks for the same click twice in each touch, key and lifecycle step it gets.
struct Clicker final : Application {
    std::function<void()> click;
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { click(); }
    void applicationWillEnterForeground() override { click(); }
};

struct OncePerWork : ::testing::Test {
    Director& director = Director::instance();
    std::vector<std::string> heard;
    OncePerFrameEffects* audio = nullptr;
    Clicker app;
    AppLifecycle lifecycle;

    void SetUp() override {
        director.reset();
        auto player = std::make_unique<OncePerFrameEffects>(std::make_unique<Recorder>(&heard));
        audio = player.get();
        setAudioPlayer(std::move(player));
        app.click = [this] { clickTwice(); };
        auto scene = Scene::create();
        auto layer = std::make_unique<Layer>();
        auto touch = std::make_unique<EventListenerTouchOneByOne>();
        touch->onTouchBegan = [this](Touch*, Event*) { return clickTwice(), true; };
        layer->addEventListener(std::move(touch));
        auto keyboard = std::make_unique<EventListenerKeyboard>();
        keyboard->onKeyReleased = [this](KeyCode, Event*) { clickTwice(); };
        layer->addEventListener(std::move(keyboard));
        scene->addChild(std::move(layer));
        director.runWithScene(std::move(scene));
    }
    void TearDown() override {
        director.reset();
        setAudioPlayer(nullptr);
    }
    void clickTwice() {
        audio->playEffect("Click_3.mp3", false, 1, 0, 1);
        audio->playEffect("Click_3.mp3", false, 1, 0, 1);
    }
};

TEST_F(OncePerWork, RepeatsWithinOneFramePlayOnceAndTheNextFramePlaysAgain) {
    director.mainLoop(1.0f / 60);
    const unsigned first = audio->playEffect("Click_1.mp3", false, 1, 0, 1);
    EXPECT_EQ(audio->playEffect("Click_1.mp3", false, 1, 0, 1), first);
    audio->playEffect("Click_2.mp3", false, 1, 0, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"Click_1.mp3", "Click_2.mp3"}));

    director.mainLoop(1.0f / 60);
    EXPECT_NE(audio->playEffect("Click_1.mp3", false, 1, 0, 1), first);
    EXPECT_EQ(heard.size(), 3u);
}

// The game rests after a frame that clicked: virtual time stands still, and what
// comes next is handled at that frame's time. Each is heard once, on its own.
TEST_F(OncePerWork, WorkHandledAtTheTimeOfTheLastFrameIsHeardOnItsOwn) {
    const std::pair<const char*, std::function<void()>> works[] = {
        {"touch", [&] { director.dispatchTouch(TouchPhase::Began, 1, {10, 10}); }},
        {"key", [&] { director.dispatchKey(KeyCode::Back, true); }},
        {"background", [&] { lifecycle.enterBackground(); }},
        {"foreground", [&] { lifecycle.enterForeground(); }},
    };
    for (const auto& [name, work] : works) {
        SCOPED_TRACE(name);
        director.mainLoop(1.0f / 60);
        heard.clear();
        clickTwice();  // the frame's own click, as a CPU's mark asks for it
        const double frameTime = director.time();
        work();
        EXPECT_EQ(director.time(), frameTime);
        EXPECT_EQ(heard, (std::vector<std::string>{"Click_3.mp3", "Click_3.mp3"}));
    }
}

}  // namespace
