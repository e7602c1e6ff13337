#include "hosts/desktop/texture_store.h"

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "engine/log.h"
#include "engine/resources.h"
#include "engine/texture.h"

namespace desktop {

namespace {

bool everyPixelOpaque(SDL_Surface* surface) {
    if (!SDL_ISPIXELFORMAT_ALPHA(surface->format->format) && !surface->format->palette &&
        SDL_HasColorKey(surface) == SDL_FALSE) {
        return true;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    bool opaque = true;
    for (int y = 0; y < argb->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        for (int x = 0; x < argb->w && opaque; ++x) opaque = (row[x] >> 24) == 0xff;
    }
    SDL_FreeSurface(argb);
    return opaque;
}

}  // namespace

TextureStore::TextureStore(SDL_Renderer* renderer) : renderer_(renderer) {}

TextureStore::~TextureStore() {
    // Engine textures may outlive this store: their slots are emptied, not freed.
    for (auto& [file, slot] : byFile_) {
        if (slot->texture) SDL_DestroyTexture(slot->texture);
        slot->texture = nullptr;
        slot->owner = nullptr;
    }
}

std::shared_ptr<TextureStore::Slot> TextureStore::slotFor(const std::string& file, const std::string& path) {
    if (auto found = byFile_.find(file); found != byFile_.end()) return found->second;
    auto slot = std::make_shared<Slot>();
    slot->owner = this;
    if (SDL_Surface* surface = IMG_Load(path.c_str())) {
        slot->texture = SDL_CreateTextureFromSurface(renderer_, surface);
        slot->opaque = everyPixelOpaque(surface);
        SDL_FreeSurface(surface);
    }
    if (slot->texture) {
        SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(slot->texture, SDL_ScaleModeLinear);
    } else {
        engine::logPrint(engine::LogPriority::Warn, "desktop", "cannot decode %s: %s", file.c_str(), SDL_GetError());
    }
    byFile_.emplace(file, slot);
    return slot;
}

int TextureStore::preload(const std::string& folder) {
    std::error_code error;
    int decoded = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() != ".png") continue;
        if (slotFor(entry.path().filename().string(), entry.path().string())->texture) ++decoded;
    }
    return decoded;
}

TextureStore::Slot& TextureStore::slotOf(const engine::Texture& texture) {
    auto* remembered = static_cast<Slot*>(texture.hostData.get());
    if (remembered && remembered->owner == this) return *remembered;
    auto slot = slotFor(texture.file, engine::resourcePath(texture.file));
    texture.hostData = slot;
    return *slot;
}

SDL_Texture* TextureStore::get(const engine::Texture& texture) { return slotOf(texture).texture; }

bool TextureStore::isOpaque(const engine::Texture& texture) { return slotOf(texture).opaque; }

}  // namespace desktop
