#include "hosts/common/host_input.h"

#include "engine/director.h"

namespace common {
namespace {

// The pointer a key's press makes: its touch begins and ends at once.
constexpr TouchIds::Pointer kKeyPress = TouchIds::kMouse + 1;

}  // namespace

// A move or a lift of a pointer that is not down reaches nothing, and wakes nothing
// (a mouse moving with no button held).
void HostInput::touch(engine::TouchPhase phase, TouchIds::Pointer pointer, engine::Vec2 view) {
    if (phase != engine::TouchPhase::Began && !touches_.isDown(pointer)) return;
    switch (phase) {
        case engine::TouchPhase::Began:
            focus_.clear();
            touches_.down(pointer, view);
            break;
        case engine::TouchPhase::Moved: touches_.move(pointer, view); break;
        default: touches_.up(pointer, view); break;
    }
    woke();
}

void HostInput::backKey(bool released) {
    engine::Director::instance().dispatchKey(engine::KeyCode::Back, released);
    woke();
}

void HostInput::back() {
    backKey(false);
    backKey(true);
}

KeyFocus::Outcome HostInput::key(FocusKey key, bool wrap, bool repeat) {
    if (repeat && key == FocusKey::Press) return {.handled = focus_.focused() != nullptr, .press = std::nullopt};
    KeyFocus::Outcome outcome = focus_.key(key, wrap);
    if (outcome.press) tap(*outcome.press);
    woke();
    return outcome;
}

void HostInput::pressElement(std::uintptr_t id) {
    focus_.focus(id);
    key(FocusKey::Press, false);
}

bool HostInput::clearFocus() {
    const bool shown = focus_.focused() != nullptr;
    focus_.clear();
    return shown;
}

// Told again while in the foreground (a window maximised, a page shown twice), it
// changes nothing: a rest under way keeps its time.
void HostInput::foreground() {
    const bool away = lifecycle_.inBackground();
    lifecycle_.enterForeground();
    if (away && cameBack_) cameBack_();
}

void HostInput::tap(engine::Vec2 design) {
    engine::Vec2 view = engine::Director::instance().getOpenGLView()->designToView(design);
    touches_.down(kKeyPress, view);
    touches_.up(kKeyPress, view);
}

}  // namespace common
