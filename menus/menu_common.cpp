// What the main menu and the level choice share (see menu_common.h).
#include "menus/menu_common.h"

#include "app/globals.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/particle_system.h"

namespace menus {

namespace {

constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1024;
constexpr float kPressStepSeconds = 0.2f;

engine::Vec2 layerPointOf(const engine::Node& layer, const engine::Touch& touch) {
    return layer.convertToNodeSpace(engine::Director::instance().convertToGL(touch.getLocationInView()));
}

}  // namespace

DesignScale designScaleOf(engine::Size visibleSize) {
    return {visibleSize.width / kDesignWidth, visibleSize.height / kDesignHeight};
}

Backdrop addBackdrop(engine::Node& layer, engine::Size visibleSize, DesignScale scale) {
    Backdrop backdrop;
    backdrop.background = addScaled(layer, engine::Sprite::create("mainscreen_bg.png"),
                                    {visibleSize.width / 2, visibleSize.height / 2}, 0, scale);
    backdrop.bubbleParticles =
        addScaled(layer, engine::ParticleSystem::create("Bubble_BG_Part.plist"), scale.at(384, 512), 0, scale);
    return backdrop;
}

void playEffect(const std::string& file) {
    if (MUSIC == 1) engine::audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void runPressEffect(engine::Node& button, float factor, DesignScale scale) {
    button.runAction(engine::Sequence::create(
        engine::ScaleTo::create(kPressStepSeconds, factor * scale.x, factor * scale.y),
        engine::ScaleTo::create(kPressStepSeconds, scale.x, scale.y)));
}

void listenForTouches(engine::Node& layer, engine::Vec2& touchLocation, std::function<void()> onBegan) {
    auto listener = std::make_unique<engine::EventListenerTouchOneByOne>();
    engine::Node* self = &layer;
    engine::Vec2* location = &touchLocation;
    listener->onTouchBegan = [self, location, began = std::move(onBegan)](engine::Touch* touch, engine::Event*) {
        *location = layerPointOf(*self, *touch);
        began();
        return true;
    };
    listener->onTouchMoved = [self, location](engine::Touch* touch, engine::Event*) {
        *location = layerPointOf(*self, *touch);
    };
    listener->onTouchEnded = [self, location](engine::Touch* touch, engine::Event*) {
        *location = layerPointOf(*self, *touch);
        engine::logDebug("x==>%f,y==>%f", location->x, location->y);
    };
    layer.addEventListener(std::move(listener));
}

void listenForBackKey(engine::Node& layer, std::function<void()> onBack) {
    auto listener = std::make_unique<engine::EventListenerKeyboard>();
    listener->onKeyReleased = [back = std::move(onBack)](engine::KeyCode code, engine::Event*) {
        if (code == engine::KeyCode::Back) back();
    };
    layer.addEventListener(std::move(listener));
}

void fadeTo(std::unique_ptr<engine::Scene> scene, float seconds) {
    engine::Director::instance().replaceScene(std::move(scene), seconds);
}

}  // namespace menus
