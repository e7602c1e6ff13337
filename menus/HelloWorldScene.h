// The main menu: the title slides down at once, and one second later the one player,
// two players and music switch buttons rise into place. The buttons act wherever they
// are on their way; the back key is handed to the Java activity.
#pragma once

#include <memory>

#include "engine/node.h"
#include "engine/sprite.h"
#include "menus/menu_common.h"

class HelloWorld : public engine::Layer {
public:
    static std::unique_ptr<engine::Scene> createScene();
    // The built layer; null when the build fails.
    static std::unique_ptr<HelloWorld> create();

    bool init() override;
    // Brings the three buttons in; scheduled once by the build.
    void load_btn(float);
    // Flips the music switch and the button's picture with it.
    void sound_method();

private:
    void addSprites();
    void showMusicSwitch();
    void showSwitchAs(bool on);
    void onTouchBegan();
    void openLevelChoice();
    void openTwoPlayers();
    menus::DesignScale designScale() const { return {designScaleX, designScaleY}; }

    engine::Vec2 touchLocation;
    engine::Size visibleSize;
    float designScaleX = 1, designScaleY = 1;
    engine::Sprite* background = nullptr;
    engine::Node* bubbleParticles = nullptr;
    engine::Sprite* titleSprite = nullptr;
    engine::Sprite* onePlayerButton = nullptr;
    engine::Sprite* twoPlayersButton = nullptr;
    engine::Sprite* musicButton = nullptr;
};
