/*
 * Takes SDL events one at a time and turns them into touches, focus keys, back keys and background
 * or foreground calls on the shared input_. What the input cannot do itself goes back to the
 * caller as an Effect: redraw, quit or toggle full screen. Positions go through the fit handed in
 * with the event, so it has to match the window as it stands at that moment. Between events only
 * the open controllers and the last position of each stick axis are kept, both keyed by SDL's
 * instance id.
 */
#include "hosts/desktop/input.h"

#include <cstdlib>
#include <optional>

namespace desktop {
namespace {

engine::Vec2 pointOf(const common::ViewFit& fit, float x, float y) { return fit.toView({x, y}); }

std::optional<common::FocusKey> focusKeyOf(const SDL_Keysym& key) {
    using common::FocusKey;
    switch (key.sym) {
        case SDLK_TAB: return (key.mod & KMOD_SHIFT) ? FocusKey::Previous : FocusKey::Next;
        case SDLK_UP: return FocusKey::Up;
        case SDLK_DOWN: return FocusKey::Down;
        case SDLK_LEFT: return FocusKey::Left;
        case SDLK_RIGHT: return FocusKey::Right;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE: return FocusKey::Press;
        default: return std::nullopt;
    }
}

// Alt+Enter is also an Enter, which focusKeyOf() reads as Press without looking at Alt; onKey()
// therefore asks here first.
bool togglesFullScreen(const SDL_Keysym& key) {
    return key.sym == SDLK_F11 || ((key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT));
}

std::optional<common::FocusKey> focusKeyOf(SDL_GameControllerButton button) {
    using common::FocusKey;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return FocusKey::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return FocusKey::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return FocusKey::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return FocusKey::Right;
        case SDL_CONTROLLER_BUTTON_A:
        case SDL_CONTROLLER_BUTTON_START: return FocusKey::Press;
        default: return std::nullopt;
    }
}

// A stick counts as pushed past half way, and as back in the centre under a quarter:
// one move of the focus for each push.
constexpr int kStickPushed = 16384, kStickCentred = 8192;

// Between the two thresholds the earlier answer holds, so a trembling stick does not push twice.
// From the centre, 17000 gives 1, 10000 keeps 1, 8000 gives 0, and 10000 again stays 0.
int stickPosition(int value, int was) {
    if (value >= kStickPushed) return 1;
    if (value <= -kStickPushed) return -1;
    return std::abs(value) < kStickCentred ? 0 : was;
}

}  // namespace

// Closing needs SDL's controller subsystem still running, so the mapper has to go before SDL is
// shut down.
InputMapper::~InputMapper() {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
}

InputMapper::Effect InputMapper::handle(const SDL_Event& event, const common::ViewFit& fit, engine::Size window) {
    switch (event.type) {
        case SDL_QUIT: return Effect::Quit;
        case SDL_WINDOWEVENT: return onWindowEvent(event.window);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: onMouseButton(event.button, fit); return Effect::None;
        case SDL_MOUSEMOTION: onMouseMotion(event.motion, fit); return Effect::Unheard;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: onFinger(event.tfinger, fit, window); return Effect::None;
        case SDL_KEYDOWN:
        case SDL_KEYUP: return onKey(event.key);
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED: onControllerDevice(event.cdevice); return Effect::None;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: onControllerButton(event.cbutton); return Effect::None;
        case SDL_CONTROLLERAXISMOTION: return onControllerAxis(event.caxis);
        default: return Effect::None;
    }
}

InputMapper::Effect InputMapper::onWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: return Effect::Quit;
        case SDL_WINDOWEVENT_MINIMIZED: input_.background(); return Effect::None;
        // These also come with no minimising before them, as when the window first shows or is
        // maximised from its normal size, so foreground() can be called without a background() to
        // match.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: input_.foreground(); return Effect::Redraw;
        case SDL_WINDOWEVENT_EXPOSED:
        // SDL sends this for every change of size, ahead of any RESIZED event, which can therefore
        // fall to the default.
        case SDL_WINDOWEVENT_SIZE_CHANGED: return Effect::Redraw;
        default: return Effect::None;
    }
}

// Mouse events that SDL makes up from fingers are left out: the fingers come on their own.
void InputMapper::onMouseButton(const SDL_MouseButtonEvent& event, const common::ViewFit& fit) {
    if (event.which == SDL_TOUCH_MOUSEID || event.button != SDL_BUTTON_LEFT) return;
    engine::Vec2 view = pointOf(fit, static_cast<float>(event.x), static_cast<float>(event.y));
    // Press, moves and release share one id, which makes them a single touch.
    input_.touch(event.type == SDL_MOUSEBUTTONDOWN ? engine::TouchPhase::Began : engine::TouchPhase::Ended,
                 common::TouchIds::kMouse, view);
}

void InputMapper::onMouseMotion(const SDL_MouseMotionEvent& event, const common::ViewFit& fit) {
    if (event.which == SDL_TOUCH_MOUSEID) return;
    input_.touch(engine::TouchPhase::Moved, common::TouchIds::kMouse,
                 pointOf(fit, static_cast<float>(event.x), static_cast<float>(event.y)));
}

void InputMapper::onFinger(const SDL_TouchFingerEvent& event, const common::ViewFit& fit, engine::Size window) {
    const engine::TouchPhase phase = event.type == SDL_FINGERDOWN     ? engine::TouchPhase::Began
                                     : event.type == SDL_FINGERMOTION ? engine::TouchPhase::Moved
                                                                      : engine::TouchPhase::Ended;
    // Finger positions run from 0 to 1 across the window: in a 600 x 800 window, (0.5, 0.25)
    // becomes (300, 200) before the fit is undone.
    input_.touch(phase, event.fingerId, pointOf(fit, event.x * window.width, event.y * window.height));
}

InputMapper::Effect InputMapper::onKey(const SDL_KeyboardEvent& event) {
    const bool pressed = event.type == SDL_KEYDOWN;
    // The key's release and its repeats end here too, so holding it toggles once and Alt+Enter
    // never presses the focused element.
    if (togglesFullScreen(event.keysym)) return pressed && !event.repeat ? Effect::ToggleFullScreen : Effect::None;
    if (common::isBackKey(SDL_GetKeyName(event.keysym.sym))) {
        // The argument is true for a release. Repeats are dropped, so a held key gives one press
        // and one release.
        if (!event.repeat) input_.backKey(!pressed);
        return Effect::None;
    }
    // Releases of focus keys do nothing; repeats are passed on, marked as such.
    if (auto key = focusKeyOf(event.keysym); key && pressed) input_.key(*key, /*wrap=*/true, event.repeat != 0);
    return Effect::None;
}

// Added: `which` is the device's index; removed: its instance id.
void InputMapper::onControllerDevice(const SDL_ControllerDeviceEvent& event) {
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        // An id that was never opened, or is already closed, is passed over.
        if (auto found = controllers_.find(event.which); found != controllers_.end()) {
            SDL_GameControllerClose(found->second);
            controllers_.erase(found);
            std::erase_if(sticks_, [&](const auto& stick) { return stick.first.first == event.which; });
        }
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(event.which);
    if (!controller) return;
    // Device indices shift as controllers come and go; the instance id stays, and it is what
    // button, axis and removal events carry.
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // SDL counts the opens of a controller, so this close gives back only the second one and the
    // stored pointer stays valid.
    if (!controllers_.emplace(id, controller).second) SDL_GameControllerClose(controller);  // told twice
}

void InputMapper::onControllerButton(const SDL_ControllerButtonEvent& event) {
    const bool pressed = event.type == SDL_CONTROLLERBUTTONDOWN;
    const auto button = static_cast<SDL_GameControllerButton>(event.button);
    if (button == SDL_CONTROLLER_BUTTON_B) {
        input_.backKey(!pressed);
        return;
    }
    if (auto key = focusKeyOf(button); key && pressed) onFocusKey(*key);
}

InputMapper::Effect InputMapper::onControllerAxis(const SDL_ControllerAxisEvent& event) {
    using common::FocusKey;
    const bool across = event.axis == SDL_CONTROLLER_AXIS_LEFTX;
    // The right stick and the triggers move nothing.
    if (!across && event.axis != SDL_CONTROLLER_AXIS_LEFTY) return Effect::Unheard;
    // An axis seen for the first time starts at 0, the centre.
    int& position = sticks_[{event.which, event.axis}];
    const int now = stickPosition(event.value, position);
    // Judged before the stored position is overwritten. Returning to the centre is no push, but a
    // swing straight from -1 to 1 is.
    const bool pushed = now != 0 && now != position;
    position = now;
    if (!pushed) return Effect::Unheard;
    // SDL's vertical axis grows downwards, so a positive value means Down.
    onFocusKey(across ? (now > 0 ? FocusKey::Right : FocusKey::Left) : (now > 0 ? FocusKey::Down : FocusKey::Up));
    return Effect::None;
}

// No repeat flag is passed: a held button or stick moves the focus once.
void InputMapper::onFocusKey(common::FocusKey key) { input_.key(key, /*wrap=*/true); }

}  // namespace desktop
