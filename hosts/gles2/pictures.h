// The decoded pictures of one GL context: every PNG is decoded once (stb_image,
// synchronously, straight alpha) into a texture shared by every sprite and particle
// that shows it.
#pragma once

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace engine {
struct Texture;
}

namespace gles2 {

class Pictures {
public:
    Pictures() = default;
    ~Pictures();
    Pictures(const Pictures&) = delete;
    Pictures& operator=(const Pictures&) = delete;

    // Decodes every .png file of the game's assets; returns how many were decoded.
    int preload();
    // Every texture is gone with a lost context: forgets them (engine textures then
    // ask again) without deleting anything.
    void forgetContext();
    // The texture of an engine texture, decoded on first use; 0 when unreadable.
    GLuint get(const engine::Texture& texture);
    template <typename Visit>
    void forEachDecoded(Visit visit) const {
        for (const auto& [file, slot] : byFile_) {
            if (slot->texture) visit(slot->texture);
        }
    }

    // What an engine texture remembers of its picture (its host data).
    struct Slot {
        GLuint texture = 0;
        const Pictures* owner = nullptr;
    };

private:
    std::shared_ptr<Slot> slotFor(const std::string& file);

    std::unordered_map<std::string, std::shared_ptr<Slot>> byFile_;
};

// A texture of RGBA pixels, rows top first, filtered linearly and clamped to its
// edges (what GLES2 allows for any size); 0 on failure.
GLuint uploadTexture(const unsigned char* rgba, int width, int height);

}  // namespace gles2
