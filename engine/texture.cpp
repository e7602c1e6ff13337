#include "engine/texture.h"

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

bool readPngSize(const std::string& bytes, Size& size) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24) return false;
    for (size_t i = 0; i < sizeof kSignature; ++i) {
        if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return false;
    }
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    auto be32 = [&bytes](size_t at) {
        std::uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    size = {static_cast<float>(be32(16)), static_cast<float>(be32(20))};
    return true;
}

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

const Texture* TextureCache::get(const std::string& file) {
    if (auto found = byFile_.find(file); found != byFile_.end()) return found->second;
    Texture& texture = textures_.emplace_back();
    texture.file = file;
    texture.id = static_cast<int>(textures_.size());
    if (!assets().pictureSize(file, texture.size)) {
        logPrint(LogPriority::Warn, kEngineLogTag, "image not found or not a PNG: %s", file.c_str());
    }
    byFile_[file] = &texture;
    return &texture;
}

void TextureCache::clear() {
    byFile_.clear();
    textures_.clear();
}

std::vector<const Texture*> TextureCache::all() const {
    std::vector<const Texture*> list;
    for (const Texture& t : textures_) list.push_back(&t);
    return list;
}

}  // namespace engine
