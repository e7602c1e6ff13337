// What every scene of the game shares (see scene_helpers.h).
#include "app/scene_helpers.h"

#include "app/globals.h"
#include "engine/action.h"
#include "engine/audio.h"

namespace scenes {

namespace {

constexpr float kDesignWidth = 768;
constexpr float kDesignHeight = 1024;
constexpr float kPressStepSeconds = 0.2f;

}  // namespace

// Each axis is scaled on its own, so a layout stretches instead of keeping its proportions: a
// visible size of 576 x 1024 gives x = 0.75 and y = 1.
DesignScale designScaleOf(engine::Size visibleSize) {
    return {visibleSize.width / kDesignWidth, visibleSize.height / kDesignHeight};
}

engine::Vec2 layerPointOf(const engine::Node& layer, const engine::Touch& touch) {
    return layer.convertToNodeSpace(engine::Director::instance().convertToGL(touch.getLocationInView()));
}

void playEffect(const std::string& file) {
    // The switch is read at each call, so turning it off does not stop an effect that is already
    // playing.
    if (MUSIC == 1) engine::audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

// The second step ends at the design scale, not at the scale the button had before: with factor
// 0.9 and scale.x 0.75 the width goes to 0.675, then 0.75.
void runPressEffect(engine::Node& button, float factor, DesignScale scale) {
    button.runAction(engine::Sequence::create(
        engine::ScaleTo::create(kPressStepSeconds, factor * scale.x, factor * scale.y),
        engine::ScaleTo::create(kPressStepSeconds, scale.x, scale.y)));
}

void fadeTo(std::unique_ptr<engine::Scene> scene, float seconds) {
    engine::Director::instance().replaceScene(std::move(scene), seconds);
}

}  // namespace scenes
