/*
 * Reads pictures into one common pixel layout and measures how much of an asset can be seen at a
 * given place in a screenshot. Files pass through SDL surfaces into an array of four-byte pixels,
 * and all later reading goes through the bounds-checked at. The score walks the screen pixels an
 * asset should cover, maps each back to a texel and compares colours only where the asset is
 * opaque. On top of that, a layout point is scaled to the screenshot's size and the best score
 * among several candidate files is kept.
 */
#include "picture.h"

#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>

namespace desktop_test {

std::optional<Picture> Picture::load(const std::string& pngFile) {
    SDL_Surface* surface = IMG_Load(pngFile.c_str());
    if (!surface) return std::nullopt;
    Picture picture = of(surface);
    SDL_FreeSurface(surface);
    return picture;
}

// Copies the pixels, so the caller keeps the surface and still has to free it. If the conversion
// fails, the picture comes back unfilled.
Picture Picture::of(SDL_Surface* surface) {
    Picture picture;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return picture;
    picture.width_ = rgba->w;
    picture.height_ = rgba->h;
    picture.pixels_.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
    for (int y = 0; y < rgba->h; ++y) {
        // Rows may be padded, so the step is the pitch in bytes, not the width, and each row is
        // copied separately.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch;
        std::copy_n(reinterpret_cast<const std::uint32_t*>(row), rgba->w, &picture.pixels_[static_cast<size_t>(y * rgba->w)]);
    }
    SDL_FreeSurface(rgba);
    return picture;
}

Rgba Picture::at(int x, int y) const {
    // Outside the picture the answer is a default colour, so neighbours past an edge may be asked
    // for.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    std::uint32_t p = pixels_[static_cast<size_t>(y * width_ + x)];
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&p);  // RGBA32 is r, g, b, a in memory
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

// The largest difference in one channel, alpha ignored: (10, 20, 30) against (12, 15, 30) gives 5.
int Picture::distance(int x, int y, Rgba colour) const {
    Rgba p = at(x, y);
    return std::max({std::abs(p.r - colour.r), std::abs(p.g - colour.g), std::abs(p.b - colour.b)});
}

// A channel equal to the limit still passes, and a picture without pixels passes as well.
bool Picture::allDarkerThan(int limit) const {
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            Rgba p = at(x, y);
            if (p.r > limit || p.g > limit || p.b > limit) return false;
        }
    }
    return true;
}

namespace {

// The per-channel range of the 3 x 3 texels around one, if all of them are opaque.
bool opaqueRange(const Picture& asset, int tx, int ty, Rgba& low, Rgba& high) {
    // Low starts at the top and high at the bottom, so the first texel replaces both. After a
    // false return they may be half filled and must not be used.
    low = {255, 255, 255, 255};
    high = {0, 0, 0, 0};
    for (int y = ty - 1; y <= ty + 1; ++y) {
        for (int x = tx - 1; x <= tx + 1; ++x) {
            Rgba t = asset.at(x, y);
            if (t.a < 240) return false;
            low = {std::min(low.r, t.r), std::min(low.g, t.g), std::min(low.b, t.b), 255};
            high = {std::max(high.r, t.r), std::max(high.g, t.g), std::max(high.b, t.b), 255};
        }
    }
    return true;
}

bool within(int value, int low, int high, int tolerance) { return value >= low - tolerance && value <= high + tolerance; }

}  // namespace

// With a 100-texel-wide asset centred at x 200 and 0.5 pixels per texel, left is 175 and the loop
// covers pixels 175 to 224.
double shownShare(const Picture& shot, const Picture& asset, const Placement& placement, int tolerance) {
    double left = placement.centreX - asset.width() * placement.pixelsPerTexelX / 2;
    double top = placement.centreY - asset.height() * placement.pixelsPerTexelY / 2;
    int considered = 0, matched = 0;
    for (int py = static_cast<int>(top); py < static_cast<int>(top + asset.height() * placement.pixelsPerTexelY); ++py) {
        for (int px = static_cast<int>(left); px < static_cast<int>(left + asset.width() * placement.pixelsPerTexelX); ++px) {
            // Adding 0.5 samples at the pixel's centre: in that example pixel 175 falls on texel
            // 1, and pixel 224 on texel 99.
            int tx = static_cast<int>((px + 0.5 - left) / placement.pixelsPerTexelX);
            int ty = static_cast<int>((py + 0.5 - top) / placement.pixelsPerTexelY);
            Rgba low, high;
            // Where the asset is not opaque the background shows through, so such pixels count
            // neither for nor against it.
            if (!opaqueRange(asset, tx, ty, low, high)) continue;
            ++considered;
            Rgba p = shot.at(px, py);
            if (within(p.r, low.r, high.r, tolerance) && within(p.g, low.g, high.g, tolerance) &&
                within(p.b, low.b, high.b, tolerance)) {
                ++matched;
            }
        }
    }
    // With no opaque spot to compare, the share is 0 instead of a division by zero.
    return considered == 0 ? 0 : static_cast<double>(matched) / considered;
}

// An unreadable screenshot gives 0 and an unreadable asset is passed over, so 0 can also mean that
// nothing was loaded.
double bestShownInLayout(const std::string& shotFile, const std::vector<std::string>& assetFiles, double x, double y) {
    auto shot = Picture::load(shotFile);
    if (!shot) return 0;
    double sx = shot->width() / 768.0, sy = shot->height() / 1024.0;
    double best = 0;
    for (const std::string& file : assetFiles) {
        // Layout y runs upwards and picture y downwards, hence the flip: in a 384 by 512 shot,
        // layout (100, 924) becomes pixel (50, 50).
        if (auto asset = Picture::load(file)) best = std::max(best, shownShare(*shot, *asset, {x * sx, (1024 - y) * sy, sx, sy}));
    }
    return best;
}

}  // namespace desktop_test
