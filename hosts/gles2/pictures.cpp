#include "hosts/gles2/pictures.h"

#include <algorithm>
#include <chrono>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/texture.h"

namespace gles2 {

GLuint newTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (!texture) return 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

GLuint uploadTexture(const unsigned char* rgba, int width, int height) {
    GLuint texture = newTexture();
    if (!texture) return 0;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return texture;
}

Pictures::~Pictures() { clear(); }

void Pictures::clear() {
    forEachDecoded([](GLuint texture) { glDeleteTextures(1, &texture); });
    forgetContext();
    decoder_.reset();
}

// Engine textures may outlive these pictures: their slots are emptied, not freed.
void Pictures::forgetContext() {
    for (auto& [file, slot] : byFile_) {
        slot->picture = {};
        // Clearing the owner makes get() look the picture up again, and keeps a leftover slot from
        // matching a later Pictures object at the same address.
        slot->owner = nullptr;
    }
    byFile_.clear();
}

// Makes the texture of a decoded picture and remembers it under its file; a picture
// that could not be decoded is remembered as missing, and said so once.
std::shared_ptr<Pictures::Slot> Pictures::upload(const std::string& file, const DecodedImage& image) {
    Picture picture;
    if (image.rgba) {
        // The picture and its copies, largest first; those larger than the context's
        // largest texture are passed over (a 3x backdrop on an older phone).
        struct Level {
            const unsigned char* rgba;
            int width, height;
        };
        std::vector<Level> levels{{image.rgba.get(), image.width, image.height}};
        for (const DecodedImage::Copy& copy : image.smaller) levels.push_back({copy.rgba.data(), copy.width, copy.height});
        GLint largest = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        size_t first = 0;
        while (first + 1 < levels.size() && largest > 0 && std::max(levels[first].width, levels[first].height) > largest) {
            ++first;
        }
        picture = {uploadTexture(levels[first].rgba, levels[first].width, levels[first].height), image.opaque,
                         image.reach};
        picture.halved = static_cast<int>(first);
        picture.width = levels[first].width;
        picture.height = levels[first].height;
        for (size_t i = first + 1; i < levels.size() && picture.texture; ++i) {
            picture.smaller[i - first - 1] = uploadTexture(levels[i].rgba, levels[i].width, levels[i].height);
        }
    }
    if (!image.rgba) {
        engine::logPrint(engine::LogPriority::Warn, "gles2", "cannot decode %s: %s", file.c_str(), image.problem.c_str());
    } else if (!picture.texture) {
        engine::logPrint(engine::LogPriority::Warn, "gles2", "cannot make a texture of %s", file.c_str());
    }
    return remember(file, picture);
}

std::shared_ptr<Pictures::Slot> Pictures::remember(const std::string& file, Picture picture) {
    auto slot = std::make_shared<Slot>();
    slot->owner = this;
    slot->file = file;
    slot->picture = picture;
    byFile_.insert_or_assign(file, slot);
    return slot;
}

// Null while the source has the picture on its way.
std::shared_ptr<Pictures::Slot> Pictures::slotFor(const std::string& file) {
    if (auto found = byFile_.find(file); found != byFile_.end()) return found->second;
    if (decoder_ && decoder_->holds(file)) {
        if (auto image = decoder_->take(file)) return upload(file, *image);
    }
    if (source_) {
        std::optional<Picture> made = source_(file);
        return made ? remember(file, *made) : nullptr;
    }
    std::string bytes;
    DecodedImage missing;
    if (!engine::readResource(file, bytes, missing.problem)) return upload(file, missing);
    return upload(file, decodePicture(file, bytes));
}

int Pictures::preload(int workers) {
    if (source_) return 0;  // the source makes each picture when it is first drawn
    decodeFrom(std::make_unique<PictureDecoder>(engine::assets(), workers));
    int decoded = 0;
    for (const std::string& file : decoder_->files()) {
        if (auto slot = slotFor(file); slot && slot->picture.texture) ++decoded;
    }
    decoder_.reset();
    return decoded;
}

// A decoder already held is destroyed here, which waits for its workers to end.
void Pictures::decodeFrom(std::unique_ptr<PictureDecoder> decoder) { decoder_ = std::move(decoder); }

bool Pictures::uploadDecoded(double seconds, std::vector<GLuint>& uploaded) {
    if (!decoder_) return false;
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (Clock::now() < end) {
        auto ready = decoder_->takeReady();
        if (!ready) break;
        forEachTexture(upload(ready->first, ready->second)->picture, [&](GLuint texture) { uploaded.push_back(texture); });
    }
    if (!decoder_->allTaken()) return true;
    decoder_.reset();
    return false;
}

void Pictures::decodeSoon(const std::vector<const engine::Texture*>& textures) {
    if (!decoder_) return;
    std::vector<std::string> files;
    for (const engine::Texture* texture : textures) {
        if (!byFile_.count(texture->loadedFile())) files.push_back(texture->loadedFile());
    }
    if (!files.empty()) decoder_->decodeFirst(files);
}

// The slot the engine texture remembers, when it is one of these pictures' and of its
// file; else the file's, which it remembers from now on. Null while the source has the
// picture on its way.
Pictures::Slot* Pictures::slotOf(const engine::Texture& texture) {
    auto* remembered = static_cast<Slot*>(texture.hostData.get());
    if (remembered && remembered->owner == this && remembered->file == texture.loadedFile()) return remembered;
    auto slot = slotFor(texture.loadedFile());
    if (!slot) return nullptr;
    texture.hostData = slot;
    return slot.get();
}

Pictures::Picture Pictures::get(const engine::Texture& texture) {
    const Slot* slot = slotOf(texture);
    return slot ? slot->picture : Picture{};
}

Pictures::Picture* Pictures::copiesDue(const engine::Texture& texture) {
    Slot* slot = slotOf(texture);
    return slot && slot->picture.copiesDue ? &slot->picture : nullptr;
}

}  // namespace gles2
