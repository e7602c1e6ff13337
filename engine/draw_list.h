// What a frame looks like, as a list a host renders in order: textured quads, text
// and full-screen fills, each with the transform that maps its local rectangle
// (0, 0)-(width, height) into design space.
#pragma once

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

class DrawList {
public:
    void clear() { items_.clear(); }
    void add(DrawItem item) { items_.push_back(std::move(item)); }
    const std::vector<DrawItem>& items() const { return items_; }

private:
    std::vector<DrawItem> items_;
};

class Node;

// Appends a visible node and its visible descendants, in drawing order.
void collectDrawList(const Node& root, DrawList& list);

}  // namespace engine
