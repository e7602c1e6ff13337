// The focus ring as part of the picture: fills added to a frame's draw list around an
// element's box, so that any renderer draws it with the rest (a dark band outside a
// bright one, seen on light and dark art alike).
#pragma once

#include "engine/draw_list.h"
#include "engine/geometry.h"

namespace common {

// Appends the ring around the design area (a little outside it) on top of the frame.
void addFocusRing(engine::DrawList& list, const engine::Rect& area);

}  // namespace common
