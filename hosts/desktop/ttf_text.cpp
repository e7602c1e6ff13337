/*
 * Turns a text into tightly packed RGBA pixels in the caller's buffer. rasterize() gets its face
 * from font(), which fills fonts_ as new file and size pairs are asked for, and the destructor
 * closes what the map holds.
 */
#include "hosts/desktop/ttf_text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>

#include "engine/log.h"
#include "hosts/desktop/asset_stream.h"

namespace desktop {

TtfText::~TtfText() {
    if (!TTF_WasInit()) return;  // the library, and every font with it, is gone already
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
}

TTF_Font* TtfText::font(const std::string& fontFile, int pixelSize) {
    auto key = std::make_pair(fontFile, pixelSize);
    if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    // Without a stream SDL_ttf would name only a missing source: the stream's reason says more.
    SDL_RWops* stream = openAssetStream(fontFile);
    // The 1 gives the stream to SDL_ttf, which closes it with the font or when opening fails, so
    // it is not freed here.
    TTF_Font* opened = stream ? TTF_OpenFontRW(stream, 1, pixelSize) : nullptr;
    if (!stream) {
        engine::logPrint(engine::LogPriority::Warn, "desktop", "%s", SDL_GetError());
    } else if (!opened) {
        engine::logPrint(engine::LogPriority::Warn, "desktop", "cannot open font %s: %s", fontFile.c_str(), TTF_GetError());
    }
    // A failed open is kept as null: the next request for the pair returns at once, without
    // another try or a second warning.
    fonts_.emplace(key, opened);
    return opened;
}

bool TtfText::rasterize(const std::string& text, const std::string& fontFile, int pixelSize, gles2::TextPixels& out) {
    TTF_Font* face = font(fontFile, pixelSize);
    SDL_Surface* drawn = face ? TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    if (!drawn) return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!rgba) return false;
    // `out` is first touched here, so a false return leaves it as it was.
    out.width = rgba->w;
    out.height = rgba->h;
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    out.rgba.resize(row * static_cast<size_t>(rgba->h));
    // Copied row by row because a surface's pitch may exceed width * 4, while `out` holds no
    // padding.
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(out.rgba.data() + row * static_cast<size_t>(y), static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch,
                    row);
    }
    SDL_FreeSurface(rgba);
    return true;
}

}  // namespace desktop
