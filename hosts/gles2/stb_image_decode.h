// PNG decoding with stb_image, kept behind one function so that only one file
// compiles the library (a browser's build, which decodes no picture itself, has none:
// no_png_decoder.cpp); the check of a PNG's header and chunks before it, in
// png_check.cpp. Safe on any thread: the reason for a failure is taken on the thread
// that decoded.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace gles2 {

struct DecodedImage {
    struct Free {
        void operator()(unsigned char* pixels) const { std::free(pixels); }
    };
    std::unique_ptr<unsigned char[], Free> rgba;  // width x height RGBA, rows top first, straight alpha
    int width = 0, height = 0;
    bool opaque = false;  // every pixel's alpha is 255: it can be drawn without blending
    // How far from the picture's centre a pixel that shows anything reaches, in pixels
    // (filtering's spill included): however it turns, it paints nowhere farther.
    float reach = 0;
    std::string problem;  // why there are no pixels, when there are none
    // The picture at half its size, a quarter, ... (smaller_copies.h), for drawing it much
    // smaller than its pixels without aliasing; none for most pictures.
    struct Copy {
        std::vector<unsigned char> rgba;  // as `rgba`
        int width = 0, height = 0;
    };
    std::vector<Copy> smaller;
};

// The most pixels one picture may have: far above the game's largest (768 x 1024 at
// 1x, 2304 x 3072 at 3x), and a bound on what a few bytes declaring a huge picture
// make the decoder allocate.
constexpr std::uint64_t kMaxPicturePixels = std::uint64_t{4096} * 4096;

// The width and height a PNG's header declares, once its chunks are checked as far as
// its first image data. False, with the reason, when the bytes are no PNG, when the
// picture has no pixels or more than kMaxPicturePixels, when a chunk declares more bytes
// than the file holds (stb_image would allocate them first), or when its first image
// data chunk is empty (stb_image cannot take that without undefined behaviour).
bool checkPng(const std::string& bytes, int& width, int& height, std::string& problem);

// The picture in the bytes; without pixels, and with the reason, when checkPng refuses
// them or they are not a PNG stb_image can read.
DecodedImage decodePng(const std::string& bytes);

}  // namespace gles2
