// Text drawn by the browser: each font file of the game is loaded into a FontFace
// (named after its file) before the game starts, and a text is drawn white with
// canvas 2D into a box as wide as its advance and as high as the font's ascent
// plus descent, kerning off: the metrics the engine measures labels with.
#pragma once

#include <string>

#include "hosts/gles2/text_textures.h"

namespace web {

class CanvasText final : public gles2::TextRasterizer {
public:
    // Starts loading a font file's bytes; the page waits for it before the game starts.
    static void loadFont(const std::string& fontFile, const std::string& bytes);

    bool rasterize(const std::string& text, const std::string& fontFile, int pixelSize, gles2::TextPixels& out) override;
};

}  // namespace web
