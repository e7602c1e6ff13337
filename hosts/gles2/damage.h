// What changed between two frames, as boxes of pixels: the renderer redraws only
// those, clipped to them, over the picture it kept of the frame before. Plain logic,
// no GL.
//
// Two lists of draw items give the same pixels wherever no item that differs between
// them paints. Items are matched by position when the lists are as long; otherwise
// the common beginning and end are matched and everything between them counts as
// changed. Every changed item's footprint counts, in the old list and the new: its box,
// or, for one that is turned or round, bands of rows that follow its outline.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/draw_list.h"

namespace gles2 {

// Pixels from (left, top) up to but not including (right, bottom); y down.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool empty() const { return right <= left || bottom <= top; }
    long long area() const { return empty() ? 0 : static_cast<long long>(right - left) * (bottom - top); }
    bool overlaps(const PixelBox& other) const {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    PixelBox unite(const PixelBox& other) const;
    PixelBox intersect(const PixelBox& other) const;
    bool operator==(const PixelBox&) const = default;
};

// Where an item may paint: within its box and, when it has one, within a convex
// outline (in pixels, y down, corners in order either way round).
struct Footprint {
    static constexpr size_t kMostCorners = 16;
    PixelBox box;
    std::array<engine::Vec2, kMostCorners> outline{};
    size_t corners = 0;  // 0: the whole box
};

// Boxes that hold every pixel of the footprint: the box itself, or bands of rows (at
// least `bandHeight` pixels high) as wide as the outline is within them.
void appendCover(const Footprint& footprint, std::vector<PixelBox>& boxes, int bandHeight = 32);

// The boxes that the items differing between `before` and `after` paint; each list
// comes with its items' footprints, one per item.
std::vector<PixelBox> changedBoxes(const std::vector<engine::DrawItem>& before, const std::vector<Footprint>& beforePaint,
                                   const std::vector<engine::DrawItem>& after, const std::vector<Footprint>& afterPaint);

// The boxes joined where joining them adds at most `slack` pixels to their areas (each
// box drawn costs a pass of its own, worth that many pixels), then the pair whose
// joining adds the least, until at most `most` are left. Empty boxes are dropped.
// Boxes may still overlap: redrawing a pixel twice gives it the same colour.
std::vector<PixelBox> mergeBoxes(std::vector<PixelBox> boxes, size_t most, long long slack = 0);

}  // namespace gles2
