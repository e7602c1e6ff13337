// Text rendered with SDL2_ttf: fonts opened once per file and pixel size, each
// (text, font, size) rendered once into a white texture that draws tint as they like.
// Texts not shown for a while are dropped, so changing counters do not pile up.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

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
    using Key = std::tuple<std::string, std::string, int>;
    struct Entry {
        RenderedText rendered;
        unsigned lastFrame = 0;
    };
    TTF_Font* font(const std::string& fontFile, int pixelSize);

    SDL_Renderer* renderer_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<Key, Entry> texts_;
    unsigned frame_ = 1;
};

}  // namespace desktop
