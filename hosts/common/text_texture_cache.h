// Textures of drawn text, for a host's renderer (what hosts share; standard library
// only): each (text, font, pixel size) is drawn once and kept while it is shown. Once
// more than a few dozen are kept, the texts a frame did not use are dropped, so
// changing counters do not pile up. A text that could not be drawn is kept as the
// empty result, so it is not tried every frame.
//
//   common::TextTextureCache<MyTexture> texts;
//   MyTexture t = texts.get(text, font, size, [&] { return drawText(text, font, size); });
//   texts.endFrame([](MyTexture& dropped) { freeTexture(dropped); });
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <tuple>

namespace common {

template <class Drawn>
class TextTextureCache {
public:
    // The kept texture of the text, or the one draw() returns, kept from now on.
    template <class Draw>
    Drawn get(const std::string& text, const std::string& fontFile, int pixelSize, Draw draw) {
        Key key{text, fontFile, pixelSize};
        if (auto found = texts_.find(key); found != texts_.end()) {
            found->second.lastFrame = frame_;
            return found->second.drawn;
        }
        Drawn drawn = draw();
        texts_.emplace(std::move(key), Entry{drawn, frame_});
        return drawn;
    }

    // Ends a frame: once the cache has grown large, release(drawn) frees each text that
    // frame did not use, and it is forgotten.
    template <class Release>
    void endFrame(Release release) {
        const bool crowded = texts_.size() > kTextsKept;
        for (auto it = texts_.begin(); crowded && it != texts_.end();) {
            if (it->second.lastFrame == frame_) {
                ++it;
                continue;
            }
            release(it->second.drawn);
            it = texts_.erase(it);
        }
        ++frame_;
    }

    // Calls visit(drawn) on every kept text (to free them all).
    template <class Visit>
    void forEach(Visit visit) {
        for (auto& [key, entry] : texts_) visit(entry.drawn);
    }
    // Forgets every text without freeing anything.
    void clear() { texts_.clear(); }
    size_t size() const { return texts_.size(); }

private:
    static constexpr size_t kTextsKept = 64;
    using Key = std::tuple<std::string, std::string, int>;
    struct Entry {
        Drawn drawn;
        unsigned lastFrame = 0;
    };
    std::map<Key, Entry> texts_;
    unsigned frame_ = 1;
};

}  // namespace common
