// Decodes the game's PNG pictures (those of an asset reader) to RGBA on worker threads, so that the first frame
// need not wait for pictures it does not show. Only decoding runs on the workers;
// whoever takes a picture makes a texture of it on the GL context's thread. A picture
// asked for before a worker reached it is decoded at once by the asker; one a worker
// is decoding is waited for. With no workers, every picture is decoded by the asker.
// Standard library only (and stb_image): no platform headers.
#pragma once

#include <condition_variable>
#include <cstddef>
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
    // Starts decoding every picture of the assets at the density (each .png file's
    // NAME@2x.png, say, where there is one, else the file itself; engine/texture.h), in
    // name order, on `workers` threads. The reader must outlive the decoder and be safe
    // to read from several threads.
    PictureDecoder(const engine::AssetReader& assets, int workers,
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
    DecodedImage decode(const std::string& file) const;
    void decodeQueued(Picture& picture, std::unique_lock<std::mutex>& lock);
    DecodedImage takeDecoded(Picture& picture);  // with the mutex held

    const engine::AssetReader& assets_;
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
