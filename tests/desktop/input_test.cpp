// What the window's events become: touches in view pixels from the mouse and from
// fingers, the back key from Escape, Backspace and a back button, the application's
// background and foreground steps from minimising and restoring, and the end of the
// program from closing.
#include <gtest/gtest.h>

#include <vector>

#include "engine/application.h"
#include "engine/director.h"
#include "hosts/desktop/input.h"

namespace desktop_test {
namespace {

using desktop::InputMapper;
using engine::Vec2;

// Counts the background and foreground steps. A test only has to construct it: it is not handed to
// the mapper, so the calls reach it by way of its Application base.
class RecordingApp final : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
    int backgrounds = 0, foregrounds = 0;
};

// One entry of the record the tests compare. Key entries leave id and the position at their
// defaults, so these mean something for touches only.
struct Heard {
    char what;  // b, m, e: touch began, moved, ended; p, r: back key pressed, released
    int id = 0;
    Vec2 at;
};

// A scene whose layer claims every touch and hears every key, recording them.
class InputTest : public testing::Test {
protected:
    // Starts from a reset director, since it is one shared instance, then gives it a 100 by 200
    // view. Touch positions are read with getLocationInView, so they come out in that view's
    // pixels.
    void SetUp() override {
        auto& director = engine::Director::instance();
        director.reset();
        director.setOpenGLView(std::make_unique<engine::GLView>("test", engine::Size{100, 200}));
        auto scene = engine::Scene::create();
        auto* layer = scene->addChild(std::make_unique<engine::Layer>());
        auto touches = std::make_unique<engine::EventListenerTouchOneByOne>();
        touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            heard.push_back({'b', t->id(), t->getLocationInView()});
            // True claims the touch, so that its moves and its end are this listener's too.
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) { heard.push_back({'m', t->id(), t->getLocationInView()}); };
        touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) { heard.push_back({'e', t->id(), t->getLocationInView()}); };
        layer->addEventListener(std::move(touches));
        auto keys = std::make_unique<engine::EventListenerKeyboard>();
        // Only Back is recorded: an empty record after a key means that no Back was heard,
        // whatever other key code came.
        keys->onKeyPressed = [this](engine::KeyCode code, engine::Event*) {
            if (code == engine::KeyCode::Back) heard.push_back({'p', 0, {}});
        };
        keys->onKeyReleased = [this](engine::KeyCode code, engine::Event*) {
            if (code == engine::KeyCode::Back) heard.push_back({'r', 0, {}});
        };
        layer->addEventListener(std::move(keys));
        director.runWithScene(std::move(scene));
    }
    // The listeners capture this fixture, so the director is reset while the fixture still exists.
    void TearDown() override { engine::Director::instance().reset(); }

    // The window is twice the view's size: window (x, y) is view (x / 2, y / 2).
    InputMapper::Effect send(const SDL_Event& event) {
        // The fit and the window size are passed with each event. The size is needed for fingers,
        // whose positions SDL gives as fractions of the window.
        return input.handle(event, common::ViewFit::of({100, 200}, {200, 400}), {200, 400});
    }
    void sendMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            // The button state is left at 0 even in the middle of a drag, so the mapper has to
            // remember from the earlier press that the button is down.
            event.motion = {type, 0, 0, which, 0, x, y, 0, 0};
        } else {
            // The state field is 0 for presses too; only the event type tells a press from a
            // release.
            event.button = {type, 0, 0, which, button, 0, 1, 0, x, y};
        }
        send(event);
    }
    // Takes x and y as fractions from 0 to 1: x 0.5 is window pixel 100 of 200, which is 50 in the
    // view.
    void sendFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.tfinger = {type, 0, 1, finger, x, y, 0, 0, 1, 0};
        send(event);
    }
    // Hands back the effect, unlike the mouse, finger and key helpers, because window events are
    // what ask for a redraw or the end.
    InputMapper::Effect sendWindow(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(what);
        return send(event);
    }
    // A repeat other than 0 marks the key-down events SDL sends while a key is held.
    void sendKey(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.repeat = repeat;
        event.key.keysym.sym = key;
        send(event);
    }
    // The record as one letter per entry, in order of arrival. Tests assert on it before they
    // index heard, so a missing entry ends the test instead of reading past the end.
    std::string kinds() const {
        std::string text;
        for (const Heard& h : heard) text += h.what;
        return text;
    }

    InputMapper input;
    std::vector<Heard> heard;
};

// The right button and the finger's made-up mouse press must add no second "b". The press at
// window (50, 100) is heard at view (25, 50).
TEST_F(InputTest, LeftMouseButtonMakesOneTouchInViewPixels) {
    sendMouse(SDL_MOUSEMOTION, 10, 10);  // no button held: nothing
    sendMouse(SDL_MOUSEBUTTONDOWN, 50, 100);
    sendMouse(SDL_MOUSEMOTION, 60, 120);
    sendMouse(SDL_MOUSEBUTTONUP, 80, 140);
    sendMouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    sendMouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID);  // made up from a finger
    ASSERT_EQ(kinds(), "bme");
    EXPECT_EQ(heard[0].at, Vec2(25, 50));
    EXPECT_EQ(heard[1].at, Vec2(30, 60));
    EXPECT_EQ(heard[2].at, Vec2(40, 70));
    EXPECT_EQ(heard[0].id, heard[2].id);
}

// The second finger lifts first, while the first is still down, to show that ids stay with their
// fingers. Ids are compared with each other, not with SDL's 7 and 9, so the mapper is free to
// number touches its own way.
TEST_F(InputTest, EachFingerIsItsOwnTouch) {
    sendFinger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    sendFinger(SDL_FINGERDOWN, 9, 0.1f, 0.1f);
    sendFinger(SDL_FINGERMOTION, 7, 0.5f, 0.5f);
    sendFinger(SDL_FINGERUP, 9, 0.2f, 0.2f);
    sendFinger(SDL_FINGERUP, 7, 0.5f, 0.75f);
    ASSERT_EQ(kinds(), "bbmee");
    EXPECT_EQ(heard[0].at, Vec2(50, 50));
    EXPECT_NE(heard[0].id, heard[1].id);
    EXPECT_EQ(heard[2].id, heard[0].id);
    EXPECT_EQ(heard[3].id, heard[1].id);
    EXPECT_EQ(heard[4].at, Vec2(50, 150));
}

TEST_F(InputTest, EscapeBackspaceAndBackButtonAreTheBackKey) {
    for (SDL_Keycode key : {SDLK_ESCAPE, SDLK_BACKSPACE, SDLK_AC_BACK}) {
        // The record keeps growing within a test, so each key starts from an empty one.
        heard.clear();
        sendKey(SDL_KEYDOWN, key);
        sendKey(SDL_KEYDOWN, key, 1);  // held down: repeats are not new presses
        sendKey(SDL_KEYUP, key);
        EXPECT_EQ(kinds(), "pr") << SDL_GetKeyName(key);
    }
    heard.clear();
    sendKey(SDL_KEYDOWN, SDLK_a);
    sendKey(SDL_KEYUP, SDLK_a);
    EXPECT_EQ(kinds(), "");
}

// Each step must come once per change: the second minimise adds no background step, and SHOWN
// after RESTORED adds no foreground step. The app has to exist before the first event for its
// counts to be complete.
TEST_F(InputTest, MinimisingIsTheBackgroundAndRestoringTheForeground) {
    RecordingApp app;
    sendWindow(SDL_WINDOWEVENT_RESTORED);  // not in the background: nothing to come back from
    sendWindow(SDL_WINDOWEVENT_MINIMIZED);
    sendWindow(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(input.inBackground());
    EXPECT_EQ(sendWindow(SDL_WINDOWEVENT_RESTORED), InputMapper::Effect::Redraw);
    sendWindow(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_FALSE(input.inBackground());
}

// The mapper only returns Quit and leaves the ending to its caller, which is why more events can
// be sent afterwards. A size change asks for a redraw and does not end anything.
TEST_F(InputTest, ClosingTheWindowOrQuittingEndsTheProgram) {
    EXPECT_EQ(sendWindow(SDL_WINDOWEVENT_CLOSE), InputMapper::Effect::Quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(send(quit), InputMapper::Effect::Quit);
    EXPECT_EQ(sendWindow(SDL_WINDOWEVENT_SIZE_CHANGED), InputMapper::Effect::Redraw);
}

}  // namespace
}  // namespace desktop_test
