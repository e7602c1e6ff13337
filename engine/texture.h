// Textures by file name, shared through one cache. The engine knows a texture's
// size (read from the PNG header); a host attaches its decoded picture.
//
// The content scale: a picture NAME.png may also come at densities 2 and 3, as
// NAME@2x.png and NAME@3x.png beside it, with that many pixels per design unit. Each
// texture is loaded at the cache's density where its file exists at it, else at 1;
// its size is in design units either way (the 1x picture's pixels), so sizes, boxes
// and touches are the same at every density and only the pixels drawn differ. A host
// sets the density before the game's first texture (hosts/common/density.h picks it
// for a screen) and may set it again later: every texture then takes its picture at
// the new density, its size unchanged, and the host makes its pictures again.
//
//   engine::TextureCache::instance().setDensity(2);
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/geometry.h"

namespace engine {

// The densities pictures come at: 1 (NAME.png) to this.
constexpr int kMostDensity = 3;

struct Texture {
    std::string file;  // as the game names it
    Size size;         // design units; 0 x 0 when the file could not be read
    int density = 1;   // pixels per design unit of its picture: size x density pixels
    std::string pixelFile;  // the file its picture is loaded from: NAME@2x.png, say; empty: `file`
    int id = 0;        // stable for the life of the cache
    mutable std::shared_ptr<void> hostData;  // a host's decoded picture
    const std::string& loadedFile() const { return pixelFile.empty() ? file : pixelFile; }
};

class TextureCache {
public:
    static TextureCache& instance();
    // The texture of an image file, loaded on first use.
    const Texture* get(const std::string& file);
    // The density textures are loaded at from now on (1 to kMostDensity, clamped);
    // textures already loaded take their pictures at it, keeping their sizes.
    void setDensity(int density);
    int density() const { return density_; }
    void clear();
    // Every cached texture, in the order they were first asked for.
    std::vector<const Texture*> all() const;

private:
    TextureCache() = default;
    std::deque<Texture> textures_;  // a deque keeps addresses stable
    std::unordered_map<std::string, const Texture*> byFile_;
    int density_ = 1;
};

// The name of a picture's file at a density: "NAME@2x.png" for "NAME.png" at 2; the
// file itself at 1.
std::string densityFile(const std::string& file, int density);
// The picture a density file is of ("NAME.png" for "NAME@3x.png"), and its density;
// the file itself and 1 for any other name.
std::pair<std::string, int> densityOf(const std::string& file);

// Width and height of a PNG from its header; false when the bytes are not a PNG.
bool readPngSize(const std::string& bytes, Size& size);

}  // namespace engine
