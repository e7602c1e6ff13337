// What the main menu and the level choice share: the backdrop, placing sprites in
// design space, the press effect, sound effects gated by the music switch, the touch
// and back-key listeners, and the two static factories.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/event.h"
#include "engine/node.h"
#include "engine/sprite.h"

namespace menus {

// Design units to layer units: design point (x, y) lies at (x * scaleX, y * scaleY).
struct DesignScale {
    float x = 1, y = 1;
    engine::Vec2 at(float designX, float designY) const { return {designX * x, designY * y}; }
};

// The scale factors of the current visible size against the 768 x 1024 design.
DesignScale designScaleOf(engine::Size visibleSize);

// A node scaled to the design, placed and added to the layer at a z-order.
template <class T>
T* addScaled(engine::Node& layer, std::unique_ptr<T> node, engine::Vec2 position, int zOrder,
             DesignScale scale) {
    node->setPosition(position);
    node->setScale(scale.x, scale.y);
    return layer.addChild(std::move(node), zOrder);
}

// The backdrop of both menus: "mainscreen_bg.png" centred, bubbles rising over it.
struct Backdrop {
    engine::Sprite* background = nullptr;
    engine::Node* bubbleParticles = nullptr;
};
Backdrop addBackdrop(engine::Node& layer, engine::Size visibleSize, DesignScale scale);

// Plays a sound effect once, only while the music switch is on.
void playEffect(const std::string& file);

// Shrinks the button to factor times its design scale over 0.2 s and back over 0.2 s.
void runPressEffect(engine::Node& button, float factor, DesignScale scale);

// The touch listener of a menu: every phase stores the point (layer coordinates) in
// touchLocation; began then calls onBegan and claims the touch; ended logs the point.
void listenForTouches(engine::Node& layer, engine::Vec2& touchLocation, std::function<void()> onBegan);

// Calls onBack when the back key is released; other keys do nothing.
void listenForBackKey(engine::Node& layer, std::function<void()> onBack);

// Replaces the running scene through a fade of the given seconds.
void fadeTo(std::unique_ptr<engine::Scene> scene, float seconds);

// The layer built and named after its class; null when its build fails.
template <class T>
std::unique_ptr<T> buildLayer(const char* className) {
    auto layer = std::make_unique<T>();
    layer->setName(className);
    if (!layer->init()) return nullptr;
    return layer;
}

// A new scene holding one new layer; null when the layer cannot be built.
template <class T>
std::unique_ptr<engine::Scene> sceneOf() {
    auto layer = T::create();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer));
    return scene;
}

}  // namespace menus
