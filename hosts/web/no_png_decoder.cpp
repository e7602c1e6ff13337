// The page decodes every picture itself (hosts/web/resource_stream.h), so the browser
// build carries no PNG decoder of its own: this definition stands in for the renderer's
// stb_image one, whose object in the renderer's library is then never linked (about a
// tenth of the WebAssembly). A picture the renderer would decode from its bytes
// anyway is one it cannot have.
#include "hosts/gles2/stb_image_decode.h"

namespace gles2 {

DecodedImage decodePng(const std::string&) {
    DecodedImage image;
    image.problem = "the page decodes the pictures";
    return image;
}

}  // namespace gles2
