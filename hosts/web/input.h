// What a player does to the page, as the engine hears it: the left mouse button and
// fingers on the canvas become touches in view pixels (mouse moves and releases are
// followed over the whole window once a press began on the canvas); Escape and
// Backspace are the back key, and so is the browser's back button (one history
// entry, armed at the first gesture and pushed again after each back). The page
// being hidden is the application going to the background; shown again, the
// foreground. The canvas takes no scrolling or zooming gestures.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "engine/application.h"
#include "engine/geometry.h"

namespace web {

class Canvas;

class Input {
public:
    // toView: buffer pixels of the canvas to the engine's view pixels.
    // shown: called when the page is shown again.
    Input(const Canvas& canvas, std::function<engine::Vec2(engine::Vec2)> toView, std::function<void()> shown)
        : canvas_(canvas), toView_(std::move(toView)), shown_(std::move(shown)) {}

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
    std::function<engine::Vec2(engine::Vec2)> toView_;
    std::function<void()> shown_;
    std::optional<int> mouseTouch_;  // the touch the held mouse button makes
    std::map<long, int> fingers_;    // the touch each finger on the canvas makes
    int nextTouchId_ = 1;
    engine::AppLifecycle lifecycle_;
};

}  // namespace web
