#include "hosts/gles2/pictures.h"

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/texture.h"
#include "hosts/gles2/stb_image_decode.h"

namespace gles2 {

GLuint uploadTexture(const unsigned char* rgba, int width, int height) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (!texture) return 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

Pictures::~Pictures() {
    for (auto& [file, slot] : byFile_) {
        if (slot->texture) glDeleteTextures(1, &slot->texture);
    }
    forgetContext();
}

// Engine textures may outlive these pictures: their slots are emptied, not freed.
void Pictures::forgetContext() {
    for (auto& [file, slot] : byFile_) {
        slot->texture = 0;
        slot->owner = nullptr;
    }
    byFile_.clear();
}

std::shared_ptr<Pictures::Slot> Pictures::slotFor(const std::string& file) {
    if (auto found = byFile_.find(file); found != byFile_.end()) return found->second;
    auto slot = std::make_shared<Slot>();
    slot->owner = this;
    std::string bytes;
    DecodedImage image;
    if (engine::readResource(file, bytes) && decodePng(bytes, image)) {
        slot->texture = uploadTexture(image.rgba.get(), image.width, image.height);
    }
    if (!slot->texture) engine::logPrint(engine::LogPriority::Warn, "gles2", "cannot decode %s", file.c_str());
    byFile_.emplace(file, slot);
    return slot;
}

int Pictures::preload() {
    int decoded = 0;
    for (const std::string& file : engine::listResources(".png")) {
        if (slotFor(file)->texture) ++decoded;
    }
    return decoded;
}

GLuint Pictures::get(const engine::Texture& texture) {
    auto* remembered = static_cast<Slot*>(texture.hostData.get());
    if (remembered && remembered->owner == this) return remembered->texture;
    auto slot = slotFor(texture.file);
    texture.hostData = slot;
    return slot->texture;
}

}  // namespace gles2
