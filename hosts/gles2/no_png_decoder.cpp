// decodePng() for a build whose platform decodes every picture itself (a browser, whose
// pictures come from a Pictures::Source): stb_image is left out of it, and a PNG handed
// to the renderer's own decoder is refused, with that reason.
#include "hosts/gles2/stb_image_decode.h"

namespace gles2 {

DecodedImage decodePng(const std::string& bytes) {
    DecodedImage image;
    if (checkPng(bytes, image.width, image.height, image.problem)) {
        image.problem = "this build decodes no pictures itself: its platform does";
    }
    image.width = image.height = 0;
    return image;
}

}  // namespace gles2
