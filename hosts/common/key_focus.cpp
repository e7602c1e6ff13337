/*
 * Keeps a key-driven focus over a scene's accessible elements and turns keys into moves of it or
 * into a press at its centre. update() replaces the items after a frame and repairs the focus;
 * key() and focus() then work on those items. The focus is held as an id, because pointers into
 * the items do not survive the next update(). The centre last seen outlives its element, so that a
 * lost focus can return close by. Announcements wait in a queue until takeAnnouncements() empties
 * it.
 */
#include "hosts/common/key_focus.h"

#include <algorithm>
#include <limits>

namespace common {
namespace {

using engine::AccessItem;
using engine::AccessRole;

bool pressable(const AccessItem& item) { return engine::isPressable(item.what.role) && item.enabled; }

// Top to bottom (design y grows upward), then left to right.
bool readsBefore(const AccessItem& a, const AccessItem& b) {
    // Tops are compared exactly: a tolerance would break the strict ordering that the sort relies
    // on.
    if (a.area.maxY() != b.area.maxY()) return a.area.maxY() > b.area.maxY();
    return a.area.minX() < b.area.minX();
}

// The square orders distances just as the root would: 3 across and 4 up gives 25.
float distanceSquared(engine::Vec2 a, engine::Vec2 b) {
    engine::Vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

}  // namespace

void KeyFocus::update(const engine::AccessList& list) {
    items_ = list.items();
    // Stable, so that elements with the same top and left edge keep the order the scene listed
    // them in.
    std::stable_sort(items_.begin(), items_.end(), readsBefore);

    std::vector<engine::Announcement> fresh;
    for (const engine::Announcement& said : list.announcements()) {
        // A list may repeat what an earlier one held: with 5 heard last, serials 4, 5 and 6 yield
        // only 6.
        if (said.serial > lastHeard_) fresh.push_back(said);
    }
    std::sort(fresh.begin(), fresh.end(), [](const auto& a, const auto& b) { return a.serial < b.serial; });
    for (const auto& said : fresh) heard_.push_back(said.text);
    if (!fresh.empty()) lastHeard_ = fresh.back().serial;

    // An element that stays pressable keeps the focus even if it moved; its centre is refreshed
    // for the day it goes.
    if (const AccessItem* still = find(focused_); still && pressable(*still)) {
        lastCentre_ = still->centre();
        return;
    }
    // wanted_ stays set when nothing is pressable now, so a later update() can still bring the
    // focus back.
    focused_ = 0;
    if (!wanted_) return;
    if (const AccessItem* nearest = nearestPressable(lastCentre_)) {
        focused_ = nearest->id;
        lastCentre_ = nearest->centre();
    }
}

KeyFocus::Outcome KeyFocus::key(FocusKey key, bool wrap) {
    const AccessItem* current = find(focused_);
    if (key == FocusKey::Press) {
        if (!current) return {};
        return {.handled = true, .press = current->centre()};
    }
    bool onCell = current && current->what.role == AccessRole::Cell;
    // Next and Previous leave the grid logic aside, so they can carry the focus out of a grid.
    if (onCell && key != FocusKey::Next && key != FocusKey::Previous) {
        int rows = key == FocusKey::Up ? -1 : key == FocusKey::Down ? 1 : 0;
        int columns = key == FocusKey::Left ? -1 : key == FocusKey::Right ? 1 : 0;
        const AccessItem* neighbour = neighbourCell(*current, rows, columns);
        return neighbour ? moveTo(neighbour) : Outcome{.handled = true, .press = {}};  // at the edge: stays
    }
    bool forward = key == FocusKey::Next || key == FocusKey::Down || key == FocusKey::Right;
    const AccessItem* next = step(current, forward ? 1 : -1, wrap);
    return next ? moveTo(next) : Outcome{};
}

KeyFocus::Outcome KeyFocus::moveTo(const AccessItem* item) {
    focused_ = item->id;
    wanted_ = true;
    lastCentre_ = item->centre();
    return {.handled = true, .press = {}};
}

void KeyFocus::focus(std::uintptr_t id) {
    const AccessItem* item = find(id);
    if (item && pressable(*item)) {
        moveTo(item);
    } else {
        clear();
    }
}

void KeyFocus::clear() {
    focused_ = 0;
    wanted_ = false;
}

const AccessItem* KeyFocus::focused() const { return find(focused_); }

std::vector<std::string> KeyFocus::takeAnnouncements() {
    std::vector<std::string> out;
    out.swap(heard_);
    return out;
}

const AccessItem* KeyFocus::find(std::uintptr_t id) const {
    if (id == 0) return nullptr;
    auto found = std::find_if(items_.begin(), items_.end(), [id](const AccessItem& item) { return item.id == id; });
    return found == items_.end() ? nullptr : &*found;
}

const AccessItem* KeyFocus::nearestPressable(engine::Vec2 to) const {
    const AccessItem* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const AccessItem& item : items_) {
        float distance = distanceSquared(item.centre(), to);
        // Strictly less: of two equally near elements the earlier in reading order wins.
        if (pressable(item) && distance < bestDistance) {
            best = &item;
            bestDistance = distance;
        }
    }
    return best;
}

// The pressable element after (direction 1) or before (-1) the given one in reading
// order; from none, the first or the last.
const AccessItem* KeyFocus::step(const AccessItem* from, int direction, bool wrap) const {
    auto count = static_cast<std::ptrdiff_t>(items_.size());
    if (count == 0) return nullptr;
    // With nothing focused the start lies one outside the list, so the first move lands on index 0
    // or count - 1.
    std::ptrdiff_t at = from ? from - items_.data() : (direction > 0 ? -1 : count);
    // At most count moves: when wrapping, the last one tried is the starting element itself, so a
    // lone pressable element keeps the focus and the key counts as handled.
    for (std::ptrdiff_t tried = 0; tried < count; ++tried) {
        at += direction;
        if (at < 0 || at >= count) {
            if (!wrap || !from) return nullptr;
            at = at < 0 ? count - 1 : 0;
        }
        if (pressable(items_[static_cast<size_t>(at)])) return &items_[static_cast<size_t>(at)];
    }
    return nullptr;
}

const AccessItem* KeyFocus::neighbourCell(const AccessItem& from, int rows, int columns) const {
    // Rows count downwards: Up from row 2 looks for row 1. A disabled neighbour is treated like an
    // edge.
    int row = from.what.row + rows, column = from.what.column + columns;
    auto found = std::find_if(items_.begin(), items_.end(), [&](const AccessItem& item) {
        return item.what.role == AccessRole::Cell && item.enabled && item.what.row == row && item.what.column == column;
    });
    return found == items_.end() ? nullptr : &*found;
}

std::string spokenText(const engine::AccessItem& item) {
    const engine::Accessible& what = item.what;
    switch (what.role) {
        case AccessRole::Button: return what.label + ", button";
        case AccessRole::Switch: return what.label + ", switch, " + (what.on ? "on" : "off");
        case AccessRole::Cell: return what.label + ", cell";
        default: return what.label;
    }
}

}  // namespace common
