/*
 * Draws a text into one reused scratch buffer, uploads it as a GL texture and lets the cache keep
 * it; dropped textures are deleted through GL, so a current context is needed.
 */
#include "hosts/gles2/text_textures.h"

#include "hosts/gles2/pictures.h"

namespace gles2 {
namespace {
void release(TextTexture& drawn) {
    if (drawn.texture) glDeleteTextures(1, &drawn.texture);
}
}  // namespace

TextTextures::~TextTextures() { texts_.forEach(release); }

TextTexture TextTextures::get(const std::string& text, const std::string& fontFile, int pixelSize) {
    return texts_.get(text, fontFile, pixelSize, [&] {
        TextTexture drawn;
        // Failure or an empty box yields texture 0, which release() skips.
        if (rasterizer_.rasterize(text, fontFile, pixelSize, scratch_) && scratch_.width > 0 && scratch_.height > 0) {
            drawn = {uploadTexture(scratch_.rgba.data(), scratch_.width, scratch_.height), scratch_.width,
                     scratch_.height};
        }
        return drawn;
    });
}

void TextTextures::endFrame() { texts_.endFrame(release); }

}  // namespace gles2
