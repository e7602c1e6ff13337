// The level choice: three level buttons that burst and open the board against the
// CPU at that level, and a home button; the back key also returns to the main menu.
// Nothing here moves on its own, so the buttons act from the first frame.
#pragma once

#include <memory>

#include "engine/node.h"
#include "engine/sprite.h"
#include "menus/menu_common.h"

class Level_Screen : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    // The built layer; null when the build fails.
    static std::unique_ptr<Level_Screen> create();

    bool init() override;
    // Each presses its button, then fades to its scene.
    void Home_Method();
    void Level_Method_1();
    void Level_Method_2();
    void Level_Method_3();

private:
    void addSprites();
    void onTouchBegan();
    void burstOn(const engine::Sprite& button);
    using SceneFactory = std::unique_ptr<engine::Scene> (*)();
    void pressAndOpen(engine::Sprite& button, SceneFactory makeScene);
    menus::DesignScale designScale() const { return {designScaleX, designScaleY}; }

    engine::Vec2 touchLocation;
    engine::Size visibleSize;
    float designScaleX = 1, designScaleY = 1;
    engine::Sprite* background = nullptr;
    engine::Node* bubbleParticles = nullptr;
    engine::Sprite* homeButton = nullptr;
    engine::Sprite* titleSprite = nullptr;
    engine::Sprite* level1Button = nullptr;
    engine::Sprite* level2Button = nullptr;
    engine::Sprite* level3Button = nullptr;
};
