#include "hosts/gles2/stb_image_decode.h"

#include <climits>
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

}  // namespace

DecodedImage decodePng(const std::string& bytes) {
    DecodedImage image;
    if (bytes.empty()) {
        image.problem = "empty file";
        return image;
    }
    if (bytes.size() > INT_MAX) {
        image.problem = "file too large";
        return image;
    }
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                            &image.width, &image.height, &channels, 4);
    if (!pixels) {
        // stb_image keeps its reason per thread: this is the one of this decode.
        const char* reason = stbi_failure_reason();
        image.problem = reason ? reason : "not a PNG stb_image can read";
        image.width = image.height = 0;
        return image;
    }
    image.rgba.reset(pixels);
    image.opaque = everyPixelOpaque(pixels, image.width, image.height);
    return image;
}

}  // namespace gles2
