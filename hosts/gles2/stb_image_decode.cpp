#include "hosts/gles2/stb_image_decode.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

namespace gles2 {
namespace {

bool everyPixelOpaque(const unsigned char* rgba, int width, int height) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    for (size_t i = 0; i < pixels; ++i) {
        if (rgba[i * 4 + 3] != 255) return false;
    }
    return true;
}

// The farthest corner of a shown pixel from the centre, plus a pixel for the linear
// filter's spill; each row's farthest shown pixels are its first and last ones.
float reachOf(const unsigned char* rgba, int width, int height) {
    const double cx = width / 2.0, cy = height / 2.0;
    double farthest = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        int first = 0, last = width - 1;
        while (first < width && row[first * 4 + 3] == 0) ++first;
        if (first == width) continue;
        while (row[last * 4 + 3] == 0) --last;
        double dy = std::max(std::abs(y - cy), std::abs(y + 1 - cy));
        double dx = std::max(std::abs(first - cx), std::abs(last + 1 - cx));
        farthest = std::max(farthest, dx * dx + dy * dy);
    }
    return static_cast<float>(std::sqrt(farthest) + 1);
}

}  // namespace

DecodedImage decodePng(const std::string& bytes) {
    DecodedImage image;
    if (!checkPng(bytes, image.width, image.height, image.problem)) return image;
    int channels = 0;
    stbi__g_failure_reason = nullptr;  // not a reason left from another picture on this thread
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                            &image.width, &image.height, &channels, 4);
    if (!pixels) {
        // stb_image keeps its reason per thread: this is the one of this decode. Some of
        // its failures give none, or an empty one.
        const char* reason = stbi_failure_reason();
        image.problem = reason && *reason ? reason : "not a PNG stb_image can read";
        image.width = image.height = 0;
        return image;
    }
    image.rgba.reset(pixels);
    image.opaque = everyPixelOpaque(pixels, image.width, image.height);
    image.reach = reachOf(pixels, image.width, image.height);
    return image;
}

}  // namespace gles2
