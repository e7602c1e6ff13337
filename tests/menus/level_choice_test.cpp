// The level choice through the headless game: each button's sound, burst, press
// effect and fade, the back key, and the layout on wide and narrow screens.
#include "menus/Level_Screen.h"
#include "tests/menus/menu_fixture.h"

namespace {

struct LevelChoice : MenuFixture {
    void open() {
        runFirst(&Level_Screen::createScene);
        ASSERT_EQ(runningSceneName(), "Level_Screen");
        host->clearTrace();
    }
};

struct Way {
    const char* name;
    const char* button;  // null for the back key
    engine::Vec2 place;  // design units
    const char* sound;   // null when none
    const char* scene;
    const char* fade;
};

const Way kWays[] = {
    {"home", "BACK_HOME.png", {60, 60}, "Click_2.mp3", "HelloWorld", "1.000"},
    {"level 1", "Level_1.png", {384, 550}, "button.mp3", "Play_Scene", "1.000"},
    {"level 2", "Level_2.png", {384, 350}, "button.mp3", "Play_Scene_2", "1.000"},
    {"level 3", "Level_3.png", {384, 150}, "button.mp3", "Play_Scene_3", "1.000"},
    {"back key", nullptr, {}, nullptr, "HelloWorld", "0.500"},
};

// With the switch on and a wide screen, and off on a narrow one (design scale 0.75 x 1):
// the burst, the press and the fade happen either way; only the sound depends on it.
TEST_F(LevelChoice, EveryWayOutHasItsSoundBurstPressAndFade) {
    struct Setting {
        int music;
        engine::Size screen;
        float designScaleX;
    };
    for (Setting setting : {Setting{1, {768, 1024}, 1.0f}, Setting{0, {1080, 1920}, 0.75f}}) {
        for (const Way& way : kWays) {
            SCOPED_TRACE(testing::Message() << way.name << ", music " << setting.music);
            useScreen(setting.screen);
            MUSIC = setting.music;
            open();  // at once: nothing here waits for an entrance
            engine::Vec2 place{way.place.x * setting.designScaleX, way.place.y};
            if (way.button) {
                host->tapDesign(place);
            } else {
                host->key(engine::KeyCode::Back);
            }
            EXPECT_EQ(host->countTraced("scene ", true), 1u);
            EXPECT_TRUE(host->traced(std::string("scene ") + way.scene + " fade " + way.fade));
            bool heard = setting.music == 1 && way.sound;
            EXPECT_EQ(host->countTraced("effect ", true), heard ? 1u : 0u);
            if (heard) {
                EXPECT_TRUE(host->traced(std::string("effect ") + way.sound));
            }

            bool bursts = way.sound && std::string(way.sound) == "button.mp3";
            host->clearTrace();
            host->dump();
            char burst[64];
            std::snprintf(burst, sizeof burst, "particles puzzleExplosion.plist %.1f %.1f", place.x, place.y);
            EXPECT_EQ(host->countTraced("particles puzzleExplosion.plist", true), bursts ? 1u : 0u);
            if (bursts) {
                EXPECT_TRUE(host->traced(burst));
                auto* particles = nodeOf<engine::ParticleSystem>("puzzleExplosion.plist");
                ASSERT_TRUE(particles);
                EXPECT_EQ(particles->localZOrder(), 5);
                EXPECT_EQ(particles->scaleX(), 1.0f);  // unscaled, unlike everything else here
            }

            if (way.button) {  // the press runs on the button of the scene being left
                engine::Sprite* button = nodeOf(way.button);
                ASSERT_TRUE(button);
                button->update(0.2f);
                EXPECT_FLOAT_EQ(button->scaleX(), 0.9f * setting.designScaleX);
                EXPECT_FLOAT_EQ(button->scaleY(), 0.9f);
                button->update(0.2f);
                EXPECT_FLOAT_EQ(button->scaleX(), setting.designScaleX);
            } else {
                EXPECT_EQ(nodeOf("BACK_HOME.png")->runningActionCount(), 0u);
            }
            host->advance(std::stod(way.fade));
            EXPECT_EQ(runningSceneName(), way.scene);
        }
    }
}

TEST_F(LevelChoice, DrawsTitleUnderLevelsUnderHome) {
    open();
    EXPECT_EQ(drawnInOrder(), (std::vector<std::string>{"sprite mainscreen_bg.png", "particles Bubble_BG_Part.plist",
                                               "sprite mainscreen_title.png", "sprite Level_1.png",
                                               "sprite Level_2.png", "sprite Level_3.png", "sprite BACK_HOME.png"}));
    auto title = sprite("mainscreen_title.png");
    ASSERT_TRUE(title);
    EXPECT_FLOAT_EQ(title->y, 770);
}

TEST_F(LevelChoice, ATouchOffTheButtonsIsOnlyLogged) {
    open();
    host->tapDesign({700, 900});
    host->advance(1.0);
    EXPECT_EQ(host->events(), (std::vector<std::string>{"log D engine x==>700.000000,y==>900.000000"}));
    EXPECT_EQ(runningSceneName(), "Level_Screen");
}

}  // namespace
