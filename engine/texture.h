// Textures by file name, shared through one cache. The engine knows a texture's
// pixel size (read from the PNG header); a host attaches its decoded picture.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/geometry.h"

namespace engine {

struct Texture {
    std::string file;  // as the game names it
    Size size;         // pixels; 0 x 0 when the file could not be read
    int id = 0;        // stable for the life of the cache
    mutable std::shared_ptr<void> hostData;  // a host's decoded picture
};

class TextureCache {
public:
    static TextureCache& instance();
    // The texture of an image file, loaded on first use.
    const Texture* get(const std::string& file);
    void clear();
    // Every cached texture, in the order they were first asked for.
    std::vector<const Texture*> all() const;

private:
    TextureCache() = default;
    std::deque<Texture> textures_;  // a deque keeps addresses stable
    std::unordered_map<std::string, const Texture*> byFile_;
};

// Width and height of a PNG from its header; false when the bytes are not a PNG.
bool readPngSize(const std::string& bytes, Size& size);

}  // namespace engine
