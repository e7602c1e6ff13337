/*
 * Turns picture files into SDL textures, one slot per file, shared between the map here and the
 * engine textures that use it. A picture comes from the background decoder when that holds it,
 * otherwise it is decoded on the spot; both ways end in upload(). The renderer must outlive the
 * store, whose destructor destroys the textures.
 */
#include "hosts/desktop/texture_store.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/log.h"
#include "hosts/desktop/asset_stream.h"
#include "engine/texture.h"
#include "hosts/desktop/sdl_session.h"

namespace desktop {

namespace {

bool everyPixelOpaque(SDL_Surface* surface) {
    // With no alpha channel, palette or colour key nothing can be transparent, so the scan is
    // skipped.
    if (!SDL_ISPIXELFORMAT_ALPHA(surface->format->format) && !surface->format->palette &&
        SDL_HasColorKey(surface) == SDL_FALSE) {
        return true;
    }
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return false;
    bool opaque = true;
    for (int y = 0; y < argb->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        // Alpha is the top byte of ARGB8888: 0x80ffffff >> 24 gives 0x80, not 0xff, and that one
        // pixel ends both loops.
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
        // With no owner, slotOf() of another store refuses this slot and looks the file up afresh.
        slot->owner = nullptr;
    }
}

std::shared_ptr<TextureStore::Slot> TextureStore::slotFor(const std::string& file) {
    if (auto found = byFile_.find(file); found != byFile_.end()) return found->second;
    bool decoding = decoder_ && decoder_->holds(file);
    return upload(file, decoding ? decoder_->take(file) : IMG_Load_RW(openAssetStream(file), 1));
}

// Makes the texture of a decoded picture (which it frees) and remembers it under its
// file; a picture that could not be decoded is remembered as missing.
std::shared_ptr<TextureStore::Slot> TextureStore::upload(const std::string& file, SDL_Surface* surface) {
    auto slot = std::make_shared<Slot>();
    slot->owner = this;
    if (surface) {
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
    byFile_.insert_or_assign(file, slot);
    return slot;
}

bool TextureStore::uploadDecoded(double seconds, std::vector<SDL_Texture*>& uploaded) {
    if (!decoder_) return false;
    const double end = desktop::seconds() + seconds;
    // The time is checked only before each picture, so one slow upload can overrun: given 0.003 s,
    // a first picture taking 0.005 s is still finished, then the loop stops.
    while (desktop::seconds() < end) {
        auto ready = decoder_->takeReady();
        if (!ready) break;
        if (SDL_Texture* texture = upload(ready->first, ready->second)->texture) uploaded.push_back(texture);
    }
    if (!decoder_->allTaken()) return true;
    decoder_.reset();
    return false;
}

int TextureStore::preload() {
    decodeFrom(std::make_unique<PictureDecoder>(engine::assets(), PictureDecoder::workersForThisMachine()));
    int decoded = 0;
    for (const std::string& file : decoder_->files()) {
        // slotFor() takes the picture from the decoder just set, so the decoder has to stay until
        // the loop is done; failed pictures get a slot but are not counted.
        if (slotFor(file)->texture) ++decoded;
    }
    decoder_.reset();
    return decoded;
}

void TextureStore::decodeSoon(const std::vector<const engine::Texture*>& textures) {
    if (!decoder_) return;
    std::vector<std::string> files;
    for (const engine::Texture* texture : textures) {
        // A file that already has a slot is left out, even one that failed to decode.
        if (!byFile_.count(texture->file)) files.push_back(texture->file);
    }
    if (!files.empty()) decoder_->decodeFirst(files);
}

void TextureStore::decodeFrom(std::unique_ptr<PictureDecoder> decoder) { decoder_ = std::move(decoder); }

TextureStore::Slot& TextureStore::slotOf(const engine::Texture& texture) {
    auto* remembered = static_cast<Slot*>(texture.hostData.get());
    // The slot may have been left by another store, whose textures belong to a different renderer;
    // only one owned by this store is used, any other is replaced.
    if (remembered && remembered->owner == this) return *remembered;
    auto slot = slotFor(texture.file);
    texture.hostData = slot;
    return *slot;
}

SDL_Texture* TextureStore::get(const engine::Texture& texture) { return slotOf(texture).texture; }

bool TextureStore::isOpaque(const engine::Texture& texture) { return slotOf(texture).opaque; }

}  // namespace desktop
