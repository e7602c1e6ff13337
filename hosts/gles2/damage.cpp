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

// Passes that fold each box into the first kept one it joins cheaply, until a pass
// folds none. Each pass is linear in the boxes times the boxes kept.
void joinNear(std::vector<PixelBox>& boxes, long long slack) {
    for (bool joined = true; joined;) {
        joined = false;
        std::vector<PixelBox> kept;
        for (const PixelBox& box : boxes) {
            auto near = std::find_if(kept.begin(), kept.end(),
                                     [&](const PixelBox& k) { return growth(k, box) <= slack; });
            if (near == kept.end()) {
                kept.push_back(box);
                continue;
            }
            *near = near->unite(box);
            joined = true;
        }
        boxes = std::move(kept);
    }
}

}  // namespace

std::vector<PixelBox> mergeBoxes(std::vector<PixelBox> boxes, size_t most, long long slack) {
    boxes.erase(std::remove_if(boxes.begin(), boxes.end(), [](const PixelBox& b) { return b.empty(); }), boxes.end());
    joinNear(boxes, slack);
    while (boxes.size() > std::max<size_t>(most, 1)) {
        size_t bestI = 0, bestJ = 1;
        long long bestGrowth = std::numeric_limits<long long>::max();
        for (size_t i = 0; i < boxes.size(); ++i) {
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                if (long long g = growth(boxes[i], boxes[j]); g < bestGrowth) {
                    bestGrowth = g;
                    bestI = i;
                    bestJ = j;
                }
            }
        }
        boxes[bestI] = boxes[bestI].unite(boxes[bestJ]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestJ));
        joinNear(boxes, slack);
    }
    return boxes;
}

}  // namespace gles2
