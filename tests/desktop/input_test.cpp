// What the window's events become: touches in view pixels from the mouse and from
// fingers, the back key from Escape, Backspace and a back button, the application's
// background and foreground steps from minimising and restoring, and the end of the
// program from closing; Tab and the arrows move the focus, Enter and Space press the
// focused element with the very touch a tap at its centre makes; F11 and Alt+Enter
// toggle full screen; a game controller moves the focus, presses and goes back, and
// is opened and closed as it is plugged in and out.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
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
        return input.handle(event, common::ViewFit::of({100, 200}, {200, 400}), {200, 400});
    }
    void sendMouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion = {type, 0, 0, which, 0, x, y, 0, 0};
        } else {
            event.button = {type, 0, 0, which, button, 0, 1, 0, x, y};
        }
        send(event);
    }
    void sendFinger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event event{};
        event.tfinger = {type, 0, 1, finger, x, y, 0, 0, 1, 0};
        send(event);
    }
    InputMapper::Effect sendWindow(SDL_WindowEventID what) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(what);
        return send(event);
    }
    void sendKey(Uint32 type, SDL_Keycode key, Uint8 repeat = 0, Uint16 mod = KMOD_NONE) {
        SDL_Event event{};
        event.type = type;
        event.key.repeat = repeat;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        send(event);
    }
    InputMapper::Effect sendKeyDown(SDL_Keycode key, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.repeat = repeat;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        return send(event);
    }
    void sendButton(SDL_GameControllerButton button, bool down = true) {
        SDL_Event event{};
        event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        event.cbutton.which = 1;
        event.cbutton.button = static_cast<Uint8>(button);
        send(event);
    }
    void pressButton(SDL_GameControllerButton button) {
        sendButton(button);
        sendButton(button, false);
    }
    InputMapper::Effect sendStick(SDL_GameControllerAxis axis, Sint16 value) {
        SDL_Event event{};
        event.type = SDL_CONTROLLERAXISMOTION;
        event.caxis.which = 1;
        event.caxis.axis = static_cast<Uint8>(axis);
        event.caxis.value = value;
        return send(event);
    }
    void pressKey(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
        sendKey(SDL_KEYDOWN, key, 0, mod);
        sendKey(SDL_KEYUP, key, 0, mod);
    }
    // Two buttons on the layer (the view is 100 x 200 pixels, the design 100 x 200
    // units): "upper" centred on design (50, 150), "lower" on (30, 50).
    void addButtons() {
        engine::Director::instance().getOpenGLView()->setDesignResolutionSize(100, 200, engine::ResolutionPolicy::FixedHeight);
        auto& layer = *engine::Director::instance().runningScene()->children().front();
        for (auto [label, x, y] : {std::tuple{"upper", 50.0f, 150.0f}, {"lower", 30.0f, 50.0f}}) {
            auto button = std::make_unique<engine::Node>();
            button->setContentSize({20, 10});
            button->setAnchorPoint({0.5f, 0.5f});
            button->setPosition(x, y);
            button->setAccessible({.role = engine::AccessRole::Button, .label = label});
            layer.addChild(std::move(button));
        }
        updateFocus();
    }
    void updateFocus() {
        engine::AccessList list;
        engine::Director::instance().collectAccess(list);
        hostInput.focus().update(list);
    }
    std::string focused() const {
        const engine::AccessItem* item = hostInput.focus().focused();
        return item ? item->what.label : "-";
    }
    std::string kinds() const {
        std::string text;
        for (const Heard& h : heard) text += h.what;
        return text;
    }

    common::HostInput hostInput;
    InputMapper input{hostInput};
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

TEST_F(InputTest, KeysMoveTheFocusAndAPressIsATapAtTheElementsCentre) {
    addButtons();
    pressKey(SDLK_RETURN);  // nothing focused: nothing pressed
    pressKey(SDLK_DOWN);
    EXPECT_EQ(focused(), "upper");
    pressKey(SDLK_TAB);
    EXPECT_EQ(focused(), "lower");
    pressKey(SDLK_TAB);
    EXPECT_EQ(focused(), "upper") << "the window has nothing else to focus: Tab wraps";
    pressKey(SDLK_TAB, KMOD_LSHIFT);
    EXPECT_EQ(focused(), "lower");
    EXPECT_EQ(kinds(), "");
    sendKey(SDL_KEYDOWN, SDLK_RETURN);
    sendKey(SDL_KEYDOWN, SDLK_RETURN, 1);  // held: one press
    sendKey(SDL_KEYUP, SDLK_RETURN);
    pressKey(SDLK_SPACE);
    ASSERT_EQ(kinds(), "bebe");
    EXPECT_EQ(heard[0].at, Vec2(30, 150)) << "design (30, 50) in view pixels, y down";
    EXPECT_EQ(heard[1].at, heard[0].at);
    EXPECT_EQ(heard[1].id, heard[0].id);
    EXPECT_NE(heard[2].id, heard[0].id);

    sendMouse(SDL_MOUSEBUTTONDOWN, 10, 10);  // back to the mouse: the ring goes
    sendMouse(SDL_MOUSEBUTTONUP, 10, 10);
    updateFocus();
    EXPECT_EQ(focused(), "-");
}

TEST_F(InputTest, F11AndAltEnterToggleFullScreenAndPressNothing) {
    addButtons();
    pressKey(SDLK_DOWN);
    using Effect = InputMapper::Effect;
    EXPECT_EQ(sendKeyDown(SDLK_F11), Effect::ToggleFullScreen);
    EXPECT_EQ(sendKeyDown(SDLK_F11, KMOD_NONE, 1), Effect::None) << "held down: once";
    EXPECT_EQ(sendKeyDown(SDLK_RETURN, KMOD_LALT), Effect::ToggleFullScreen);
    EXPECT_EQ(sendKeyDown(SDLK_KP_ENTER, KMOD_RALT), Effect::ToggleFullScreen);
    sendKey(SDL_KEYUP, SDLK_RETURN, 0, KMOD_LALT);
    EXPECT_EQ(kinds(), "") << "Alt+Enter does not press the focused element";
    EXPECT_EQ(sendKeyDown(SDLK_RETURN), Effect::None);
    EXPECT_EQ(kinds(), "be");
}

// The d-pad and the stick move the focus as the arrows do (one move for each push of
// the stick), A and Start press the focused element, B is the back key.
TEST_F(InputTest, AGameControllerMovesTheFocusPressesAndGoesBack) {
    addButtons();
    pressButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(focused(), "upper");
    pressButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(focused(), "lower");
    pressButton(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(focused(), "upper");
    EXPECT_EQ(sendStick(SDL_CONTROLLER_AXIS_LEFTY, 30000), InputMapper::Effect::None);
    EXPECT_EQ(focused(), "lower");
    // Still pushed; on its way back, not yet in the centre; pushed again: nothing moves,
    // and the play loop owes no step for it.
    for (int value : {32767, 12000, 30000}) {
        EXPECT_EQ(sendStick(SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(value)), InputMapper::Effect::Unheard) << value;
    }
    EXPECT_EQ(focused(), "lower");
    sendStick(SDL_CONTROLLER_AXIS_LEFTY, 0);
    sendStick(SDL_CONTROLLER_AXIS_LEFTX, -30000);
    EXPECT_EQ(focused(), "upper");
    sendStick(SDL_CONTROLLER_AXIS_RIGHTY, 30000);  // the other stick is not the focus's
    EXPECT_EQ(focused(), "upper");
    EXPECT_EQ(kinds(), "");
    pressButton(SDL_CONTROLLER_BUTTON_A);
    pressButton(SDL_CONTROLLER_BUTTON_START);
    pressButton(SDL_CONTROLLER_BUTTON_X);  // nothing
    pressButton(SDL_CONTROLLER_BUTTON_B);
    ASSERT_EQ(kinds(), "bebepr");
    EXPECT_EQ(heard[0].at, Vec2(50, 50)) << "design (50, 150) in view pixels, y down";
}

// A controller plugged in is opened, one pulled out is closed: SDL's own events, from
// a virtual controller.
TEST_F(InputTest, ControllersArePluggedInAndPulledOut) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    auto deliver = [this](Uint32 type) {
        SDL_PumpEvents();
        SDL_Event event;
        int delivered = 0;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, type, type) == 1) {
            send(event);
            ++delivered;
        }
        return delivered;
    };
    deliver(SDL_CONTROLLERDEVICEADDED);  // none from before
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                          SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    EXPECT_EQ(deliver(SDL_CONTROLLERDEVICEADDED), 1);
    EXPECT_EQ(input.controllers(), 1u);
    ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
    EXPECT_EQ(deliver(SDL_CONTROLLERDEVICEREMOVED), 1);
    EXPECT_EQ(input.controllers(), 0u);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

TEST_F(InputTest, MinimisingIsTheBackgroundAndRestoringTheForeground) {
    RecordingApp app;
    sendWindow(SDL_WINDOWEVENT_RESTORED);  // not in the background: nothing to come back from
    sendWindow(SDL_WINDOWEVENT_MINIMIZED);
    sendWindow(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(hostInput.inBackground());
    EXPECT_EQ(sendWindow(SDL_WINDOWEVENT_RESTORED), InputMapper::Effect::Redraw);
    sendWindow(SDL_WINDOWEVENT_SHOWN);
    EXPECT_EQ(app.backgrounds, 1);
    EXPECT_EQ(app.foregrounds, 1);
    EXPECT_FALSE(hostInput.inBackground());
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
