// What a player does to the page, as the engine hears it: the left mouse button and
// fingers on the canvas become touches in view pixels (mouse moves and releases are
// followed over the whole window once a press began on the canvas); Escape and
// Backspace are the back key, and so is the browser's back button (one history
// entry, armed at the first gesture and pushed again after each back). The page
// being hidden is the application going to the background; shown again, the
// foreground. The canvas takes no scrolling or zooming gestures.
#pragma once

#include <functional>

#include "engine/application.h"
#include "engine/geometry.h"
#include "hosts/common/touch_ids.h"

namespace web {

class Canvas;

class Input {
public:
    struct Callbacks {
        std::function<engine::Vec2(engine::Vec2)> toView;  // canvas buffer pixels to view pixels
        std::function<void()> event;                        // before each event reaches the engine
        std::function<void()> shown;                        // when the page is shown again
    };
    Input(const Canvas& canvas, Callbacks callbacks) : canvas_(canvas), callbacks_(std::move(callbacks)) {}

    // Registers every handler; once.
    void install();

    // The handlers' work, public for the browser's callbacks.
    void mouse(bool down, bool up, double clientX, double clientY);
    void touch(int phase, long identifier, double clientX, double clientY);
    void backKey(bool released);
    void visibility(bool hidden);

private:
    engine::Vec2 viewPoint(double clientX, double clientY) const;

    const Canvas& canvas_;
    Callbacks callbacks_;
    common::TouchIds touches_;  // the mouse and each finger on the canvas
    engine::AppLifecycle lifecycle_;
};

}  // namespace web
