// What the main menu and the level choice share (see menu_common.h).
#include "menus/menu_common.h"

#include "engine/log.h"
#include "engine/particle_system.h"

namespace menus {

// Gives both menus their backdrop and wires their input to plain callbacks. The listeners are
// handed to the layer and keep raw pointers to it and to the caller's touchLocation, so both must
// live as long as the listener does. The two menus meet this by passing a field of the layer
// itself.
Backdrop addBackdrop(engine::Node& layer, engine::Size visibleSize, DesignScale scale) {
    Backdrop backdrop;
    backdrop.background = addScaled(layer, engine::Sprite::create("mainscreen_bg.png"),
                                    {visibleSize.width / 2, visibleSize.height / 2}, 0, scale);
    backdrop.bubbleParticles =
        addScaled(layer, engine::ParticleSystem::create("Bubble_BG_Part.plist"), scale.at(384, 512), 0, scale);
    return backdrop;
}

void listenForTouches(engine::Node& layer, engine::Vec2& touchLocation, std::function<void()> onBegan) {
    auto listener = std::make_unique<engine::EventListenerTouchOneByOne>();
    engine::Node* self = &layer;
    engine::Vec2* location = &touchLocation;
    // The point is stored before began runs, because the menus' callbacks take no argument and
    // read it from touchLocation.
    listener->onTouchBegan = [self, location, began = std::move(onBegan)](engine::Touch* touch, engine::Event*) {
        *location = scenes::layerPointOf(*self, *touch);
        began();
        // Claiming the touch is what lets the moved and ended phases reach this listener.
        return true;
    };
    listener->onTouchMoved = [self, location](engine::Touch* touch, engine::Event*) {
        *location = scenes::layerPointOf(*self, *touch);
    };
    listener->onTouchEnded = [self, location](engine::Touch* touch, engine::Event*) {
        *location = scenes::layerPointOf(*self, *touch);
        engine::logDebug("x==>%f,y==>%f", location->x, location->y);
    };
    layer.addEventListener(std::move(listener));
}

void listenForBackKey(engine::Node& layer, std::function<void()> onBack) {
    auto listener = std::make_unique<engine::EventListenerKeyboard>();
    // Acts on release, so holding the key down does not repeat the action.
    listener->onKeyReleased = [back = std::move(onBack)](engine::KeyCode code, engine::Event*) {
        if (code == engine::KeyCode::Back) back();
    };
    layer.addEventListener(std::move(listener));
}

}  // namespace menus
