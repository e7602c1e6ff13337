// What every scene of the game shares, menus and boards alike: the design scale,
// a touch in a layer's coordinates, sound effects gated by the music switch, the
// press effect of a button, the fade to another scene and the static factories.
#pragma once

#include <memory>
#include <string>

#include "engine/director.h"
#include "engine/event.h"
#include "engine/node.h"

namespace scenes {

// Design units to layer units: design point (x, y) lies at (x * scaleX, y * scaleY).
struct DesignScale {
    float x = 1, y = 1;
    engine::Vec2 at(float designX, float designY) const { return {designX * x, designY * y}; }
};

// The scale factors of the current visible size against the 768 x 1024 design.
DesignScale designScaleOf(engine::Size visibleSize);

// Where a touch lies in the layer's own coordinates.
engine::Vec2 layerPointOf(const engine::Node& layer, const engine::Touch& touch);

// Plays a sound effect once, only while the music switch is on.
void playEffect(const std::string& file);

// Shrinks the button to factor times its design scale over 0.2 s and back over 0.2 s.
void runPressEffect(engine::Node& button, float factor, DesignScale scale);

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

// A new scene holding one new layer at z-order 0; null when the layer cannot be built.
template <class T>
std::unique_ptr<engine::Scene> sceneOf() {
    auto layer = T::create();
    if (!layer) return nullptr;
    auto scene = engine::Scene::create();
    scene->addChild(std::move(layer), 0);
    return scene;
}

}  // namespace scenes
