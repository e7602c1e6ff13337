// The main menu (see HelloWorldScene.h).
#include "menus/HelloWorldScene.h"

#include "app/globals.h"
#include "board/Player_2_Scene.h"
#include "bridge/AdCall_Jni.h"
#include "engine/action.h"
#include "engine/audio.h"
#include "menus/Level_Screen.h"

namespace {

// Builds the main menu and turns touches into button actions. init stores the design scale first,
// because addSprites and load_btn place everything through designScale(). The sprites start off
// their resting places: the title sets off at once and load_btn sends the buttons after it. The
// touch listener writes touchLocation and then calls onTouchBegan, which checks that point against
// the buttons and either fades to another scene or flips the music. The switch state lives in the
// global MUSIC, not in the layer, so a newly built menu shows the state the last one left.
constexpr float kPressFactor = 0.8f;
constexpr float kSceneFadeSeconds = 0.5f;
constexpr float kTitleMoveSeconds = 1.0f;
constexpr float kButtonsDelaySeconds = 1.0f;

// The back ease swings a little away from the target at the start and a little past it near the
// end, then settles exactly on it.
engine::IntervalPtr easedMove(float seconds, engine::Vec2 target) {
    return engine::EaseBackInOut::create(engine::MoveTo::create(seconds, target));
}

}  // namespace

std::unique_ptr<engine::Scene> HelloWorld::createScene() { return scenes::sceneOf<HelloWorld>(); }

std::unique_ptr<HelloWorld> HelloWorld::create() { return scenes::buildLayer<HelloWorld>("HelloWorld"); }

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    // designScale() reads two fields that stay 1 until the lines below set them, so this must come
    // before addSprites.
    visibleSize = engine::Director::instance().getVisibleSize();
    const scenes::DesignScale scale = scenes::designScaleOf(visibleSize);
    designScaleX = scale.x;
    designScaleY = scale.y;
    menus::listenForBackKey(*this, [] { AdCall_Jni::BackButtonClicked(); });
    addSprites();
    // Needs addSprites to have run: it changes the texture of musicButton, which is null until
    // then.
    showMusicSwitch();
    menus::listenForTouches(*this, touchLocation, [this] { onTouchBegan(); });
    // The delay equals the title's travel time of one second, so the buttons set off as the title
    // comes to rest.
    scheduleOnce(&HelloWorld::load_btn, kButtonsDelaySeconds);
    return true;
}

void HelloWorld::addSprites() {
    const menus::DesignScale design = designScale();
    auto backdrop = menus::addBackdrop(*this, visibleSize, design);
    background = backdrop.background;
    bubbleParticles = backdrop.bubbleParticles;
    // Takes design coordinates and scales both the point and the sprite. Z-order 5 keeps the title
    // and buttons above the backdrop, which is added at 0.
    auto add = [&](const char* file, float x, float y) {
        return menus::addScaled(*this, engine::Sprite::create(file), design.at(x, y), 5, design);
    };
    titleSprite = add("mainscreen_title.png", 384, 1774);
    // Travels 1774 - 750 = 1024 design units down. The two player buttons cover the same distance
    // upwards in load_btn, for example from -524 to 500.
    titleSprite->runAction(easedMove(kTitleMoveSeconds, design.at(384, 750)));
    // The buttons wait below the bottom edge until load_btn brings them in.
    onePlayerButton = add("player_1_btn.png", 384, -524);
    twoPlayersButton = add("player_2_btn.png", 384, -724);
    musicButton = add("music_on.png", 700, -110);
    titleSprite->setAccessible({.role = engine::AccessRole::Text, .label = menus::kTitleWords});
    onePlayerButton->setAccessible({.role = engine::AccessRole::Button, .label = "One player"});
    twoPlayersButton->setAccessible({.role = engine::AccessRole::Button, .label = "Two players"});
}

// The music and the switch's picture follow the switch: a menu entered with it off
// keeps the music paused; with it on, the music resumes.
void HelloWorld::showMusicSwitch() { showSwitchAs(MUSIC == 1); }

// Sets the sound, picture and accessible state together but leaves MUSIC alone, so the build can
// call it to show the stored state and sound_method to show a new one.
void HelloWorld::showSwitchAs(bool on) {
    if (on) {
        engine::audio().resumeBackgroundMusic();
    } else {
        engine::audio().pauseBackgroundMusic();
    }
    musicButton->setTexture(on ? "music_on.png" : "music_off.png");
    musicButton->setAccessible({.role = engine::AccessRole::Switch, .label = "Music", .on = on});
}

void HelloWorld::load_btn(float) {
    const menus::DesignScale design = designScale();
    struct Arrival {
        engine::Sprite* button;
        engine::Vec2 target;
        float seconds;
    };
    // The moves start together and differ in length. Counted from init, the buttons come to rest
    // after 1.5, 2 and 3 seconds, the music switch last.
    const Arrival arrivals[] = {
        {onePlayerButton, design.at(384, 500), 0.5f},
        {twoPlayersButton, design.at(384, 300), 1.0f},
        {musicButton, design.at(700, 60), 2.0f},
    };
    for (const auto& arrival : arrivals) arrival.button->runAction(easedMove(arrival.seconds, arrival.target));
}

void HelloWorld::sound_method() {
    // A value other than 1 counts as off, as in showMusicSwitch, so flipping it gives on.
    bool on = MUSIC != 1;
    showSwitchAs(on);
    MUSIC = on ? 1 : 0;
}

// The level choice is built in full before the fade begins, because it is the argument of the
// call.
void HelloWorld::openLevelChoice() { scenes::fadeTo(Level_Screen::createScene(), kSceneFadeSeconds); }

void HelloWorld::openTwoPlayers() { scenes::fadeTo(Player_2_Scene::createScene(), kSceneFadeSeconds); }

// Each button is tested on its own, against where it stands right now. The music
// switch clicks before it flips, so only turning it off is heard.
void HelloWorld::onTouchBegan() {
    struct ButtonAction {
        engine::Sprite* button;
        const char* sound;
        void (HelloWorld::*then)();
    };
    const ButtonAction actions[] = {
        {onePlayerButton, "Click_1.mp3", &HelloWorld::openLevelChoice},
        {twoPlayersButton, "Click_1.mp3", &HelloWorld::openTwoPlayers},
        {musicButton, "Click_2.mp3", &HelloWorld::sound_method},
    };
    // The loop doesn't stop at a hit: a point inside two overlapping boxes would run both actions,
    // in table order.
    for (const auto& action : actions) {
        if (!action.button->boundingBox().containsPoint(touchLocation)) continue;
        scenes::playEffect(action.sound);
        scenes::runPressEffect(*action.button, kPressFactor, designScale());
        (this->*action.then)();
    }
}
