/*
 * Builds the chain of reduced pictures that a decoded image carries with it. The file name alone
 * decides whether a picture gets one; the sizes are then worked out first, and each level is
 * averaged from the level before, not from the full picture. Everything works on the pixels in
 * memory and touches no GL state.
 */
#include "hosts/gles2/smaller_copies.h"

#include <algorithm>
#include <cstddef>

#include "engine/texture.h"

namespace gles2 {
namespace {

constexpr int kSmallestSide = 8;

// The picture at half its size: each pixel the alpha-weighted mean of a 2 x 2 block
// (the last row or column alone where a side is odd), rounded to the nearest.
DecodedImage::Copy halved(const unsigned char* rgba, int width, int height) {
    DecodedImage::Copy half;
    half.width = (width + 1) / 2;
    half.height = (height + 1) / 2;
    half.rgba.resize(static_cast<size_t>(half.width) * static_cast<size_t>(half.height) * 4);
    auto offset = [](int x, int y, int rowPixels) {
        return (static_cast<size_t>(y) * static_cast<size_t>(rowPixels) + static_cast<size_t>(x)) * 4;
    };
    for (int y = 0; y < half.height; ++y) {
        for (int x = 0; x < half.width; ++x) {
            unsigned weights = 0, count = 0, colour[3] = {0, 0, 0};
            for (int sy = 2 * y; sy < std::min(2 * y + 2, height); ++sy) {
                for (int sx = 2 * x; sx < std::min(2 * x + 2, width); ++sx) {
                    const unsigned char* pixel = rgba + offset(sx, sy, width);
                    // Weighting by alpha keeps clear pixels from darkening an edge: a 200 at alpha
                    // 255 beside a clear 0 gives 51000 / 255 = 200, not 100. The sums stay below 4
                    // * 255 * 255, well within unsigned.
                    for (int c = 0; c < 3; ++c) colour[c] += pixel[c] * unsigned{pixel[3]};
                    weights += pixel[3];
                    ++count;
                }
            }
            unsigned char* out = half.rgba.data() + offset(x, y, half.width);
            // A wholly clear block has no weight to divide by, so it becomes black.
            for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(weights ? (colour[c] + weights / 2) / weights : 0);
            // Alpha is divided by the pixels really read (4, 2 or 1), so odd edges don't fade.
            out[3] = static_cast<unsigned char>((weights + count / 2) / count);
        }
    }
    return half;
}

}  // namespace

bool getsSmallerCopies(const std::string& file) { return engine::densityOf(file).second > 1; }

std::vector<CopySize> smallerCopySizes(int width, int height) {
    std::vector<CopySize> sizes;
    // Tested before halving, so no side falls below 8: 100 x 40 gives 50 x 20 and 25 x 10, then
    // stops.
    while (sizes.size() < kMostSmallerCopies && std::min(width, height) >= 2 * kSmallestSide) {
        width = (width + 1) / 2;
        height = (height + 1) / 2;
        sizes.push_back({width, height});
    }
    return sizes;
}

void addSmallerCopies(DecodedImage& image) {
    if (!image.rgba) return;
    const unsigned char* rgba = image.rgba.get();
    int width = image.width, height = image.height;
    const std::vector<CopySize> sizes = smallerCopySizes(width, height);
    image.smaller.reserve(sizes.size());
    // Only the number of sizes is used here; halved() rounds the sides itself, so both must round
    // alike.
    for (size_t i = 0; i < sizes.size(); ++i) {
        image.smaller.push_back(halved(rgba, width, height));
        const DecodedImage::Copy& copy = image.smaller.back();
        rgba = copy.rgba.data();
        width = copy.width;
        height = copy.height;
    }
}

DecodedImage decodePicture(const std::string& file, const std::string& bytes) {
    DecodedImage image = decodePng(bytes);
    if (getsSmallerCopies(file)) addSmallerCopies(image);
    return image;
}

}  // namespace gles2
