#include "hosts/gles2/damage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace gles2 {

PixelBox PixelBox::unite(const PixelBox& other) const {
    if (empty()) return other;
    if (other.empty()) return *this;
    return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right),
            std::max(bottom, other.bottom)};
}

PixelBox PixelBox::intersect(const PixelBox& other) const {
    PixelBox common{std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                    std::min(bottom, other.bottom)};
    return common.empty() ? PixelBox{} : common;
}

namespace {

constexpr size_t kMostBands = 16;

// How far the outline reaches left and right between two heights: its corners between
// them and where its edges cross them.
std::pair<float, float> widthBetween(const Footprint& footprint, float top, float bottom) {
    float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
    auto take = [&](float x) {
        left = std::min(left, x);
        right = std::max(right, x);
    };
    for (size_t i = 0; i < footprint.corners; ++i) {
        engine::Vec2 a = footprint.outline[i], b = footprint.outline[(i + 1) % footprint.corners];
        if (a.y >= top && a.y <= bottom) take(a.x);
        for (float y : {top, bottom}) {
            if ((a.y < y) != (b.y < y)) take(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
        }
    }
    return {left, right};
}

}  // namespace

void appendCover(const Footprint& footprint, std::vector<PixelBox>& boxes, int bandHeight) {
    const PixelBox& box = footprint.box;
    if (box.empty()) return;
    const int height = box.bottom - box.top;
    const int bands = footprint.corners < 3 ? 1 : std::clamp(height / std::max(bandHeight, 1), 1, static_cast<int>(kMostBands));
    if (bands == 1) {
        boxes.push_back(box);
        return;
    }
    for (int band = 0; band < bands; ++band) {
        int top = box.top + height * band / bands, bottom = box.top + height * (band + 1) / bands;
        // A pixel's row is its centre; a pixel more each way, as the box has, for rounding.
        auto [left, right] = widthBetween(footprint, static_cast<float>(top - 1), static_cast<float>(bottom + 1));
        if (left > right) continue;
        PixelBox part{static_cast<int>(std::floor(left)) - 1, top, static_cast<int>(std::ceil(right)) + 1, bottom};
        if (PixelBox inside = part.intersect(box); !inside.empty()) boxes.push_back(inside);
    }
}

std::vector<PixelBox> changedBoxes(const std::vector<engine::DrawItem>& before, const std::vector<Footprint>& beforePaint,
                                   const std::vector<engine::DrawItem>& after, const std::vector<Footprint>& afterPaint) {
    std::vector<PixelBox> changed;
    if (before.size() == after.size()) {
        for (size_t i = 0; i < after.size(); ++i) {
            if (before[i] == after[i]) continue;
            appendCover(beforePaint[i], changed);
            appendCover(afterPaint[i], changed);
        }
        return changed;
    }
    const size_t shorter = std::min(before.size(), after.size());
    size_t head = 0;
    while (head < shorter && before[head] == after[head]) ++head;
    size_t tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) ++tail;
    for (size_t i = head; i < before.size() - tail; ++i) appendCover(beforePaint[i], changed);
    for (size_t i = head; i < after.size() - tail; ++i) appendCover(afterPaint[i], changed);
    return changed;
}

namespace {

long long growth(const PixelBox& a, const PixelBox& b) { return a.unite(b).area() - a.area() - b.area(); }

// Boxes are joined in place (a joined one is no longer alive). Each box remembers its
// cheapest partner, so that a merge rescans only the boxes whose partner it touched:
// linear work a merge, mostly, rather than a scan of all pairs.
class Merger {
public:
    Merger(std::vector<PixelBox>& boxes, long long slack)
        : boxes_(boxes), slack_(slack), alive_(boxes.size(), true), left_(boxes.size()), cost_(boxes.size()),
          partner_(boxes.size()) {}

    // Every box takes in those it joins for no more than the slack.
    void joinCheaply() {
        for (size_t i = 0; i < boxes_.size(); ++i) {
            if (alive_[i]) joinCheaplyInto(i);
        }
    }

    // The cheapest pair joined, and whatever that makes cheap, until at most `most` are left.
    void mergeUntil(size_t most) {
        if (left_ <= most) return;
        for (size_t i = 0; i < boxes_.size(); ++i) {
            if (alive_[i]) findPartner(i);
        }
        while (left_ > most) {
            size_t cheapest = 0;
            for (size_t i = 1; i < boxes_.size(); ++i) {
                if (alive_[i] && (!alive_[cheapest] || cost_[i] < cost_[cheapest])) cheapest = i;
            }
            absorb(cheapest, partner_[cheapest]);
            joinCheaplyInto(cheapest);
            findPartner(cheapest);
            repartner(cheapest);
        }
    }

    std::vector<PixelBox> alive() const {
        std::vector<PixelBox> kept;
        for (size_t i = 0; i < boxes_.size(); ++i) {
            if (alive_[i]) kept.push_back(boxes_[i]);
        }
        return kept;
    }

private:
    void absorb(size_t into, size_t from) {
        boxes_[into] = boxes_[into].unite(boxes_[from]);
        alive_[from] = false;
        --left_;
    }
    // A box takes in the others it joins for no more than the slack, over again as it grows.
    void joinCheaplyInto(size_t grown) {
        for (bool joined = true; joined;) {
            joined = false;
            for (size_t k = 0; k < boxes_.size(); ++k) {
                if (!alive_[k] || k == grown || growth(boxes_[grown], boxes_[k]) > slack_) continue;
                absorb(grown, k);
                joined = true;
            }
        }
    }
    // After `grown` grew and took others in: boxes that had one of those for a partner
    // look again; the others only see whether `grown` is now cheaper.
    void repartner(size_t grown) {
        for (size_t k = 0; k < boxes_.size(); ++k) {
            if (!alive_[k] || k == grown) continue;
            if (!alive_[partner_[k]] || partner_[k] == grown) {
                findPartner(k);
            } else if (long long g = growth(boxes_[k], boxes_[grown]); g < cost_[k]) {
                cost_[k] = g;
                partner_[k] = grown;
            }
        }
    }
    void findPartner(size_t i) {
        cost_[i] = std::numeric_limits<long long>::max();
        for (size_t j = 0; j < boxes_.size(); ++j) {
            if (j == i || !alive_[j]) continue;
            if (long long g = growth(boxes_[i], boxes_[j]); g < cost_[i]) {
                cost_[i] = g;
                partner_[i] = j;
            }
        }
    }

    std::vector<PixelBox>& boxes_;
    long long slack_;
    std::vector<bool> alive_;
    size_t left_;
    std::vector<long long> cost_;
    std::vector<size_t> partner_;
};

}  // namespace

std::vector<PixelBox> mergeBoxes(std::vector<PixelBox> boxes, size_t most, long long slack) {
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const PixelBox& b) { return b.empty(); }), boxes.end());
    Merger merger(boxes, slack);
    merger.joinCheaply();
    merger.mergeUntil(std::max<size_t>(most, 1));
    return merger.alive();
}

}  // namespace gles2
