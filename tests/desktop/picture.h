// Pictures for the desktop tests: PNG files and SDL surfaces read as RGBA pixels,
// and the test of "this picture shows that asset here" that the screenshot checks use.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace desktop_test {

struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};

class Picture {
public:
    static std::optional<Picture> load(const std::string& pngFile);
    static Picture of(SDL_Surface* surface);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgba at(int x, int y) const;
    // The largest difference of r, g or b from the colour.
    int distance(int x, int y, Rgba colour) const;
    // Whether no pixel is brighter than the limit in any channel.
    bool allDarkerThan(int limit) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<std::uint32_t> pixels_;  // SDL_PIXELFORMAT_RGBA32
};

// Where an asset picture is shown on a screenshot: its centre in pixels and the
// screen pixels one texel covers across and down.
struct Placement {
    double centreX = 0, centreY = 0;
    double pixelsPerTexelX = 1, pixelsPerTexelY = 1;
};

// The share (0 to 1) of the screen pixels over the asset's opaque inside whose colour
// lies within the colours of the texels around the one they show (give or take the
// tolerance): near 1 where the asset is shown unhidden, low where it is not.
double shownShare(const Picture& shot, const Picture& asset, const Placement& placement, int tolerance = 24);

// The best share among asset files shown at a point of the 768 x 1024 layout (origin
// bottom left) on a window screenshot of any size, the layout stretched to fill it;
// 0 when a file cannot be read.
double bestShownInLayout(const std::string& shotFile, const std::vector<std::string>& assetFiles, double x, double y);

}  // namespace desktop_test
