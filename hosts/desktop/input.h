// What a player does to the window, as the engine hears it: the left mouse button
// and touch fingers become touches in view pixels (back through the window's uniform
// scaling), Escape, Backspace and a keyboard's back key become the back key (code 6),
// minimising is going to the background and restoring is coming back; closing the
// window ends the program. Tab, Shift+Tab and the arrows move the focus among what
// the scene can press (hosts/common/key_focus.h), Enter and Space press the focused
// element: a touch that begins and ends at its centre. The mouse or a finger takes
// the focus away. F11 and Alt+Enter toggle full screen. Game controllers, opened as
// they are plugged in and closed as they go: the d-pad and the left stick move the
// focus as the arrows do, A and Start press the focused element, B is the back key.
#pragma once

#include <SDL.h>

#include <map>

#include "hosts/common/host_input.h"
#include "hosts/common/view_fit.h"

namespace desktop {

class InputMapper {
public:
    // Unheard: the event changed nothing (a stick moving within its push), or the input it
    // fed woke the loop itself when it reached the game (the mouse moving, which does only
    // with its button held), so no step is owed for it.
    enum class Effect { None, Unheard, Redraw, Quit, ToggleFullScreen };

    // What the events become goes to the session's input.
    explicit InputMapper(common::HostInput& input) : input_(input) {}
    ~InputMapper();  // closes the controllers
    InputMapper(const InputMapper&) = delete;
    InputMapper& operator=(const InputMapper&) = delete;

    // fit: where the view lies in the window, in the window's own (mouse) coordinates;
    // window: the window's size in those coordinates (fingers come normalised to it).
    Effect handle(const SDL_Event& event, const common::ViewFit& fit, engine::Size window);
    // The game controllers plugged in now.
    size_t controllers() const { return controllers_.size(); }

private:
    Effect onWindowEvent(const SDL_WindowEvent& event);
    void onMouseButton(const SDL_MouseButtonEvent& event, const common::ViewFit& fit);
    void onMouseMotion(const SDL_MouseMotionEvent& event, const common::ViewFit& fit);
    void onFinger(const SDL_TouchFingerEvent& event, const common::ViewFit& fit, engine::Size window);
    Effect onKey(const SDL_KeyboardEvent& event);
    void onFocusKey(common::FocusKey key);
    void onControllerDevice(const SDL_ControllerDeviceEvent& event);
    void onControllerButton(const SDL_ControllerButtonEvent& event);
    Effect onControllerAxis(const SDL_ControllerAxisEvent& event);

    common::HostInput& input_;
    std::map<SDL_JoystickID, SDL_GameController*> controllers_;
    // Where each controller's stick axes are pushed: -1, 0 (the centre) or 1.
    std::map<std::pair<SDL_JoystickID, Uint8>, int> sticks_;
};

}  // namespace desktop
