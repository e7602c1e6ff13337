/*
 * Decodes a fixed list of PNG files, each going from queued to decoding to decoded to taken.
 * Workers and askers share one mutex, released while a picture is read and decoded, and a
 * picture's state says which thread may touch it. Workers serve the urgent stack first, then the
 * list in order. An asker decodes a queued picture itself and waits for one in progress.
 */
#include "hosts/gles2/picture_decoder.h"

#include <algorithm>
#include <set>

#include "hosts/gles2/smaller_copies.h"

namespace gles2 {

namespace {

// Each picture's file at the density where the assets have one, else at 1x, in name order.
std::vector<std::string> filesAt(const engine::AssetReader& assets, int density) {
    const std::vector<std::string> all = assets.list(".png");
    std::set<std::string> present(all.begin(), all.end()), pictures;
    // Names are reduced to their 1x form, so the densities of one picture make one entry. A
    // picture with neither the wanted density nor a 1x file is left out.
    for (const std::string& file : all) pictures.insert(engine::densityOf(file).first);
    std::vector<std::string> files;
    for (const std::string& picture : pictures) {
        std::string atDensity = engine::densityFile(picture, density);
        if (present.count(atDensity)) {
            files.push_back(std::move(atDensity));
        } else if (present.count(picture)) {
            files.push_back(picture);
        }
    }
    return files;
}

}  // namespace

PictureDecoder::PictureDecoder(const engine::AssetReader& assets, int workers, std::uint64_t maxPixels, int density)
    : assets_(assets), maxPixels_(maxPixels) {
    for (std::string& file : filesAt(assets, density)) {
        Picture& picture = pictures_.emplace_back();
        picture.file = std::move(file);
    }
    for (size_t i = 0; i < pictures_.size(); ++i) index_.emplace(pictures_[i].file, i);
    // Threads start last: they use pictures_, which must not grow or move from here on.
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

// Called without the mutex held: the pixels are counted before they are allocated.
DecodedImage PictureDecoder::decode(const std::string& file) {
    std::string bytes;
    DecodedImage image;
    if (!assets_.read(file, bytes, image.problem)) return image;
    int width = 0, height = 0;
    if (!checkPng(bytes, width, height, image.problem)) return image;
    // A picture with its smaller copies: a third more.
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    // Halving both sides again and again adds 1/4 + 1/16 + ..., about a third: 300 x 200 reserves
    // 60000 + 20000 pixels.
    if (!reserve(getsSmallerCopies(file) ? pixels + pixels / 3 : pixels)) {
        image.problem = std::to_string(width) + " x " + std::to_string(height) + " pixels would take the pictures past the " +
                        std::to_string(maxPixels_) + " pixels they may have together";
        return image;
    }
    return decodePicture(file, bytes);
}

bool PictureDecoder::reserve(std::uint64_t pixels) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Subtracting cannot wrap, as pixels_ never passes maxPixels_; adding first could overflow.
    // Nothing is given back when a picture is taken.
    if (pixels > maxPixels_ - pixels_) return false;
    pixels_ += pixels;
    return true;
}

PictureDecoder::~PictureDecoder() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // A worker finishes the picture it is decoding before it sees stopping_.
    for (std::thread& worker : workers_) worker.join();
}

std::vector<std::string> PictureDecoder::files() const {
    std::vector<std::string> names;
    for (const Picture& picture : pictures_) names.push_back(picture.file);
    return names;
}

int PictureDecoder::workersForThisMachine() {
    int cores = static_cast<int>(std::thread::hardware_concurrency());
    // An unknown core count is 0, which gives -1 and is raised to 1; 8 cores give 7, cut to 4.
    return std::clamp(cores - 1, 1, 4);
}

void PictureDecoder::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        while (!urgent_.empty() && pictures_[urgent_.back()].state != State::Queued) urgent_.pop_back();
        while (nextQueued_ < pictures_.size() && pictures_[nextQueued_].state != State::Queued) ++nextQueued_;
        // No picture goes back to queued, so a worker with nothing left can end for good.
        if (urgent_.empty() && nextQueued_ == pictures_.size()) return;
        decodeQueued(pictures_[urgent_.empty() ? nextQueued_ : urgent_.back()], lock);
    }
}

// Decodes a queued picture with the mutex released meanwhile, and says it is decoded.
void PictureDecoder::decodeQueued(Picture& picture, std::unique_lock<std::mutex>& lock) {
    // Marked before the mutex is released, so that no other thread picks the same picture.
    picture.state = State::Decoding;
    lock.unlock();
    DecodedImage image = decode(picture.file);
    lock.lock();
    picture.image = std::move(image);
    picture.state = State::Decoded;
    decoded_.notify_all();
}

void PictureDecoder::decodeFirst(const std::vector<std::string>& files) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Pushed in reverse because workers pop from the back: for a, b the stack is b, a, and a is
    // decoded first.
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        auto found = index_.find(*file);
        if (found != index_.end() && pictures_[found->second].state == State::Queued) urgent_.push_back(found->second);
    }
}

std::optional<DecodedImage> PictureDecoder::take(const std::string& file) {
    // The index is unchanged after construction, so it is read without the mutex.
    auto found = index_.find(file);
    if (found == index_.end()) return std::nullopt;
    std::unique_lock<std::mutex> lock(mutex_);
    Picture& picture = pictures_[found->second];
    if (picture.state == State::Taken) return std::nullopt;
    if (picture.state == State::Queued) decodeQueued(picture, lock);
    decoded_.wait(lock, [&] { return picture.state != State::Decoding; });
    return takeDecoded(picture);
}

std::optional<std::pair<std::string, DecodedImage>> PictureDecoder::takeReady() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (Picture& picture : pictures_) {
        if (picture.state == State::Decoded) return std::make_pair(picture.file, takeDecoded(picture));
    }
    return std::nullopt;
}

DecodedImage PictureDecoder::takeDecoded(Picture& picture) {
    picture.state = State::Taken;
    ++taken_;
    return std::move(picture.image);
}

bool PictureDecoder::allTaken() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Pictures that failed to decode count once taken, too; with no pictures this is true at once.
    return taken_ == pictures_.size();
}

}  // namespace gles2
