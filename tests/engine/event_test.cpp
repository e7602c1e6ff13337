// Event dispatch: claiming touches, pausing one target's listeners, ending with the node.
#include <gtest/gtest.h>

#include "engine/director.h"

using namespace engine;

namespace {

// Writes down what its listeners are told, in order, so that a test can compare the whole history.
// The flag decides whether its touch listener claims a touch or lets it go on to the next one.
struct Recorder : Layer {
    std::vector<std::string> heard;
    EventListenerTouchOneByOne* touch;
    Recorder(std::string name, bool claims) {
        setName(std::move(name));
        auto listener = std::make_unique<EventListenerTouchOneByOne>();
        // The flag is captured by value because the listener outlives the constructor's argument.
        listener->onTouchBegan = [this, claims](Touch*, Event*) {
            heard.push_back("began");
            return claims;
        };
        listener->onTouchMoved = [this](Touch*, Event*) { heard.push_back("moved"); };
        listener->onTouchEnded = [this](Touch*, Event*) { heard.push_back("ended"); };
        touch = addEventListener(std::move(listener));
        auto keys = std::make_unique<EventListenerKeyboard>();
        keys->onKeyReleased = [this](KeyCode code, Event*) { heard.push_back("key " + std::to_string(int(code))); };
        addEventListener(std::move(keys));
    }
};

// Two recorders share one z-order, so the order of insertion alone puts one on top. The upper one
// declines touches and the lower one claims them, which lets a touch pass through.
struct Events : ::testing::Test {
    Director& director = Director::instance();
    Recorder *below = nullptr, *above = nullptr;
    void SetUp() override {
        director.reset();
        director.setOpenGLView(GLView::create("test"));
        auto scene = Scene::create();
        below = scene->addChild(std::make_unique<Recorder>("below", true), 0);
        above = scene->addChild(std::make_unique<Recorder>("above", false), 0);  // later child: on top
        director.runWithScene(std::move(scene));
    }
    void TearDown() override { director.reset(); }
    // One id ties the three phases together as a single touch.
    void touch(int id) {
        director.dispatchTouch(TouchPhase::Began, id, {1, 1});
        director.dispatchTouch(TouchPhase::Moved, id, {2, 2});
        director.dispatchTouch(TouchPhase::Ended, id, {3, 3});
    }
};

}  // namespace

TEST_F(Events, TopmostListenerIsAskedFirstAndTheClaimantHearsTheRest) {
    touch(1);
    // Having declined, it is not told of the move or the end.
    EXPECT_EQ(above->heard, (std::vector<std::string>{"began"}));
    EXPECT_EQ(below->heard, (std::vector<std::string>{"began", "moved", "ended"}));
}

TEST_F(Events, PausedTargetHearsNothingWhileItsChildrenStillDo) {
    auto* child = below->addChild(std::make_unique<Recorder>("child", true));
    below->pauseEventListeners();
    touch(1);
    director.dispatchKey(KeyCode::Back, true);
    // The child claims the touch, so the key is the stronger test here: keys are not claimed, and
    // only the pause keeps this one away.
    EXPECT_EQ(below->heard.size(), 0u);
    EXPECT_EQ(child->heard, (std::vector<std::string>{"began", "moved", "ended", "key 6"}));
    below->resumeEventListeners();
    director.dispatchKey(KeyCode::Back, true);
    // One entry, not two: the key missed during the pause is not delivered later.
    EXPECT_EQ(below->heard, (std::vector<std::string>{"key 6"}));
}

TEST_F(Events, PausingAfterTheClaimSilencesTheRestOfTheTouch) {
    director.dispatchTouch(TouchPhase::Began, 1, {1, 1});
    // A claim does not outrank a pause, so a handler that has begun a touch cannot count on
    // hearing its end.
    below->pauseEventListeners();
    director.dispatchTouch(TouchPhase::Ended, 1, {1, 1});
    EXPECT_EQ(below->heard, (std::vector<std::string>{"began"}));
}

TEST_F(Events, KeyPressesAreNotReleases) {
    // The last argument tells a release from a press; false is a press, for which the recorders
    // have no handler.
    director.dispatchKey(KeyCode::Back, false);
    EXPECT_EQ(below->heard.size(), 0u);
}
