// Text drawn with SDL2_ttf for the GLES2 renderer: fonts opened once per file and
// pixel size, a text drawn white on clear (blended), kerning as SDL_ttf has it (none
// for our font), its box as wide as the text and as high as the font's line.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "hosts/gles2/text_textures.h"

typedef struct _TTF_Font TTF_Font;

namespace desktop {

class TtfText final : public gles2::TextRasterizer {
public:
    TtfText() = default;
    ~TtfText() override;
    TtfText(const TtfText&) = delete;
    TtfText& operator=(const TtfText&) = delete;

    bool rasterize(const std::string& text, const std::string& fontFile, int pixelSize, gles2::TextPixels& out) override;

private:
    TTF_Font* font(const std::string& fontFile, int pixelSize);

    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

}  // namespace desktop
