// Decodes the game's PNG pictures into SDL surfaces on worker threads, so that the
// first frame need not wait for pictures it does not show. Only decoding runs on the
// workers; whoever takes a surface makes a texture of it on the renderer's thread.
// A picture asked for before a worker reached it is decoded at once by the asker; one
// a worker is decoding is waited for.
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

struct SDL_Surface;

namespace desktop {

class PictureDecoder {
public:
    // Starts decoding every .png file of the assets, in name order, on `workers`
    // threads (the reader, read from them, outlives the decoder).
    PictureDecoder(const engine::AssetReader& assets, int workers);
    ~PictureDecoder();  // stops the workers; frees the surfaces never taken
    PictureDecoder(const PictureDecoder&) = delete;
    PictureDecoder& operator=(const PictureDecoder&) = delete;

    // Worker threads for this machine: a few, leaving the main thread a core.
    static int workersForThisMachine();

    bool holds(const std::string& file) const { return index_.count(file) != 0; }
    // The pictures, in the order the workers decode them.
    std::vector<std::string> files() const;
    // Puts these files first in the workers' queue (those still queued).
    void decodeFirst(const std::vector<std::string>& files);
    // The decoded picture of a file (null when unreadable, or already
    // taken); the caller owns it.
    SDL_Surface* take(const std::string& file);
    // A decoded picture that nobody has taken yet, without waiting; nullopt when none is
    // ready now. The caller owns the surface.
    std::optional<std::pair<std::string, SDL_Surface*>> takeReady();
    // Whether every picture has been taken.
    bool allTaken() const;

private:
    enum class State { Queued, Decoding, Decoded, Taken };
    struct Picture {
        std::string file;
        State state = State::Queued;
        SDL_Surface* surface = nullptr;
    };

    void work();
    void decodeQueued(Picture& picture, std::unique_lock<std::mutex>& lock);
    SDL_Surface* takeDecoded(Picture& picture);  // with the mutex held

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

}  // namespace desktop
