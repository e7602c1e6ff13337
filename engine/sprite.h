// A sprite: one picture from an image file. Its content size is the picture's pixel
// size; its anchor is its centre.
//
//   auto* mark = layer->addChild(Sprite::create("Player1_1.png"), 2);
//   mark->setTexture("Player1_2.png");
#pragma once

#include <memory>
#include <string>

#include "engine/node.h"

namespace engine {

struct Texture;

class Sprite : public Node {
public:
    static std::unique_ptr<Sprite> create(const std::string& file);
    explicit Sprite(const std::string& file);

    // Changes the picture; the content size follows the new picture.
    void setTexture(const std::string& file);
    const std::string& file() const;
    const Texture* texture() const { return texture_; }

    void draw(DrawList& list, const Affine& toWorld) const override;

private:
    const Texture* texture_ = nullptr;
};

}  // namespace engine
