#include "engine/accessibility.h"

#include <optional>

#include "engine/event.h"
#include "engine/node.h"

namespace engine {
namespace {

std::uint64_t announcementSerial = 0;

bool collapses(const Affine& t) { return t.a * t.d - t.b * t.c == 0; }

bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Whether the node has touch listeners and all of them are paused: what it holds
// is deaf until they resume. A node without any leaves it to its parent.
std::optional<bool> hearsTouches(const Node& node) {
    std::optional<bool> hears;
    for (const auto& listener : node.eventListeners()) {
        if (dynamic_cast<const EventListenerTouchOneByOne*>(listener.get())) hears = hears.value_or(false) || !listener->isPaused();
    }
    return hears;
}

// `seen`: whether every ancestor is shown and not collapsed; `heard`: whether a touch
// reaches the subtree. Announcements are gathered from hidden nodes too: what was
// said stays said.
void collect(const Node& node, const Affine& parentToWorld, bool seen, bool heard, AccessList& list) {
    for (const Announcement& said : node.announcements()) list.addAnnouncement(said);
    heard = hearsTouches(node).value_or(heard);
    Affine toWorld;
    seen = seen && node.isVisible();
    if (seen) {
        toWorld = parentToWorld * node.nodeToParentTransform();
        seen = !collapses(toWorld);
    }
    const Accessible* what = seen && node.opacity() > 0 ? node.accessible() : nullptr;
    if (what && what->role != AccessRole::None) {
        list.add({reinterpret_cast<std::uintptr_t>(&node), *what, transformRect(toWorld, {{0, 0}, node.contentSize()}),
                  heard});
    }
    for (const auto& child : node.children()) collect(*child, toWorld, seen, heard, list);
}

}  // namespace

namespace access_detail {
std::uint64_t nextAnnouncementSerial() { return ++announcementSerial; }
}  // namespace access_detail

void AccessList::clear() {
    items_.clear();
    announcements_.clear();
}

void AccessList::add(AccessItem item) {
    if (item.area.size.width <= 0 || item.area.size.height <= 0) return;
    if (screen_ && !overlaps(item.area, *screen_)) return;
    if (item.what.role == AccessRole::Overlay) {
        coverAll();
        return;
    }
    items_.push_back(std::move(item));
}

void collectAccessList(const Node& root, AccessList& list) { collect(root, Affine{}, true, true, list); }

}  // namespace engine
