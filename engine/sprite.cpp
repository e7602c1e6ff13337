/*
 * Draws one cached picture as an image item: a sprite takes its picture and size from the texture
 * cache, and drawing passes them on with the node's transform and opacity.
 */
#include "engine/sprite.h"

#include "engine/draw_list.h"
#include "engine/texture.h"

namespace engine {

std::unique_ptr<Sprite> Sprite::create(const std::string& file) { return std::make_unique<Sprite>(file); }

Sprite::Sprite(const std::string& file) {
    setAnchorPoint({0.5f, 0.5f});
    setTexture(file);
}

void Sprite::setTexture(const std::string& file) {
    // The cache owns the texture, so this pointer is valid only until the cache is cleared.
    texture_ = TextureCache::instance().get(file);
    setContentSize(texture_->size);
}

const std::string& Sprite::file() const { return texture_->file; }

void Sprite::draw(DrawList& list, const Affine& toWorld) const {
    if (opacity() == 0) return;
    DrawItem item;
    item.kind = DrawItem::Kind::Image;
    item.texture = texture_;
    item.transform = toWorld;
    item.size = contentSize();
    item.color.a = opacity();
    list.add(std::move(item));
}

}  // namespace engine
