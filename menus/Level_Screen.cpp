// The level choice (see Level_Screen.h).
#include "menus/Level_Screen.h"

#include "board/Play_Scene.h"
#include "board/Play_Scene_2.h"
#include "board/Play_Scene_3.h"
#include "engine/particle_system.h"
#include "menus/HelloWorldScene.h"

namespace {

// Builds the level choice and leads from it to a board or back to the main menu. init sets the
// design scale, places the sprites and only then listens for touches, so the button pointers are
// set when onTouchBegan reads them. A touch inside a button plays its sound, adds a burst for a
// level button, and calls a method that hands pressAndOpen the button and the function that makes
// the next scene. The back key takes a shorter way: it fades straight to the main menu.
constexpr float kPressFactor = 0.9f;
constexpr float kButtonFadeSeconds = 1.0f;
constexpr float kBackKeyFadeSeconds = 0.5f;

}  // namespace

std::unique_ptr<engine::Scene> Level_Screen::createScene() { return scenes::sceneOf<Level_Screen>(); }

std::unique_ptr<Level_Screen> Level_Screen::create() { return scenes::buildLayer<Level_Screen>("Level_Screen"); }

bool Level_Screen::init() {
    if (!Layer::init()) return false;
    // Captures nothing from the layer. This way back has no click or press effect and fades in
    // half the time the home button takes, 0.5 against 1 second.
    menus::listenForBackKey(*this, [] { scenes::fadeTo(HelloWorld::createScene(), kBackKeyFadeSeconds); });
    visibleSize = engine::Director::instance().getVisibleSize();
    const scenes::DesignScale scale = scenes::designScaleOf(visibleSize);
    designScaleX = scale.x;
    designScaleY = scale.y;
    addSprites();
    menus::listenForTouches(*this, touchLocation, [this] { onTouchBegan(); });
    return true;
}

void Level_Screen::addSprites() {
    const menus::DesignScale design = designScale();
    auto backdrop = menus::addBackdrop(*this, visibleSize, design);
    background = backdrop.background;
    bubbleParticles = backdrop.bubbleParticles;
    // Unlike the main menu, each sprite picks its own z-order: the title shares 0 with the
    // backdrop and shows because it is added later, the levels sit at 2 and the home button at 5.
    auto add = [&](const char* file, float x, float y, int zOrder) {
        return menus::addScaled(*this, engine::Sprite::create(file), design.at(x, y), zOrder, design);
    };
    homeButton = add("BACK_HOME.png", 60, 60, 5);
    titleSprite = add("mainscreen_title.png", 384, 770, 0);
    level1Button = add("Level_1.png", 384, 550, 2);
    level2Button = add("Level_2.png", 384, 350, 2);
    level3Button = add("Level_3.png", 384, 150, 2);
    titleSprite->setAccessible({.role = engine::AccessRole::Text, .label = menus::kTitleWords});
    homeButton->setAccessible({.role = engine::AccessRole::Button, .label = "Home"});
    level1Button->setAccessible({.role = engine::AccessRole::Button, .label = "Level 1, easy"});
    level2Button->setAccessible({.role = engine::AccessRole::Button, .label = "Level 2, medium"});
    level3Button->setAccessible({.role = engine::AccessRole::Button, .label = "Level 3, hard"});
}

// Each button is tested on its own. The home button clicks; a level button plays its
// own sound and bursts on itself before it opens the board.
void Level_Screen::onTouchBegan() {
    struct ButtonAction {
        engine::Sprite* button;
        const char* sound;
        bool bursts;
        void (Level_Screen::*then)();
    };
    // A row binds a button to its sound, to whether it bursts, and to the method that opens its
    // scene. A new level needs a row here, a sprite in addSprites and a method.
    const ButtonAction actions[] = {
        {homeButton, "Click_2.mp3", false, &Level_Screen::Home_Method},
        {level1Button, "button.mp3", true, &Level_Screen::Level_Method_1},
        {level2Button, "button.mp3", true, &Level_Screen::Level_Method_2},
        {level3Button, "button.mp3", true, &Level_Screen::Level_Method_3},
    };
    // Goes on after a hit, so overlapping buttons would each act on the same touch.
    for (const auto& action : actions) {
        if (!action.button->boundingBox().containsPoint(touchLocation)) continue;
        scenes::playEffect(action.sound);
        // Comes before the scene change so that the burst is already on the layer while the fade
        // runs.
        if (action.bursts) burstOn(*action.button);
        (this->*action.then)();
    }
}

// The burst is never removed: it lives until the scene is replaced.
void Level_Screen::burstOn(const engine::Sprite& button) {
    // The layer owns the burst; the pointer returned serves only to place it. Z-order 5 puts it
    // above the level buttons at 2.
    auto* burst = addChild(engine::ParticleSystem::create("puzzleExplosion.plist"), 5);
    // The button is a child of this same layer, so its position can be used without conversion.
    burst->setPosition(button.position());
}

// Takes a function and not a finished scene, so the table can name every destination while only
// the chosen one is built.
void Level_Screen::pressAndOpen(engine::Sprite& button, SceneFactory makeScene) {
    scenes::runPressEffect(button, kPressFactor, designScale());
    scenes::fadeTo(makeScene(), kButtonFadeSeconds);
}

void Level_Screen::Home_Method() { pressAndOpen(*homeButton, &HelloWorld::createScene); }
void Level_Screen::Level_Method_1() { pressAndOpen(*level1Button, &Play_Scene::createScene); }
void Level_Screen::Level_Method_2() { pressAndOpen(*level2Button, &Play_Scene_2::createScene); }
void Level_Screen::Level_Method_3() { pressAndOpen(*level3Button, &Play_Scene_3::createScene); }
