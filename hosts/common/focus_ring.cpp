#include "hosts/common/focus_ring.h"

namespace common {
namespace {

constexpr float kGap = 4;         // design units between the element and the ring
constexpr float kBright = 6;      // the bright band's width
constexpr float kDark = 3;        // the dark band on each side of it
constexpr engine::Color4B kBrightColour{255, 177, 59, 255};  // the page's orange
constexpr engine::Color4B kDarkColour{20, 18, 74, 255};      // the art's dark blue

engine::DrawItem fill(float x, float y, float width, float height, engine::Color4B colour) {
    engine::DrawItem item;
    item.kind = engine::DrawItem::Kind::Fill;
    item.transform = {1, 0, 0, 1, x, y};
    item.size = {width, height};
    item.color = colour;
    return item;
}

// Four bands of the given width just outside the rectangle.
void addFrame(engine::DrawList& list, const engine::Rect& inner, float width, engine::Color4B colour) {
    float left = inner.minX() - width, bottom = inner.minY() - width;
    float outerWidth = inner.size.width + 2 * width;
    list.add(fill(left, bottom, outerWidth, width, colour));
    list.add(fill(left, inner.maxY(), outerWidth, width, colour));
    list.add(fill(left, inner.minY(), width, inner.size.height, colour));
    list.add(fill(inner.maxX(), inner.minY(), width, inner.size.height, colour));
}

engine::Rect grown(const engine::Rect& r, float by) {
    return {{r.origin.x - by, r.origin.y - by}, {r.size.width + 2 * by, r.size.height + 2 * by}};
}

}  // namespace

void addFocusRing(engine::DrawList& list, const engine::Rect& area) {
    engine::Rect inside = grown(area, kGap);
    addFrame(list, inside, kDark, kDarkColour);
    addFrame(list, grown(inside, kDark), kBright, kBrightColour);
    addFrame(list, grown(inside, kDark + kBright), kDark, kDarkColour);
}

}  // namespace common
