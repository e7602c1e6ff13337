#include "hosts/desktop/input.h"

#include "engine/director.h"

namespace desktop {
namespace {

using engine::TouchPhase;

void touch(TouchPhase phase, int id, engine::Vec2 view) { engine::Director::instance().dispatchTouch(phase, id, view); }

bool isBackKey(SDL_Keycode key) { return key == SDLK_ESCAPE || key == SDLK_BACKSPACE || key == SDLK_AC_BACK; }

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
        case SDL_WINDOWEVENT_SHOWN: lifecycle_.enterForeground(); return Effect::Redraw;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: return Effect::Redraw;
        default: return Effect::None;
    }
}

// Mouse events that SDL makes up from fingers are left out: the fingers come on their own.
void InputMapper::onMouseButton(const SDL_MouseButtonEvent& event, const common::ViewFit& fit) {
    if (event.which == SDL_TOUCH_MOUSEID || event.button != SDL_BUTTON_LEFT) return;
    engine::Vec2 view = fit.toView({static_cast<float>(event.x), static_cast<float>(event.y)});
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        mouseTouch_ = nextTouchId_++;
        touch(TouchPhase::Began, *mouseTouch_, view);
    } else if (mouseTouch_) {
        touch(TouchPhase::Ended, *mouseTouch_, view);
        mouseTouch_.reset();
    }
}

void InputMapper::onMouseMotion(const SDL_MouseMotionEvent& event, const common::ViewFit& fit) {
    if (event.which == SDL_TOUCH_MOUSEID || !mouseTouch_) return;
    touch(TouchPhase::Moved, *mouseTouch_, fit.toView({static_cast<float>(event.x), static_cast<float>(event.y)}));
}

void InputMapper::onFinger(const SDL_TouchFingerEvent& event, const common::ViewFit& fit, engine::Size window) {
    engine::Vec2 view = fit.toView({event.x * window.width, event.y * window.height});
    if (event.type == SDL_FINGERDOWN) {
        int id = nextTouchId_++;
        fingers_[event.fingerId] = id;
        touch(TouchPhase::Began, id, view);
        return;
    }
    auto found = fingers_.find(event.fingerId);
    if (found == fingers_.end()) return;
    if (event.type == SDL_FINGERMOTION) {
        touch(TouchPhase::Moved, found->second, view);
        return;
    }
    int id = found->second;
    fingers_.erase(found);
    touch(TouchPhase::Ended, id, view);
}

void InputMapper::onKey(const SDL_KeyboardEvent& event) {
    if (event.repeat || !isBackKey(event.keysym.sym)) return;
    engine::Director::instance().dispatchKey(engine::KeyCode::Back, event.type == SDL_KEYUP);
}

}  // namespace desktop
