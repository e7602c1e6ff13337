// What a player's hands do, as every host hands it to the game: fingers and the mouse
// as touches (hosts/common/touch_ids.h), the back key, the keys that move the focus
// among what the scene can press (hosts/common/key_focus.h) and press the focused
// element, which is a tap at its centre, the same touch a finger makes there; and the
// application's background and foreground steps. A pointer put down takes the focus
// away from the keys (a player by touch sees no ring).
#pragma once

#include <cstdint>
#include <functional>

#include "engine/application.h"
#include "engine/event.h"
#include "engine/geometry.h"
#include "hosts/common/key_focus.h"
#include "hosts/common/touch_ids.h"

namespace common {

class HostInput {
public:
    // woke: after each call that reached the game (the host's loop then wakes);
    // cameBack: after the foreground step that ended a stay in the background. Either
    // may be empty.
    explicit HostInput(std::function<void()> woke = nullptr, std::function<void()> cameBack = nullptr)
        : woke_(std::move(woke)), cameBack_(std::move(cameBack)) {}

    // A finger or the mouse, in view pixels, origin top left.
    void touch(engine::TouchPhase phase, TouchIds::Pointer pointer, engine::Vec2 view);
    // The phone's back key; back() presses and releases it at once (a browser's back
    // button, a phone's back callback).
    void backKey(bool released);
    void back();
    // A key for the focus, the press of the focused element a tap at its centre. wrap:
    // whether Next past the last element comes back to the first. repeat: the key is
    // held down; a held arrow or Tab moves on, a held Enter or Space presses once (its
    // repeats do nothing, handled while an element has the focus).
    KeyFocus::Outcome key(FocusKey key, bool wrap, bool repeat = false);
    // The host's own focus moved (a screen reader), or it pressed an element.
    void focusElement(std::uintptr_t id) { focus_.focus(id); }
    void pressElement(std::uintptr_t id);
    // The player went back to touch: no focus until the next key; true when one was shown.
    bool clearFocus();
    KeyFocus& focus() { return focus_; }
    const KeyFocus& focus() const { return focus_; }

    void background() { lifecycle_.enterBackground(); }
    void foreground();
    bool inBackground() const { return lifecycle_.inBackground(); }

private:
    void tap(engine::Vec2 design);
    void woke() const {
        if (woke_) woke_();
    }

    std::function<void()> woke_, cameBack_;
    engine::AppLifecycle lifecycle_;
    TouchIds touches_;
    KeyFocus focus_;
};

}  // namespace common
