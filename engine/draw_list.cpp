#include "engine/draw_list.h"

#include "engine/node.h"

namespace engine {
namespace {

// A transform that flattens everything onto a line or a point (a zero scale).
bool collapses(const Affine& t) { return t.a * t.d - t.b * t.c == 0; }

bool overlaps(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// The design area an item may paint. A text's glyphs are laid out by the host and may
// reach a little past its measured box, so it gets a margin of one line height.
Rect paintedArea(const DrawItem& item) {
    Rect box = transformRect(item.transform, {{0, 0}, item.size});
    if (item.kind != DrawItem::Kind::Text) return box;
    float margin = box.size.height;
    return {{box.origin.x - margin, box.origin.y - margin}, {box.size.width + 2 * margin, box.size.height + 2 * margin}};
}

void collect(const Node& node, const Affine& parentToWorld, DrawList& list) {
    if (!node.isVisible()) return;
    Affine toWorld = parentToWorld * node.nodeToParentTransform();
    if (collapses(toWorld)) return;  // nor can anything under it show
    node.draw(list, toWorld);
    for (const auto& child : node.children()) collect(*child, toWorld, list);
}

}  // namespace

bool canBeSeen(const DrawItem& item, const std::optional<Rect>& screen) {
    if (item.color.a == 0 || collapses(item.transform)) return false;
    if (item.kind == DrawItem::Kind::Image && (item.size.width <= 0 || item.size.height <= 0)) return false;
    return !screen || overlaps(paintedArea(item), *screen);
}

void collectDrawList(const Node& root, DrawList& list) { collect(root, Affine{}, list); }

}  // namespace engine
