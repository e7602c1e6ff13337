// Decodes the game's PNG pictures (those of an asset reader) to RGBA on worker threads, so that the first frame
// need not wait for pictures it does not show. Only decoding runs on the workers;
// whoever takes a picture makes a texture of it on the GL context's thread. A picture
// asked for before a worker reached it is decoded at once by the asker; one a worker
// is decoding is waited for. With no workers, every picture is decoded by the asker.
// Standard library only (and stb_image): no platform headers.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/resources.h"
#include "engine/texture.h"
#include "hosts/gles2/stb_image_decode.h"

namespace gles2 {

class PictureDecoder {
public:
    // The most pixels all of a decoder's pictures may have together: above every picture
    // of the game at all three densities (4.4 M pixels at 1x, 62 M for all three), and a
    // bound on what a folder of huge pictures makes it allocate (256 MB).
    static constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;

    // Starts decoding every picture of the assets at the density (each .png file's
    // NAME@2x.png, say, where there is one, else the file itself; engine/texture.h), in
    // name order, on `workers` threads. The reader must outlive the decoder and be safe
    // to read from several threads. A picture whose pixels would take the decoder's
    // total past `maxPixels` is refused.
    PictureDecoder(const engine::AssetReader& assets, int workers, std::uint64_t maxPixels = kMaxPixels,
                   int density = engine::TextureCache::instance().density());
    ~PictureDecoder();  // stops the workers
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Worker threads for this machine: a few, leaving the main thread a core.
    static int workersForThisMachine();

    bool holds(const std::string& file) const { return index_.count(file) != 0; }
    // The pictures, in the order the workers decode them.
    std::vector<std::string> files() const;
    // Puts these files first in the workers' queue (those still queued).
    void decodeFirst(const std::vector<std::string>& files);
    // The decoded picture of a file (without pixels and with the reason
    // when it could not be decoded); nullopt when the assets have no such picture or it
    // was taken already.
    std::optional<DecodedImage> take(const std::string& file);
    // A decoded picture that nobody has taken yet, without waiting; nullopt when none
    // is ready now.
    std::optional<std::pair<std::string, DecodedImage>> takeReady();
    // Whether every picture has been taken.
    bool allTaken() const;

private:
    enum class State { Queued, Decoding, Decoded, Taken };
    struct Picture {
        std::string file;
        State state = State::Queued;
        DecodedImage image;
    };

    void work();
    DecodedImage decode(const std::string& file);
    bool reserve(std::uint64_t pixels);  // false when they would pass the cap
    void decodeQueued(Picture& picture, std::unique_lock<std::mutex>& lock);
    DecodedImage takeDecoded(Picture& picture);  // with the mutex held

    const engine::AssetReader& assets_;
    const std::uint64_t maxPixels_;
    std::uint64_t pixels_ = 0;  // of every picture decoded so far, or being decoded
    std::vector<Picture> pictures_;
    std::unordered_map<std::string, size_t> index_;  // file name -> pictures_ index
    mutable std::mutex mutex_;
    std::condition_variable decoded_;
    size_t nextQueued_ = 0;       // no picture before it is still queued
    std::vector<size_t> urgent_;  // indices of pictures to decode first, the last first
    size_t taken_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace gles2
