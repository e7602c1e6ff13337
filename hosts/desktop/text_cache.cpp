#include "hosts/desktop/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/log.h"
#include "engine/resources.h"

namespace desktop {
namespace {
constexpr size_t kTextsKept = 64;  // beyond this, texts unused in a frame are dropped
}

TextCache::TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}

TextCache::~TextCache() {
    for (auto& [key, entry] : texts_) SDL_DestroyTexture(entry.rendered.texture);
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
}

TTF_Font* TextCache::font(const std::string& fontFile, int pixelSize) {
    auto key = std::make_pair(fontFile, pixelSize);
    if (auto found = fonts_.find(key); found != fonts_.end()) return found->second;
    TTF_Font* opened = TTF_OpenFont(engine::resourcePath(fontFile).c_str(), pixelSize);
    if (!opened) engine::logPrint(engine::LogPriority::Warn, "desktop", "cannot open font %s", fontFile.c_str());
    fonts_.emplace(key, opened);
    return opened;
}

RenderedText TextCache::get(const std::string& text, const std::string& fontFile, int pixelSize) {
    Key key{text, fontFile, pixelSize};
    if (auto found = texts_.find(key); found != texts_.end()) {
        found->second.lastFrame = frame_;
        return found->second.rendered;
    }
    RenderedText rendered;
    TTF_Font* face = font(fontFile, pixelSize);
    if (SDL_Surface* surface = face ? TTF_RenderUTF8_Blended(face, text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr) {
        rendered = {SDL_CreateTextureFromSurface(renderer_, surface), surface->w, surface->h};
        SDL_FreeSurface(surface);
    }
    if (!rendered.texture) return {};
    SDL_SetTextureBlendMode(rendered.texture, SDL_BLENDMODE_BLEND);
    texts_.emplace(std::move(key), Entry{rendered, frame_});
    return rendered;
}

void TextCache::endFrame() {
    if (texts_.size() > kTextsKept) {
        std::erase_if(texts_, [this](auto& item) {
            if (item.second.lastFrame == frame_) return false;
            SDL_DestroyTexture(item.second.rendered.texture);
            return true;
        });
    }
    ++frame_;
}

}  // namespace desktop
