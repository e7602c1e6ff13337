// What a player does to the page, as the engine hears it: the left mouse button and
// fingers on the canvas become touches in view pixels (mouse moves and releases are
// followed over the whole window once a press began on the canvas); Escape and
// Backspace are the back key, and so is the browser's back button (one history
// entry, armed at the first gesture and pushed again after each back). The page
// being hidden is the application going to the background; shown again, the
// foreground. The canvas takes no scrolling or zooming gestures. Tab, Shift+Tab and
// the arrows move the focus among what the scene can press (hosts/common/key_focus.h;
// Tab past either end leaves the game to the browser), Enter and Space press the
// focused element: a touch that begins and ends at its centre. A mouse press or a
// touch on the canvas takes the focus away.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/geometry.h"
#include "hosts/common/host_input.h"

namespace web {

class Canvas;

// The game asks to leave (engine::requestQuit: the back key on the main menu). After
// the browser's back button, the page goes on back to where the player came from;
// the keys leave the game where it is, as a page cannot close itself.
void leavePage();

class Input {
public:
    struct Callbacks {
        std::function<engine::Vec2(engine::Vec2)> toView;  // canvas buffer pixels to view pixels
        std::function<void()> focusMoved;                   // a key or a click moved the focus
    };
    Input(const Canvas& canvas, Callbacks callbacks) : canvas_(canvas), callbacks_(std::move(callbacks)) {}

    // Registers every handler, which hand what they hear to the session's input; once.
    void install(common::HostInput& input);

    // The handlers' work, public for the browser's callbacks.
    // The mouse (common::TouchIds::kMouse) or a finger, at the page's client coordinates.
    void touch(engine::TouchPhase phase, common::TouchIds::Pointer pointer, double clientX, double clientY);
    void backKey(bool released);
    void visibility(bool hidden);
    // A key for the focus, pressed (repeat: held down); true when the game took it.
    bool focusKey(common::FocusKey key, bool repeat);
    // The page moved its focus (a screen reader, the browser's own Tab): to the element
    // of that id, or (0) out of the game.
    void focusedByPage(std::uintptr_t id);
    // The page pressed an element (a screen reader's click): focused and pressed.
    void pressedByPage(std::uintptr_t id);

    void historyBack() { input_->back(); }

    common::KeyFocus& focus() { return input_->focus(); }

private:
    engine::Vec2 viewPoint(double clientX, double clientY) const;

    const Canvas& canvas_;
    Callbacks callbacks_;
    common::HostInput* input_ = nullptr;
};

}  // namespace web
