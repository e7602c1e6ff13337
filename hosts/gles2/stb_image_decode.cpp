#include "hosts/gles2/stb_image_decode.h"

#include <climits>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>

namespace gles2 {

bool decodePng(const std::string& bytes, DecodedImage& image) {
    if (bytes.empty() || bytes.size() > INT_MAX) return false;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()),
                                            &image.width, &image.height, &channels, 4);
    if (!pixels) return false;
    image.rgba.reset(pixels);
    return true;
}

}  // namespace gles2
