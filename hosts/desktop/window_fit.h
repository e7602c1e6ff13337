// How the view (the phone-shaped screen the game sees, in view pixels) sits in a
// window of any size: one uniform scale, centred, black bars on the long side.
#pragma once

#include <algorithm>

#include "engine/geometry.h"

namespace desktop {

struct WindowFit {
    float scale = 1;     // window pixels per view pixel
    engine::Vec2 offset;  // where the view's top left corner lies in the window

    static WindowFit of(engine::Size view, engine::Size window) {
        if (view.width <= 0 || view.height <= 0) return {};
        float scale = std::min(window.width / view.width, window.height / view.height);
        return {scale, {(window.width - view.width * scale) / 2, (window.height - view.height * scale) / 2}};
    }
    engine::Vec2 toWindow(engine::Vec2 view) const { return offset + view * scale; }
    engine::Vec2 toView(engine::Vec2 window) const { return (window - offset) * (1 / scale); }
};

}  // namespace desktop
