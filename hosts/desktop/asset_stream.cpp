/*
 * Serves a whole asset from memory as an SDL stream. openAssetStream() reads the file into a Held,
 * hangs it on the stream and sets the callbacks, which find it again through held(); closing frees
 * both. The position never passes the end of the bytes, and the subtraction in readFrom() relies
 * on that.
 */
#include "hosts/desktop/asset_stream.h"

#include <algorithm>
#include <cstring>

namespace desktop {
namespace {

struct Held {
    std::string bytes;
    size_t at = 0;
};

Held& held(SDL_RWops* stream) { return *static_cast<Held*>(stream->hidden.unknown.data1); }

Sint64 sizeOf(SDL_RWops* stream) { return static_cast<Sint64>(held(stream).bytes.size()); }

Sint64 seekTo(SDL_RWops* stream, Sint64 offset, int whence) {
    Held& h = held(stream);
    Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(h.at) : sizeOf(stream);
    Sint64 target = base + offset;
    if (target < 0) return SDL_SetError("seek before the start of an asset");
    // A target past the end stops at the end: in 100 bytes, 80 on from 40 gives 100, not 120.
    h.at = std::min(static_cast<size_t>(target), h.bytes.size());
    return static_cast<Sint64>(h.at);
}

size_t readFrom(SDL_RWops* stream, void* into, size_t size, size_t count) {
    Held& h = held(stream);
    if (size == 0) return 0;
    // Whole items only: with 10 bytes left, a request for five items of 4 gives 2, and the last 2
    // bytes stay unread.
    size_t whole = std::min(count, (h.bytes.size() - h.at) / size);
    std::memcpy(into, h.bytes.data() + h.at, whole * size);
    h.at += whole * size;
    return whole;
}

size_t refuseWrite(SDL_RWops*, const void*, size_t, size_t) {
    SDL_SetError("assets are read only");
    return 0;
}

int closeStream(SDL_RWops* stream) {
    // The bytes go first, since the pointer to them lies in the stream.
    delete &held(stream);
    SDL_FreeRW(stream);
    return 0;
}

}  // namespace

SDL_RWops* openAssetStream(const engine::AssetReader& assets, const std::string& file) {
    auto contents = std::make_unique<Held>();
    std::string problem;
    if (!assets.read(file, contents->bytes, problem)) {
        SDL_SetError("cannot read %s", problem.c_str());
        return nullptr;
    }
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) return nullptr;
    stream->size = sizeOf;
    stream->seek = seekTo;
    stream->read = readFrom;
    stream->write = refuseWrite;
    stream->close = closeStream;
    stream->type = SDL_RWOPS_UNKNOWN;
    // Ownership passes only here, so the earlier returns free the bytes.
    stream->hidden.unknown.data1 = contents.release();
    return stream;
}

}  // namespace desktop
