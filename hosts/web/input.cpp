#include "hosts/web/input.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <optional>

#include "hosts/web/canvas.h"

namespace web {
namespace {

// The browser's back button as the back key: one history entry of ours is pushed at
// the first gesture (entries pushed without one are skipped by the back button);
// going back from it is one back key, and the entry is pushed again. When the game
// asks to leave on that back key (the main menu), the player is leaving: the page
// goes on back to where the player came from, and the entry is armed again at
// the next gesture should the player come forward to the game.
EM_JS(void, arm_history_back, (Input* input), {
    const mark = {noughts: true};
    let armed = false;
    const arm = () => {
        if (armed) return;
        armed = true;
        history.pushState(mark, "");
    };
    for (const type of ["mousedown", "touchend", "keydown"]) window.addEventListener(type, arm, true);
    window.addEventListener("popstate", (event) => {
        if (event.state && event.state.noughts) return;  // forward onto our entry again
        if (!armed) return;
        Module.leavingPage = false;
        Module["_web_history_back"](input);
        if (Module.leavingPage) {
            armed = false;
            history.back();
        } else {
            history.pushState(mark, "");
        }
    });
});

// The game asking to leave, as a browser answers it.
EM_JS(void, leave_page, (), { Module.leavingPage = true; });

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* event, void* input) {
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    const engine::TouchPhase phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? engine::TouchPhase::Began
                                     : type == EMSCRIPTEN_EVENT_MOUSEUP ? engine::TouchPhase::Ended
                                                                        : engine::TouchPhase::Moved;
    static_cast<Input*>(input)->touch(phase, common::TouchIds::kMouse, event->clientX, event->clientY);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;  // no text selection or focus change on the canvas
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* input) {
    const engine::TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? engine::TouchPhase::Began
                                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? engine::TouchPhase::Moved
                                                                          : engine::TouchPhase::Ended;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        if (point.isChanged) static_cast<Input*>(input)->touch(phase, point.identifier, point.clientX, point.clientY);
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

std::optional<common::FocusKey> focusKeyOf(const EmscriptenKeyboardEvent& event) {
    using common::FocusKey;
    struct Named {
        const char* key;
        FocusKey focusKey;
    };
    static constexpr Named kKeys[] = {{"ArrowUp", FocusKey::Up},       {"ArrowDown", FocusKey::Down},
                                      {"ArrowLeft", FocusKey::Left},   {"ArrowRight", FocusKey::Right},
                                      {"Enter", FocusKey::Press},      {" ", FocusKey::Press}};
    if (event.ctrlKey || event.altKey || event.metaKey) return std::nullopt;  // the browser's own shortcuts
    if (std::strcmp(event.key, "Tab") == 0) return event.shiftKey ? FocusKey::Previous : FocusKey::Next;
    for (const Named& named : kKeys) {
        if (std::strcmp(event.key, named.key) == 0) return named.focusKey;
    }
    return std::nullopt;
}

EM_BOOL onKey(int type, const EmscriptenKeyboardEvent* event, void* data) {
    auto* input = static_cast<Input*>(data);
    if (common::isBackKey(event->key)) {
        if (!event->repeat) input->backKey(type == EMSCRIPTEN_EVENT_KEYUP);
        return EM_TRUE;
    }
    auto key = focusKeyOf(*event);
    if (!key) return EM_FALSE;
    if (type == EMSCRIPTEN_EVENT_KEYDOWN) return input->focusKey(*key, event->repeat);
    // A button's own press comes with the release of Space: the game pressed already.
    return *key == common::FocusKey::Press && input->focus().focused() != nullptr;
}

// A page put in the back-forward cache gets pagehide (a phone's browser may send no
// visibilitychange then), and pageshow with `persisted` when it is restored: the
// background and the foreground, as for a hidden and a shown page.
EM_JS(void, watch_page_cache, (Input* input), {
    window.addEventListener("pagehide", () => Module["_web_page_visible"](input, 0));
    window.addEventListener("pageshow", (event) => {
        if (event.persisted && document.visibilityState === "visible") Module["_web_page_visible"](input, 1);
    });
});

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* input) {
    static_cast<Input*>(input)->visibility(event->hidden);
    return EM_FALSE;
}

}  // namespace

void Input::install(common::HostInput& input) {
    input_ = &input;
    emscripten_set_mousedown_callback(kCanvasSelector, this, EM_FALSE, onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onMouse);
    emscripten_set_touchstart_callback(kCanvasSelector, this, EM_FALSE, onTouch);
    emscripten_set_touchmove_callback(kCanvasSelector, this, EM_FALSE, onTouch);
    emscripten_set_touchend_callback(kCanvasSelector, this, EM_FALSE, onTouch);
    emscripten_set_touchcancel_callback(kCanvasSelector, this, EM_FALSE, onTouch);
    // Keys go to whatever has the focus; the window hears them all.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, onKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, onVisibility);
    watch_page_cache(this);
    arm_history_back(this);
}

void leavePage() { leave_page(); }

engine::Vec2 Input::viewPoint(double clientX, double clientY) const {
    return callbacks_.toView(canvas_.toPixels(clientX, clientY));
}

// The player went back to the mouse or to touch: the ring goes at once.
void Input::touch(engine::TouchPhase phase, common::TouchIds::Pointer pointer, double clientX, double clientY) {
    if (phase == engine::TouchPhase::Began && input_->clearFocus()) callbacks_.focusMoved();
    input_->touch(phase, pointer, viewPoint(clientX, clientY));
}

void Input::backKey(bool released) { input_->backKey(released); }

// Tab past either end is the browser's: the focus leaves the game.
bool Input::focusKey(common::FocusKey key, bool repeat) {
    auto outcome = input_->key(key, /*wrap=*/false, repeat);
    callbacks_.focusMoved();
    return outcome.handled;
}

void Input::focusedByPage(std::uintptr_t id) {
    input_->focusElement(id);
    callbacks_.focusMoved();
}

void Input::pressedByPage(std::uintptr_t id) {
    input_->pressElement(id);
    callbacks_.focusMoved();
}

// Each step once, however often the page tells it (pagehide after visibilitychange);
// the foreground owes no steps for the time hidden.
void Input::visibility(bool hidden) {
    if (hidden) {
        input_->background();
    } else {
        input_->foreground();
    }
}

}  // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE void web_page_visible(web::Input* input, int visible) { input->visibility(visible == 0); }

// The browser's back button: pressed and released at once.
extern "C" EMSCRIPTEN_KEEPALIVE void web_history_back(web::Input* input) { input->historyBack(); }
