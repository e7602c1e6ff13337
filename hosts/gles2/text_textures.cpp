#include "hosts/gles2/text_textures.h"

#include "hosts/gles2/pictures.h"

namespace gles2 {
namespace {
constexpr size_t kTextsKept = 64;  // beyond this, texts unused in a frame are dropped
}

TextTextures::~TextTextures() {
    for (auto& [key, entry] : texts_) {
        if (entry.drawn.texture) glDeleteTextures(1, &entry.drawn.texture);
    }
}

TextTexture TextTextures::get(const std::string& text, const std::string& fontFile, int pixelSize) {
    Key key{text, fontFile, pixelSize};
    if (auto found = texts_.find(key); found != texts_.end()) {
        found->second.lastFrame = frame_;
        return found->second.drawn;
    }
    // A text that cannot be drawn is remembered as empty, so it is not tried every frame.
    TextTexture drawn;
    if (rasterizer_.rasterize(text, fontFile, pixelSize, scratch_) && scratch_.width > 0 && scratch_.height > 0) {
        drawn = {uploadTexture(scratch_.rgba.data(), scratch_.width, scratch_.height), scratch_.width, scratch_.height};
    }
    texts_.emplace(std::move(key), Entry{drawn, frame_});
    return drawn;
}

void TextTextures::endFrame() {
    if (texts_.size() > kTextsKept) {
        std::erase_if(texts_, [this](auto& item) {
            if (item.second.lastFrame == frame_) return false;
            if (item.second.drawn.texture) glDeleteTextures(1, &item.second.drawn.texture);
            return true;
        });
    }
    ++frame_;
}

}  // namespace gles2
