// The decoded pictures of one SDL renderer: every PNG is decoded once and shared by
// every sprite and particle that shows it. preload() decodes every picture up front
// so that no picture is decoded in the middle of an animation; decodeFrom() hands the
// decoding to worker threads instead, and the pictures are uploaded as they are asked
// for or, a few at a time, by uploadDecoded().
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/desktop/picture_decoder.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {
struct Texture;
}

namespace desktop {

class TextureStore {
public:
    explicit TextureStore(SDL_Renderer* renderer);
    ~TextureStore();
    TextureStore(const TextureStore&) = delete;
    TextureStore& operator=(const TextureStore&) = delete;

    // Decodes every .png file of the game's assets; returns how many were decoded.
    int preload();
    // Takes the folder's pictures from a decoder already at work (one of the resource folder).
    void decodeFrom(std::unique_ptr<PictureDecoder> decoder);
    // Uploads pictures the decoder has ready until `seconds` have passed, adding each
    // new texture to `uploaded`. False once every picture is uploaded.
    bool uploadDecoded(double seconds, std::vector<SDL_Texture*>& uploaded);
    // Asks the decoder to decode these engine textures' pictures first, all at once,
    // when they are not uploaded yet (a frame about to show them).
    void decodeSoon(const std::vector<const engine::Texture*>& textures);
    // The picture of an engine texture, decoded on first use; null when unreadable.
    SDL_Texture* get(const engine::Texture& texture);
    // Whether every pixel of the texture's picture is opaque (it needs no blending).
    bool isOpaque(const engine::Texture& texture);
    size_t decodedCount() const { return byFile_.size(); }
    template <typename Visit>
    void forEachDecoded(Visit visit) const {
        for (const auto& [file, slot] : byFile_) {
            if (slot->texture) visit(slot->texture);
        }
    }

    // What an engine texture remembers of its picture (its host data).
    struct Slot {
        SDL_Texture* texture = nullptr;
        const TextureStore* owner = nullptr;
        bool opaque = false;
    };

private:
    Slot& slotOf(const engine::Texture& texture);
    std::shared_ptr<Slot> slotFor(const std::string& file);
    std::shared_ptr<Slot> upload(const std::string& file, SDL_Surface* surface);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, std::shared_ptr<Slot>> byFile_;
    std::unique_ptr<PictureDecoder> decoder_;
};

}  // namespace desktop
