// Text as textures: the platform draws a text (white on clear) through a
// TextRasterizer; each (text, font, pixel size) is drawn once and kept while it is
// shown. Texts not shown for a while are dropped, so changing counters do not pile up.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/text_texture_cache.h"

namespace gles2 {

// Pixels of a drawn text: width x height RGBA, rows top first, not premultiplied.
struct TextPixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};

// What the platform supplies to draw text. The box is the text's advance wide and
// the font's ascent plus descent high, the baseline at the ascent, kerning off: the
// engine's own metrics.
class TextRasterizer {
public:
    virtual ~TextRasterizer() = default;
    // White text at a pixel size; false when the text or font cannot be drawn.
    virtual bool rasterize(const std::string& text, const std::string& fontFile, int pixelSize, TextPixels& out) = 0;
};

struct TextTexture {
    GLuint texture = 0;
    int width = 0, height = 0;  // pixels
};

class TextTextures {
public:
    explicit TextTextures(TextRasterizer& rasterizer) : rasterizer_(rasterizer) {}
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    // The text at a pixel size; an empty result when it cannot be drawn.
    TextTexture get(const std::string& text, const std::string& fontFile, int pixelSize);
    // Forgets every text's texture (gone with a lost context) without deleting it.
    void forgetContext() { texts_.clear(); }
    // Ends a frame: once the cache has grown large, drops the texts that frame did not use.
    void endFrame();
    size_t size() const { return texts_.size(); }

private:
    TextRasterizer& rasterizer_;
    common::TextTextureCache<TextTexture> texts_;
    TextPixels scratch_;
};

}  // namespace gles2
