// How the view (the phone-shaped screen the game sees, in view pixels) sits in an
// output of any size (a window, a canvas, a phone's surface): one uniform scale,
// centred, bars on the long side. Shared by every host; standard library only.
#pragma once

#include <algorithm>

#include "engine/geometry.h"

namespace common {

struct ViewFit {
    float scale = 1;      // output pixels per view pixel
    engine::Vec2 offset;  // where the view's top left corner lies in the output (origin top left)

    static ViewFit of(engine::Size view, engine::Size output) {
        if (view.width <= 0 || view.height <= 0) return {};
        float scale = std::min(output.width / view.width, output.height / view.height);
        return {scale, {(output.width - view.width * scale) / 2, (output.height - view.height * scale) / 2}};
    }
    engine::Vec2 toOutput(engine::Vec2 view) const { return offset + view * scale; }
    engine::Vec2 toView(engine::Vec2 output) const { return (output - offset) * (1 / scale); }
};

}  // namespace common
