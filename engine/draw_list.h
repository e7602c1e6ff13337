// What a frame looks like, as a list a host renders in order: textured quads, text
// and solid fills (a fade over the whole view, a host's focus ring), each with the
// transform that maps its local rectangle (0, 0)-(width, height) into design space.
//
// Only what can be seen is listed: an item that is fully transparent, collapsed to
// nothing (a zero scale) or wholly outside the screen is dropped as it is added, and
// a hidden or collapsed node is skipped with everything under it. So two frames
// differ exactly when the picture does.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/geometry.h"

namespace engine {

struct Texture;

struct DrawItem {
    enum class Kind { Image, Text, Fill };
    Kind kind = Kind::Image;
    const Texture* texture = nullptr;  // Image
    std::string text;                  // Text
    std::string fontFile;              // Text
    float fontSize = 0;                // Text
    Affine transform;
    Size size;
    Color4B color;  // tint, alpha included
    bool additive = false;
    bool operator==(const DrawItem&) const = default;
};

// Whether the item can show anything on a screen covering the given design area
// (anywhere, when there is none).
bool canBeSeen(const DrawItem& item, const std::optional<Rect>& screen);

class DrawList {
public:
    // The design area on screen; items wholly outside it are dropped. None by default.
    void setScreen(Rect area) { screen_ = area; }
    void clear() { items_.clear(); }
    void add(DrawItem item) {
        if (canBeSeen(item, screen_)) items_.push_back(std::move(item));
    }
    const std::vector<DrawItem>& items() const { return items_; }

private:
    std::vector<DrawItem> items_;
    std::optional<Rect> screen_;
};

class Node;

// Appends a node and its descendants, in drawing order, as far as they can be seen.
void collectDrawList(const Node& root, DrawList& list);

}  // namespace engine
