// What the main menu and the level choice share beyond every scene's helpers: the
// backdrop, placing sprites in design space, and the touch and back-key listeners.
#pragma once

#include <functional>
#include <memory>

#include "app/scene_helpers.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace menus {

using scenes::DesignScale;

// A node scaled to the design, placed and added to the layer at a z-order.
template <class T>
T* addScaled(engine::Node& layer, std::unique_ptr<T> node, engine::Vec2 position, int zOrder,
             DesignScale scale) {
    node->setPosition(position);
    node->setScale(scale.x, scale.y);
    return layer.addChild(std::move(node), zOrder);
}

// What the title picture says, for a player who cannot see it.
inline constexpr const char* kTitleWords = "Noughts and Crosses";

// The backdrop of both menus: "mainscreen_bg.png" centred, bubbles rising over it.
struct Backdrop {
    engine::Sprite* background = nullptr;
    engine::Node* bubbleParticles = nullptr;
};
Backdrop addBackdrop(engine::Node& layer, engine::Size visibleSize, DesignScale scale);

// The touch listener of a menu: every phase stores the point (layer coordinates) in
// touchLocation; began then calls onBegan and claims the touch; ended logs the point.
void listenForTouches(engine::Node& layer, engine::Vec2& touchLocation, std::function<void()> onBegan);

// Calls onBack when the back key is released; other keys do nothing.
void listenForBackKey(engine::Node& layer, std::function<void()> onBack);

}  // namespace menus
