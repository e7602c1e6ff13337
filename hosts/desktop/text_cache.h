// Text rendered with SDL2_ttf: fonts opened once per file and pixel size, each
// (text, font, size) rendered once into a white texture that draws tint as they like.
// Texts not shown for a while are dropped, so changing counters do not pile up.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/text_texture_cache.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace desktop {

struct RenderedText {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels
};

class TextCache {
public:
    explicit TextCache(SDL_Renderer* renderer);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // The text at a pixel size; an empty result when the font or text cannot be rendered.
    RenderedText get(const std::string& text, const std::string& fontFile, int pixelSize);
    // Ends a frame: once the cache has grown large, drops the texts that frame did not use.
    void endFrame();
    size_t size() const { return texts_.size(); }

private:
    TTF_Font* font(const std::string& fontFile, int pixelSize);
    RenderedText render(const std::string& text, const std::string& fontFile, int pixelSize);

    SDL_Renderer* renderer_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    engine::TextTextureCache<RenderedText> texts_;
};

}  // namespace desktop
