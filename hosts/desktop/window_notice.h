// What the player should know of at once (the counters are not being saved), drawn in
// the window over the top of the game in the game's own font: a dark band with the
// sentences wrapped to its width, shown until the next click, touch or key.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/draw_list.h"

namespace desktop {

class WindowNotice {
public:
    void show(const std::string& sentence) { sentences_.push_back(sentence); }
    // True when there was a notice to put away.
    bool dismiss() { return !std::exchange(sentences_, {}).empty(); }
    bool showing() const { return !sentences_.empty(); }
    // On top of what the frame already holds.
    void addTo(engine::DrawList& list) const;

    // Lines of at most `width` design units at the notice's type size.
    static std::vector<std::string> wrapped(const std::string& sentence, float width);

private:
    std::vector<std::string> sentences_;
};

}  // namespace desktop
