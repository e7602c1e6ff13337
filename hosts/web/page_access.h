// The running scene's access list mirrored on the page: over the canvas, one real
// element for each thing the scene lists, in reading order (a button, a switch with
// its state, a cell, a piece of text), at the place it shows on the canvas, so that a
// screen reader reads the game and a keyboard moves through it; a polite live region
// says the game's announcements. The elements take no pointer events: the mouse and
// touches still go to the canvas. The page's focus follows the keys' focus (and the
// keys' focus follows the page's, when a screen reader moves it); the focused element
// shows a ring.
//
// Elements: <div id="access"> after the canvas, children in reading order:
// <button> (a cell too; a switch has role "switch" and aria-checked), and <div
// class="text"> holding a <span> of text; aria-disabled on what cannot be pressed now. The live
// region is <div id="access-live" role="status">.
#pragma once

#include <vector>

#include "engine/accessibility.h"
#include "engine/geometry.h"

namespace web {

class Input;

class PageAccess {
public:
    explicit PageAccess(Input& input) : input_(input) {}

    // Makes the layer and the live region; hides the bare canvas from screen readers.
    void install();
    // After every frame and every move of the focus, once the keys' focus has the
    // scene's list: the elements, the page's focus and the live region. `canvasPixels`
    // is the canvas buffer's size, `toCanvas` maps a design point to buffer pixels.
    template <class ToCanvas>
    void update(engine::Size canvasPixels, ToCanvas toCanvas) {
        std::vector<Box> boxes;
        for (const engine::AccessItem& item : listed()) boxes.push_back(boxOf(item, canvasPixels, toCanvas));
        sync(boxes);
    }

private:
    struct Box {
        float left, top, width, height;  // shares of the canvas, from its top left corner
        bool operator==(const Box&) const = default;
    };
    template <class ToCanvas>
    static Box boxOf(const engine::AccessItem& item, engine::Size canvas, ToCanvas toCanvas);
    const std::vector<engine::AccessItem>& listed() const;
    void sync(const std::vector<Box>& boxes);

    Input& input_;
    std::vector<engine::AccessItem> shownItems_;
    std::vector<Box> shownBoxes_;
    std::uintptr_t shownFocus_ = 0;
    bool installed_ = false;
};

template <class ToCanvas>
PageAccess::Box PageAccess::boxOf(const engine::AccessItem& item, engine::Size canvas, ToCanvas toCanvas) {
    engine::Vec2 topLeft = toCanvas(engine::Vec2{item.area.minX(), item.area.maxY()});
    engine::Vec2 bottomRight = toCanvas(engine::Vec2{item.area.maxX(), item.area.minY()});
    return {topLeft.x / canvas.width, topLeft.y / canvas.height, (bottomRight.x - topLeft.x) / canvas.width,
            (bottomRight.y - topLeft.y) / canvas.height};
}

}  // namespace web
