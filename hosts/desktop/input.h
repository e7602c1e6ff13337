// What a player does to the window, as the engine hears it: the left mouse button
// and touch fingers become touches in view pixels (back through the window's uniform
// scaling), Escape, Backspace and a keyboard's back key become the back key (code 6),
// minimising is going to the background and restoring is coming back; closing the
// window ends the program.
#pragma once

#include <SDL.h>

#include "engine/application.h"
#include "hosts/common/touch_ids.h"
#include "hosts/common/view_fit.h"

namespace desktop {

class InputMapper {
public:
    enum class Effect { None, Redraw, Quit };

    // fit: where the view lies in the window, in the window's own (mouse) coordinates;
    // window: the window's size in those coordinates (fingers come normalised to it).
    Effect handle(const SDL_Event& event, const common::ViewFit& fit, engine::Size window);
    bool inBackground() const { return lifecycle_.inBackground(); }

private:
    Effect onWindowEvent(const SDL_WindowEvent& event);
    void onMouseButton(const SDL_MouseButtonEvent& event, const common::ViewFit& fit);
    void onMouseMotion(const SDL_MouseMotionEvent& event, const common::ViewFit& fit);
    void onFinger(const SDL_TouchFingerEvent& event, const common::ViewFit& fit, engine::Size window);
    void onKey(const SDL_KeyboardEvent& event);

    common::TouchIds touches_;  // the mouse and each finger on the screen
    engine::AppLifecycle lifecycle_;
};

}  // namespace desktop
