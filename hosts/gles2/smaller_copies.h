// Pictures at a density above 1 are drawn smaller than their pixels (a 3x picture on a
// 2.5x screen, a picture scaled down in an animation). Linear filtering alone aliases
// once a picture shows at less than half its pixels, and GLES2 (WebGL 1) has no mipmaps
// for pictures whose sides are not powers of two: so each such picture also comes as
// copies at half its size, a quarter and so on, averaged 2 x 2 by their alpha (no dark
// fringes from transparent pixels), and the renderer draws the copy closest above the
// pixels it shows. A picture larger than the GL context's largest texture (a 3x
// backdrop on an older phone) is drawn from its first copy that fits. 1x pictures get
// none: they draw exactly as they always have. A picture a platform decodes straight
// into a texture gets the same copies made on the GPU (gpu_copies.h).
// Standard library only.
#pragma once

#include <string>
#include <vector>

#include "hosts/gles2/stb_image_decode.h"

namespace gles2 {

// The most copies a picture gets (a 4096-pixel side down to 16).
constexpr int kMostSmallerCopies = 8;

struct CopySize {
    int width = 0, height = 0;
};

// Whether the picture of this file gets copies: one at a density above 1
// (engine/texture.h's NAME@2x.png).
bool getsSmallerCopies(const std::string& file);

// The sizes of a picture's copies: each half of the one before (sides rounded up), down
// to a side of 8 pixels, at most kMostSmallerCopies.
std::vector<CopySize> smallerCopySizes(int width, int height);

// Adds the copies, of the sizes above: each pixel the alpha-weighted mean of a 2 x 2
// block of the one before (the last row or column alone where a side is odd).
void addSmallerCopies(DecodedImage& image);

// A picture file's pixels as a renderer takes them: decoded, with its smaller copies
// when it gets them.
DecodedImage decodePicture(const std::string& file, const std::string& bytes);

}  // namespace gles2
