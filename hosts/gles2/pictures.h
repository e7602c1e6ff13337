// The decoded pictures of one GL context: every PNG is decoded once (stb_image,
// straight alpha) into a texture shared by every sprite and particle that shows it,
// and whether all its pixels are opaque is noted, so that it can be drawn without
// blending. preload() decodes a whole folder up front, so that no picture is decoded
// in the middle of an animation; decodeFrom() hands the decoding to a decoder's worker
// threads instead, and the pictures are uploaded as they are asked for or, a few at
// a time, by uploadDecoded(). A host whose platform decodes pictures itself (a
// browser) gives a source instead, which makes each texture.
#pragma once

#include <GLES2/gl2.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "hosts/gles2/picture_decoder.h"
#include "hosts/gles2/smaller_copies.h"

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

    struct Picture {
        GLuint texture = 0;  // 0 when the picture cannot be decoded
        bool opaque = false;
        float reach = 0;  // how far from its centre it paints, in its pixels
        // Its copies at half its size, a quarter, ... (smaller_copies.h); 0 past the last.
        std::array<GLuint, kMostSmallerCopies> smaller{};
        // How many times `texture` is halved from the picture's pixels: a picture larger
        // than the context's largest texture takes its first copy that fits.
        int halved = 0;
        int width = 0, height = 0;  // the pixels of `texture`
        // Made without its copies, which it needs (a picture at a density above 1): the
        // renderer makes them on the GPU when it first draws it at half its pixels or less.
        bool copiesDue = false;
    };

    // Makes a picture's texture from its file, in place of decoding the file: the
    // picture, or nullopt while it is not there yet (asked for again at the next get(),
    // which gives no texture meanwhile). A picture without a texture is one that cannot
    // be made; it is remembered so.
    using Source = std::function<std::optional<Picture>(const std::string& file)>;
    void setSource(Source source) { source_ = std::move(source); }

    // Decodes every .png file of the game's assets, on `workers` threads besides this
    // one; returns how many were decoded (none with a source).
    int preload(int workers = 0);
    // Takes the pictures from a decoder already at work (one of the game's assets).
    void decodeFrom(std::unique_ptr<PictureDecoder> decoder);
    // Uploads pictures the decoder has ready until `seconds` have passed, adding each
    // new texture to `uploaded`. False once every picture is uploaded (or there is no decoder).
    bool uploadDecoded(double seconds, std::vector<GLuint>& uploaded);
    // Asks the decoder to decode these engine textures' pictures first, all at once,
    // when they are not uploaded yet (a frame about to show them).
    void decodeSoon(const std::vector<const engine::Texture*>& textures);
    bool decoding() const { return decoder_ != nullptr; }
    // Every texture is gone with a lost context: forgets them (engine textures then
    // ask again) without deleting anything.
    void forgetContext();
    // The picture of an engine texture, decoded on first use.
    Picture get(const engine::Texture& texture);
    size_t decodedCount() const { return byFile_.size(); }
    // The picture of an engine texture, as get() gives it, when it is one made without
    // the copies it needs (Picture::copiesDue), for them to be given; else null.
    Picture* copiesDue(const engine::Texture& texture);
    // Calls visit(texture) on every texture made, smaller copies included.
    template <typename Visit>
    void forEachDecoded(Visit visit) const {
        for (const auto& [file, slot] : byFile_) forEachTexture(slot->picture, visit);
    }
    template <typename Visit>
    static void forEachTexture(const Picture& picture, Visit visit) {
        if (picture.texture) visit(picture.texture);
        for (GLuint copy : picture.smaller) {
            if (copy) visit(copy);
        }
    }
    // Deletes every picture made, and stops the decoder: engine textures ask again (at a
    // new density, say).
    void clear();

    // What an engine texture remembers of its picture (its host data).
    struct Slot {
        Picture picture;
        const Pictures* owner = nullptr;
        std::string file;  // the file decoded: a texture at another density takes another
    };

private:
    Slot* slotOf(const engine::Texture& texture);
    std::shared_ptr<Slot> slotFor(const std::string& file);
    std::shared_ptr<Slot> upload(const std::string& file, const DecodedImage& image);
    std::shared_ptr<Slot> remember(const std::string& file, Picture picture);

    std::unordered_map<std::string, std::shared_ptr<Slot>> byFile_;
    std::unique_ptr<PictureDecoder> decoder_;
    Source source_;
};

// A new texture, bound, filtered linearly and clamped to its edges (what GLES2 allows
// for any size), for its pixels to be given; 0 on failure.
GLuint newTexture();
// A texture of RGBA pixels, rows top first, as newTexture() makes it; 0 on failure.
GLuint uploadTexture(const unsigned char* rgba, int width, int height);

}  // namespace gles2
