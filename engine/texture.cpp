/*
 * Keeps one texture per file name and settles which density's picture each one uses. A first get()
 * makes the entry and has loadAt() try the cache's density, then 1x; setDensity() makes the same
 * choice again for the entries already there. The entries live in a deque and the name index
 * points into it, so pointers handed out hold until clear().
 */
#include "engine/texture.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

bool readPngSize(const std::string& bytes, Size& size) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The height ends at byte 24: 8 of signature, 4 of chunk length, 4 of chunk type, then 4 each
    // for width and height.
    if (bytes.size() < 24) return false;
    for (size_t i = 0; i < sizeof kSignature; ++i) {
        if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return false;
    }
    if (bytes.compare(12, 4, "IHDR") != 0) return false;
    // PNG numbers are big-endian: bytes 0, 0, 3, 0 give 768. Without the cast a byte of 0x80 or
    // more could be sign-extended over the higher bits.
    auto be32 = [&bytes](size_t at) {
        std::uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    size = {static_cast<float>(be32(16)), static_cast<float>(be32(20))};
    return true;
}

std::string densityFile(const std::string& file, int density) {
    if (density <= 1) return file;
    size_t dot = file.rfind('.');
    if (dot == std::string::npos) dot = file.size();
    return file.substr(0, dot) + "@" + std::to_string(density) + "x" + file.substr(dot);
}

std::pair<std::string, int> densityOf(const std::string& file) {
    size_t dot = file.rfind('.');
    if (dot == std::string::npos) dot = file.size();
    for (int density = 2; density <= kMostDensity; ++density) {
        const std::string suffix = "@" + std::to_string(density) + "x";
        if (dot >= suffix.size() && file.compare(dot - suffix.size(), suffix.size(), suffix) == 0) {
            return {file.substr(0, dot - suffix.size()) + file.substr(dot), density};
        }
    }
    return {file, 1};
}

namespace {

// Points the texture at its picture at the density, else at 1x; false, with what is
// wrong with the 1x file, when neither can be had. Its size, once known, stays: a
// density's picture has exactly that many times its pixels.
bool loadAt(Texture& texture, int density, std::string& problem) {
    Size pixels;
    // At most two passes: a failure above 1x tries 1x next, and 1x returns either way.
    for (int tried = density;; tried = 1) {
        const std::string file = densityFile(texture.file, tried);
        std::string reason;
        if (assets().pictureSize(file, pixels, reason)) {
            texture.pixelFile = file;
            texture.density = tried;
            const auto scale = static_cast<float>(tried);
            // Set only while unknown, so a later density cannot move the layout: a 200 x 100
            // picture at 2x gives 100 x 50.
            if (texture.size.width <= 0) texture.size = {pixels.width / scale, pixels.height / scale};
            return true;
        }
        if (tried == 1) {
            problem = reason;
            texture.pixelFile.clear();
            texture.density = 1;
            return false;
        }
    }
}

}  // namespace

TextureCache& TextureCache::instance() {
    static TextureCache cache;
    return cache;
}

const Texture* TextureCache::get(const std::string& file) {
    if (auto found = byFile_.find(file); found != byFile_.end()) return found->second;
    Texture& texture = textures_.emplace_back();
    texture.file = file;
    // Counted after the entry is added, so ids start at 1.
    texture.id = static_cast<int>(textures_.size());
    if (std::string problem; !loadAt(texture, density_, problem)) {
        logPrint(LogPriority::Warn, kEngineLogTag, "%s", problem.c_str());
    }
    // A texture whose picture failed is kept too, so later calls return it without reading or
    // warning again.
    byFile_[file] = &texture;
    return &texture;
}

void TextureCache::setDensity(int density) {
    density = std::clamp(density, 1, kMostDensity);
    if (density == density_) return;
    density_ = density;
    std::string problem;  // said when the texture was first asked for
    for (Texture& texture : textures_) loadAt(texture, density_, problem);
}

void TextureCache::clear() {
    // Ids start over from 1 after this, while the density stays as set.
    byFile_.clear();
    textures_.clear();
}

std::vector<const Texture*> TextureCache::all() const {
    std::vector<const Texture*> list;
    for (const Texture& t : textures_) list.push_back(&t);
    return list;
}

}  // namespace engine
