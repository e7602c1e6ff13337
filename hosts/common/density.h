// The density a host loads pictures at (engine/texture.h): the smallest of 1x, 2x and
// 3x that has at least as many pixels per design unit as the screen shows on its larger
// axis (1080 x 1920: 1.875 -> 2; 1440 x 3200: 3.125 -> 3; 768 x 1024 and 600 x 800: 1),
// 3 past that. Shared by every host; standard library only.
//
//   engine::TextureCache::instance().setDensity(common::pictureDensity(viewPixels));
#pragma once

#include <algorithm>

#include "engine/geometry.h"
#include "engine/texture.h"
#include "hosts/common/view_fit.h"

namespace common {

// pixels: the view's size on the output, in output pixels (a window's drawable, a
// canvas's pixels, a phone's surface); design: the layout's size in design units (the
// game lays out 768 x 1024; the host picks before the game starts).
inline int pictureDensity(engine::Size pixels, engine::Size design = {768, 1024}) {
    if (design.width <= 0 || design.height <= 0) return 1;
    const float perUnit = std::max(pixels.width / design.width, pixels.height / design.height);
    for (int density = 1; density < engine::kMostDensity; ++density) {
        if (static_cast<float>(density) >= perUnit) return density;
    }
    return engine::kMostDensity;
}

// The density for a view as an output shows it, fitted (common::ViewFit): more pixels on
// a high-density display, a larger window or a canvas of more device pixels.
inline int pictureDensityShown(engine::Size view, engine::Size output) {
    const float scale = ViewFit::of(view, output).scale;
    return pictureDensity({view.width * scale, view.height * scale});
}

}  // namespace common
