// The decoded pictures of one SDL renderer: every PNG is decoded once and shared by
// every sprite and particle that shows it. preload() decodes a whole folder up front
// so that no picture is decoded in the middle of an animation.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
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

    // Decodes every .png file in the folder; returns how many were decoded.
    int preload(const std::string& folder);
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
    std::shared_ptr<Slot> slotFor(const std::string& file, const std::string& path);

    SDL_Renderer* renderer_;
    std::unordered_map<std::string, std::shared_ptr<Slot>> byFile_;
};

}  // namespace desktop
