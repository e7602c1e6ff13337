// Accessibility as data, like the draw list: a node may say what it is to a player who
// cannot see the screen or who plays by keys (a button, a switch and its state, a
// cell of a grid with its row and column, a piece of text) and what it is called; and
// any node may announce what just happened. A host reads the running scene's access
// list once a frame, as it reads its draw list, and turns it into its own focus ring,
// keys and screen-reader elements; the game never learns which.
//
//   button->setAccessible({.role = AccessRole::Button, .label = "Two players"});
//   cell->setAccessible({.role = AccessRole::Cell, .label = "top left, X", .row = 1, .column = 1});
//   layer->announce("X in the top left. O to move.");
//
// What is listed is what can be seen (and what can be pressed is marked enabled while
// its layer hears touches): a node hidden, collapsed to nothing, fully
// transparent or wholly off the screen is left out (its children are still visited,
// but a hidden or collapsed node hides its whole subtree). An overlay that is shown
// (a veil over the scene, a dialog's backdrop) takes everything listed before it out
// of reach, so a modal panel is all that remains.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Node;

enum class AccessRole : std::uint8_t {
    None,     // nothing to say (the default)
    Text,     // read, not pressed: a title, a score, whose turn it is
    Button,   // pressed
    Switch,   // pressed to turn on or off; `on` is its state
    Cell,     // a cell of a grid, pressed; `row` and `column` from 1, top left first
    Overlay,  // says nothing itself; what lies under it is out of reach while it shows
};

struct Accessible {
    AccessRole role = AccessRole::None;
    std::string label;
    bool on = false;  // Switch
    int row = 0;      // Cell
    int column = 0;   // Cell
    bool operator==(const Accessible&) const = default;
};

// Whether a player can press what has the role (rather than only read it).
constexpr bool isPressable(AccessRole role) {
    return role == AccessRole::Button || role == AccessRole::Switch || role == AccessRole::Cell;
}

struct AccessItem {
    std::uintptr_t id = 0;  // the node's identity while the scene runs
    Accessible what;
    Rect area;  // design space: the node's box on screen
    // Whether a touch on it is heard now: false while the touch listeners of the
    // nearest node above it that has any (its layer) are paused.
    bool enabled = true;
    Vec2 centre() const { return {area.origin.x + area.size.width / 2, area.origin.y + area.size.height / 2}; }
    bool operator==(const AccessItem&) const = default;
};

// Something the game says once; serials grow with every announcement of the run.
struct Announcement {
    std::uint64_t serial = 0;
    std::string text;
    bool operator==(const Announcement&) const = default;
};

class AccessList {
public:
    void clear();
    // The design area on screen; items wholly outside it are dropped. None by default.
    void setScreen(Rect area) { screen_ = area; }
    void add(AccessItem item);
    // Everything added so far is under a shown overlay: out of reach.
    void coverAll() { items_.clear(); }
    void addAnnouncement(const Announcement& said) { announcements_.push_back(said); }

    // In drawing order, bottom first.
    const std::vector<AccessItem>& items() const { return items_; }
    // Those the scene still keeps, oldest first.
    const std::vector<Announcement>& announcements() const { return announcements_; }

private:
    std::vector<AccessItem> items_;
    std::vector<Announcement> announcements_;
    std::optional<Rect> screen_;
};

// What a node keeps of its own announcements: the newest few (a host reads them every
// frame, so it never misses one; only a scene saying more than this in one frame could).
inline constexpr std::size_t kKeptAnnouncements = 8;

// Appends a node's subtree: its accessible nodes as far as they can be seen, and the
// announcements of every node in it.
void collectAccessList(const Node& root, AccessList& list);

namespace access_detail {
std::uint64_t nextAnnouncementSerial();
}

}  // namespace engine
