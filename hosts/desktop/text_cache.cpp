/*
 * Turns strings into SDL textures: get() looks in the cache and, for a text not there, has
 * render() draw it with a face from font(). The renderer and SDL_ttf must both still be alive when
 * the cache is destroyed, since its destructor hands textures and fonts back to them.
 */
#include "hosts/desktop/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/log.h"
#include "hosts/desktop/asset_stream.h"

namespace desktop {
namespace {
void release(RenderedText& rendered) {
    if (rendered.texture) SDL_DestroyTexture(rendered.texture);
}
}  // namespace

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextCache::~TextCache() {
    texts_.forEach(release);
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
}

TTF_Font* TextCache::font(const std::string& fontFile, int pixelSize) {
    auto key = std::make_pair(fontFile, pixelSize);
    if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    TTF_Font* opened = TTF_OpenFontRW(openAssetStream(fontFile), 1, pixelSize);
    if (!opened) engine::logPrint(engine::LogPriority::Warn, "desktop", "cannot open font %s", fontFile.c_str());
    // A failed open is stored as null too, so a missing font is tried and warned about once per
    // size, not for every text.
    fonts_.emplace(key, opened);
    return opened;
}

RenderedText TextCache::get(const std::string& text, const std::string& fontFile, int pixelSize) {
    return texts_.get(text, fontFile, pixelSize, [&] { return render(text, fontFile, pixelSize); });
}

RenderedText TextCache::render(const std::string& text, const std::string& fontFile, int pixelSize) {
    RenderedText rendered;
    TTF_Font* face = font(fontFile, pixelSize);
    if (SDL_Surface* surface = face ? TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr) {
        rendered = {SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
        SDL_FreeSurface(surface);
    }
    // Without a texture the surface's measured size is dropped too, so a failure comes back as 0
    // by 0.
    if (!rendered.texture) return {};
    SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
    return rendered;
}

void TextCache::endFrame() { texts_.endFrame(release); }

}  // namespace desktop
