// PNG decoding with stb_image, kept behind one function so that only one file
// compiles the library. Safe on any thread: the reason for a failure is taken on the
// thread that decoded.
#pragma once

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

// The picture in the bytes; without pixels, and with the decoder's reason, when they
// are not a PNG stb_image can read.
DecodedImage decodePng(const std::string& bytes);

}  // namespace gles2
