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

#include <functional>

#include "engine/application.h"
#include "engine/geometry.h"
#include "hosts/common/key_focus.h"
#include "hosts/common/touch_ids.h"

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
        std::function<void()> event;                        // before each event reaches the engine
        std::function<void()> shown;                        // when the page is shown again
        std::function<void()> focusMoved;                   // a key or a click moved the focus
    };
    Input(const Canvas& canvas, Callbacks callbacks) : canvas_(canvas), callbacks_(std::move(callbacks)) {}

    // Registers every handler; once.
    void install();

    // The handlers' work, public for the browser's callbacks.
    void mouse(bool down, bool up, double clientX, double clientY);
    void touch(int phase, long identifier, double clientX, double clientY);
    void backKey(bool released);
    void visibility(bool hidden);
    // A key for the focus, pressed (repeat: held down); true when the game took it.
    bool focusKey(common::FocusKey key, bool repeat);
    // The page moved its focus (a screen reader, the browser's own Tab): to the element
    // of that id, or (0) out of the game.
    void focusedByPage(std::uintptr_t id);
    // The page pressed an element (a screen reader's click): focused and pressed.
    void pressedByPage(std::uintptr_t id);

    common::KeyFocus& focus() { return focus_; }

private:
    engine::Vec2 viewPoint(double clientX, double clientY) const;
    void tapAtDesign(engine::Vec2 design);
    void leaveKeys();

    const Canvas& canvas_;
    Callbacks callbacks_;
    common::TouchIds touches_;  // the mouse and each finger on the canvas
    engine::AppLifecycle lifecycle_;
    common::KeyFocus focus_;
};

}  // namespace web
