/*
 * Turns one SDL event at a time into a touch, a back key or a change of lifecycle, and returns
 * what the caller must do about it. Pointer events go through the view fit into touches_, keyed by
 * the mouse or by finger id, while keys go straight to the Director. Only window events and a quit
 * request yield anything but None.
 */
#include "hosts/desktop/input.h"

#include "engine/director.h"

namespace desktop {
namespace {

engine::Vec2 pointOf(const common::ViewFit& fit, float x, float y) { return fit.toView({x, y}); }

}  // namespace

InputMapper::Effect InputMapper::handle(const SDL_Event& event, const common::ViewFit& fit, engine::Size window) {
    switch (event.type) {
        case SDL_QUIT: return Effect::Quit;
        case SDL_WINDOWEVENT: return onWindowEvent(event.window);
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: onMouseButton(event.button, fit); return Effect::None;
        case SDL_MOUSEMOTION: onMouseMotion(event.motion, fit); return Effect::None;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: onFinger(event.tfinger, fit, window); return Effect::None;
        case SDL_KEYDOWN:
        case SDL_KEYUP: onKey(event.key); return Effect::None;
        default: return Effect::None;
    }
}

InputMapper::Effect InputMapper::onWindowEvent(const SDL_WindowEvent& event) {
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: return Effect::Quit;
        case SDL_WINDOWEVENT_MINIMIZED: lifecycle_.enterBackground(); return Effect::None;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        // Shown also comes for a window that was never minimised, so enterForeground() can run
        // with no enterBackground() before it.
        case SDL_WINDOWEVENT_SHOWN: lifecycle_.enterForeground(); return Effect::Redraw;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: return Effect::Redraw;
        default: return Effect::None;
    }
}

// Mouse events that SDL makes up from fingers are left out: the fingers come on their own.
void InputMapper::onMouseButton(const SDL_MouseButtonEvent& event, const common::ViewFit& fit) {
    // Press and release of the other buttons are both dropped, so a right click during a left drag
    // does not end the touch.
    if (event.which == SDL_TOUCH_MOUSEID || event.button != SDL_BUTTON_LEFT) return;
    engine::Vec2 view = pointOf(fit, static_cast<float>(event.x), static_cast<float>(event.y));
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        touches_.down(common::TouchIds::kMouse, view);
    } else {
        touches_.up(common::TouchIds::kMouse, view);
    }
}

void InputMapper::onMouseMotion(const SDL_MouseMotionEvent& event, const common::ViewFit& fit) {
    if (event.which == SDL_TOUCH_MOUSEID) return;
    touches_.move(common::TouchIds::kMouse, pointOf(fit, static_cast<float>(event.x), static_cast<float>(event.y)));
}

void InputMapper::onFinger(const SDL_TouchFingerEvent& event, const common::ViewFit& fit, engine::Size window) {
    // Finger positions run from 0 to 1 across the window: at 600 x 800, (0.5, 0.25) becomes (300,
    // 200) before the fit is applied.
    engine::Vec2 view = pointOf(fit, event.x * window.width, event.y * window.height);
    if (event.type == SDL_FINGERDOWN) {
        touches_.down(event.fingerId, view);
    } else if (event.type == SDL_FINGERMOTION) {
        touches_.move(event.fingerId, view);
    } else {
        touches_.up(event.fingerId, view);
    }
}

void InputMapper::onKey(const SDL_KeyboardEvent& event) {
    // A held key sends repeated key downs; dropping them leaves one press and one release for the
    // Director.
    if (event.repeat || !common::isBackKey(SDL_GetKeyName(event.keysym.sym))) return;
    engine::Director::instance().dispatchKey(engine::KeyCode::Back, event.type == SDL_KEYUP);
}

}  // namespace desktop
