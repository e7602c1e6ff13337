// The smaller copies of a picture already in a texture (smaller_copies.h), made on the
// GPU: for a platform that decodes pictures straight into textures (a browser), whose
// pixels this side never holds. Each copy is drawn from the one before into a texture
// of its own, of the sizes smallerCopySizes() gives, each pixel the alpha-weighted
// mean of a 2 x 2 block, as addSmallerCopies() makes them (give or take the rounding
// of the last bit). Plain GLES2 calls; needs a current GL context from init() on.
#pragma once

#include <GLES2/gl2.h>

#include "hosts/gles2/pictures.h"

namespace gles2 {

class GpuCopies {
public:
    GpuCopies() = default;
    ~GpuCopies();
    GpuCopies(const GpuCopies&) = delete;
    GpuCopies& operator=(const GpuCopies&) = delete;

    // The GL context was lost with every object of it: they are forgotten, not deleted.
    void forgetContext();
    // Gives the picture (its texture of width x height pixels) its copies; it has none
    // where they cannot be made (said once in the log). The program is made at the first
    // call. Leaves the framebuffer, the viewport, the program, the array buffer, the
    // vertex attributes, the bound texture, blending and the scissor test changed: the
    // caller sets its own again.
    void make(Pictures::Picture& picture);
    // Makes the program now, as the first make() would.
    void prepare() {
        if (!program_ && !failed_) init();
    }

private:
    bool init();
    GLuint program_ = 0, framebuffer_ = 0, corners_ = 0;
    GLint pixelUniform_ = -1;
    bool failed_ = false;    // the program could not be made on this context
    bool drawable_ = false;  // a copy's texture was a complete framebuffer on this context
};

}  // namespace gles2
