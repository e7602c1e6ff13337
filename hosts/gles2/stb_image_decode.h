// PNG decoding with stb_image, kept behind one function so that only one file
// compiles the library.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>

namespace gles2 {

struct DecodedImage {
    struct Free {
        void operator()(unsigned char* pixels) const { std::free(pixels); }
    };
    std::unique_ptr<unsigned char[], Free> rgba;  // width x height RGBA, rows top first, straight alpha
    int width = 0, height = 0;
};

// False when the bytes are not a PNG stb_image can read.
bool decodePng(const std::string& bytes, DecodedImage& image);

}  // namespace gles2
