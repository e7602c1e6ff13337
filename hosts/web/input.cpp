#include "hosts/web/input.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <optional>

#include "engine/director.h"
#include "hosts/web/canvas.h"

namespace web {
namespace {

constexpr int kBegan = 0, kMoved = 1, kEnded = 2;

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
    static_cast<Input*>(input)->mouse(type == EMSCRIPTEN_EVENT_MOUSEDOWN, type == EMSCRIPTEN_EVENT_MOUSEUP,
                                      event->clientX, event->clientY);
    return type == EMSCRIPTEN_EVENT_MOUSEDOWN;  // no text selection or focus change on the canvas
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* event, void* input) {
    int phase = type == EMSCRIPTEN_EVENT_TOUCHSTART ? kBegan : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? kMoved : kEnded;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& point = event->touches[i];
        if (point.isChanged) static_cast<Input*>(input)->touch(phase, point.identifier, point.clientX, point.clientY);
    }
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

// The pointer a key's press makes: its touch begins and ends at once.
constexpr common::TouchIds::Pointer kKeyPress = common::TouchIds::kMouse + 1;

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

void Input::install() {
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

void Input::mouse(bool down, bool up, double clientX, double clientY) {
    constexpr auto kMouse = common::TouchIds::kMouse;
    if (!down && !touches_.isDown(kMouse)) return;  // a mouse moving with no button held
    callbacks_.event();
    engine::Vec2 view = viewPoint(clientX, clientY);
    if (down) {
        leaveKeys();
        touches_.down(kMouse, view);
    } else if (up) {
        touches_.up(kMouse, view);
    } else {
        touches_.move(kMouse, view);
    }
}

void Input::touch(int phase, long identifier, double clientX, double clientY) {
    callbacks_.event();
    engine::Vec2 view = viewPoint(clientX, clientY);
    if (phase == kBegan) {
        leaveKeys();
        touches_.down(identifier, view);
    } else if (phase == kMoved) {
        touches_.move(identifier, view);
    } else {
        touches_.up(identifier, view);
    }
}

void Input::backKey(bool released) {
    callbacks_.event();
    engine::Director::instance().dispatchKey(engine::KeyCode::Back, released);
}

// The player went back to the mouse or to touch: the ring goes at once.
void Input::leaveKeys() {
    bool shown = focus_.focused() != nullptr;
    focus_.clear();
    if (shown) callbacks_.focusMoved();
}

// Tab past either end is the browser's: the focus leaves the game.
bool Input::focusKey(common::FocusKey key, bool repeat) {
    callbacks_.event();
    if (repeat && key == common::FocusKey::Press) return focus_.focused() != nullptr;  // held: one press
    auto outcome = focus_.key(key, /*wrap=*/false);
    if (outcome.press) tapAtDesign(*outcome.press);
    callbacks_.focusMoved();
    return outcome.handled;
}

void Input::focusedByPage(std::uintptr_t id) {
    focus_.focus(id);
    callbacks_.focusMoved();
}

void Input::pressedByPage(std::uintptr_t id) {
    callbacks_.event();
    focus_.focus(id);
    if (auto outcome = focus_.key(common::FocusKey::Press, false); outcome.press) tapAtDesign(*outcome.press);
    callbacks_.focusMoved();
}

// A press is a tap at the element's centre: the touch a finger makes there.
void Input::tapAtDesign(engine::Vec2 design) {
    engine::Vec2 view = engine::Director::instance().getOpenGLView()->designToView(design);
    touches_.down(kKeyPress, view);
    touches_.up(kKeyPress, view);
}

void Input::visibility(bool hidden) {
    if (hidden && lifecycle_.inBackground()) return;  // pagehide after visibilitychange, say
    if (hidden) {
        lifecycle_.enterBackground();
        return;
    }
    lifecycle_.enterForeground();
    callbacks_.shown();
}

}  // namespace web

extern "C" EMSCRIPTEN_KEEPALIVE void web_page_visible(web::Input* input, int visible) { input->visibility(visible == 0); }

// The browser's back button: pressed and released at once.
extern "C" EMSCRIPTEN_KEEPALIVE void web_history_back(web::Input* input) {
    input->backKey(false);
    input->backKey(true);
}
