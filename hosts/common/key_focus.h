// Playing by keys, for every host: the focus among what the running scene says can be
// pressed (engine/accessibility.h), moved by the keys a host maps to FocusKey, and a
// press of the focused element, which is a touch at its centre, the same touch a
// finger makes there. A host calls update() with the scene's access list after every
// frame; it draws or shows the focus ring itself (focus_ring.h draws one into a draw
// list), and turns presses into touches at the design point it is given.
//
//   focus.update(list);
//   auto outcome = focus.key(FocusKey::Next, /*wrap=*/true);
//   if (outcome.press) tapAtDesignPoint(*outcome.press);
//
// Order: reading order, top to bottom, then left to right (by each element's top
// edge, then its left edge). Tab and Shift+Tab (Next, Previous) go through every
// pressable element that is enabled, in that order; on a cell of a grid the arrows move to the
// neighbouring cell and stop at the edges; elsewhere Up and Left go back, Down and
// Right forward. With nothing focused, Next and the forward arrows take the first
// element, Previous and the backward ones the last. When the focused element goes or
// stops hearing touches (a new scene, a panel over the board), the focus moves to the pressable element
// nearest to where it was, as soon as there is one; until the player presses a key
// there is no focus at all (a player by touch sees no ring).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/accessibility.h"

namespace common {

enum class FocusKey { Next, Previous, Up, Down, Left, Right, Press };

class KeyFocus {
public:
    struct Outcome {
        bool handled = false;               // false: the host may give the key to someone else
        std::optional<engine::Vec2> press;  // a touch at this design point is due
    };

    // Takes the scene's list after a frame: orders it, follows the focused element or
    // moves the focus as above, and queues the announcements not yet taken.
    void update(const engine::AccessList& list);
    // wrap: whether Next past the last element comes back to the first (and Previous
    // the other way); when not, the key is not handled there and the focus stays.
    Outcome key(FocusKey key, bool wrap);
    // The host's own focus moved (a screen reader, a click on an element): follows it;
    // an id that is not listed, or 0, leaves no focus.
    void focus(std::uintptr_t id);
    // The player went back to touch: no focus until the next key.
    void clear();

    // Everything listed, in reading order.
    const std::vector<engine::AccessItem>& items() const { return items_; }
    const engine::AccessItem* focused() const;
    // The announcements made since the last call, oldest first.
    std::vector<std::string> takeAnnouncements();

private:
    const engine::AccessItem* find(std::uintptr_t id) const;
    const engine::AccessItem* nearestPressable(engine::Vec2 to) const;
    const engine::AccessItem* step(const engine::AccessItem* from, int direction, bool wrap) const;
    const engine::AccessItem* neighbourCell(const engine::AccessItem& from, int rows, int columns) const;
    Outcome moveTo(const engine::AccessItem* item);

    std::vector<engine::AccessItem> items_;
    std::uintptr_t focused_ = 0;
    bool wanted_ = false;        // the player plays by keys: the focus comes back when it can
    engine::Vec2 lastCentre_;    // where the focused element was last seen
    std::uint64_t lastHeard_ = 0;
    std::vector<std::string> heard_;
};

// What a screen reader would say of an element: "Two players, button",
// "Music, switch, on", "top left, X, cell", or a text's own words.
std::string spokenText(const engine::AccessItem& item);

}  // namespace common
