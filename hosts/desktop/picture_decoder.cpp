#include "hosts/desktop/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "hosts/desktop/asset_stream.h"

namespace desktop {
namespace {

// Decoded in the pixel format SDL's renderers take as is, so that making the texture
// on the main thread is a plain copy.
SDL_Surface* decode(const engine::AssetReader& assets, const std::string& file) {
    SDL_Surface* loaded = IMG_Load_RW(openAssetStream(assets, file), 1);
    if (!loaded || loaded->format->format == SDL_PIXELFORMAT_ARGB8888) return loaded;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    return converted;
}

}  // namespace

PictureDecoder::PictureDecoder(const engine::AssetReader& assets, int workers) : assets_(assets) {
    for (std::string& file : assets.list(".png")) pictures_.push_back({std::move(file)});
    for (size_t i = 0; i < pictures_.size(); ++i) index_.emplace(pictures_[i].file, i);
    // The PNG decoder is set up here, once, before any worker uses it.
    IMG_Init(IMG_INIT_PNG);
    // SDL detects the processor's features on first use and writes them into one shared
    // word bit by bit; a thread reading it meanwhile sees a partial set. Detected here,
    // before the workers' conversions can be first, so that the main thread never reads
    // it half written (the audio converters, finding no SSE2, would choose none at all).
    SDL_HasSSE2();
    for (int i = 0; i < workers; ++i) {
        workers_.emplace_back([this] {
            work();
            SDL_TLSCleanup();  // SDL's error text of this thread, which SDL frees only for its own threads
        });
    }
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    for (std::thread& worker : workers_) worker.join();
    for (Picture& picture : pictures_) {
        if (picture.state == State::Decoded && picture.surface) SDL_FreeSurface(picture.surface);
    }
}

std::vector<std::string> PictureDecoder::files() const {
    std::vector<std::string> names;
    for (const Picture& picture : pictures_) names.push_back(picture.file);
    return names;
}

int PictureDecoder::workersForThisMachine() {
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores - 1, 1, 4);
}

void PictureDecoder::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        while (!urgent_.empty() && pictures_[urgent_.back()].state != State::Queued) urgent_.pop_back();
        while (nextQueued_ < pictures_.size() && pictures_[nextQueued_].state != State::Queued) ++nextQueued_;
        if (urgent_.empty() && nextQueued_ == pictures_.size()) return;
        decodeQueued(pictures_[urgent_.empty() ? nextQueued_ : urgent_.back()], lock);
    }
}

// Decodes a queued picture with the mutex released meanwhile, and says it is decoded.
void PictureDecoder::decodeQueued(Picture& picture, std::unique_lock<std::mutex>& lock) {
    picture.state = State::Decoding;
    lock.unlock();
    SDL_Surface* surface = decode(assets_, picture.file);
    lock.lock();
    picture.surface = surface;
    picture.state = State::Decoded;
    decoded_.notify_all();
}

void PictureDecoder::decodeFirst(const std::vector<std::string>& files) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        auto found = index_.find(*file);
        if (found != index_.end() && pictures_[found->second].state == State::Queued) urgent_.push_back(found->second);
    }
}

SDL_Surface* PictureDecoder::take(const std::string& file) {
    auto found = index_.find(file);
    if (found == index_.end()) return nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    Picture& picture = pictures_[found->second];
    if (picture.state == State::Queued) decodeQueued(picture, lock);
    decoded_.wait(lock, [&] { return picture.state != State::Decoding; });
    return takeDecoded(picture);
}

std::optional<std::pair<std::string, SDL_Surface*>> PictureDecoder::takeReady() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (Picture& picture : pictures_) {
        if (picture.state == State::Decoded) return std::make_pair(picture.file, takeDecoded(picture));
    }
    return std::nullopt;
}

SDL_Surface* PictureDecoder::takeDecoded(Picture& picture) {
    if (picture.state != State::Decoded) return nullptr;
    picture.state = State::Taken;
    ++taken_;
    return std::exchange(picture.surface, nullptr);
}

bool PictureDecoder::allTaken() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return taken_ == pictures_.size();
}

}  // namespace desktop
