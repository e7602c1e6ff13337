// The main menu through the headless game: its entrance timeline, buttons that act
// wherever they are, the music switch across scenes and pauses, and the back key.
#include "menus/HelloWorldScene.h"
#include "tests/menus/menu_fixture.h"

namespace {

// Plays the main menu in the headless game and judges it by the host's trace of sounds, music and
// scene changes, and by the sprites read back from its dump. A test usually moves the virtual
// clock to a point of the entrance, clears the trace so that only later events count, then taps or
// presses a key. MUSIC, the switch that outlives a scene, is set to 1 by the fixture before each
// test, but useScreen does not itself set it back between the cases of a loop.
struct MainMenu : MenuFixture {
    // The game started on the main menu and its clock moved to an absolute time.
    void startAt(double seconds) {
        ASSERT_TRUE(host->start());
        ASSERT_EQ(runningSceneName(), "HelloWorld");
        advanceTo(seconds);
    }
};

// Where one picture must stand at a time counted from the start of the game. x is for the wide
// screen and is multiplied by the design scale before comparing; y holds for both screens.
struct Placement {
    double time;
    const char* file;
    float x, y;  // design units
};

// Before 1.0 s the buttons wait below the edge; each then arrives in its own time,
// halfway up at half its time (the eased move is symmetric).
const Placement kTimeline[] = {
    {0.0, "mainscreen_title.png", 384, 1774}, {0.0, "player_1_btn.png", 384, -524},
    {1.0, "mainscreen_title.png", 384, 750},  {1.0, "player_1_btn.png", 384, -524},
    {1.0, "player_2_btn.png", 384, -724},     {1.0, "music_on.png", 700, -110},
    {1.25, "player_1_btn.png", 384, -12},     {1.5, "player_1_btn.png", 384, 500},
    {1.5, "player_2_btn.png", 384, -212},     {2.0, "player_2_btn.png", 384, 300},
    {2.0, "music_on.png", 700, -25},          {3.0, "music_on.png", 700, 60},
};

TEST_F(MainMenu, EntranceFollowsTheTimelineOnWideAndNarrowScreens) {
    struct Screen {
        engine::Size pixels;
        float designScaleX;
    };
    // The second screen is narrower for its height: 1080/1920 is 0.5625 against 768/1024, which is
    // 0.75, and the quotient is 0.75. The title is therefore expected at x 288 instead of 384,
    // with its y unchanged.
    for (Screen screen : {Screen{{768, 1024}, 1.0f}, Screen{{1080, 1920}, 0.75f}}) {
        SCOPED_TRACE(screen.pixels.width);
        useScreen(screen.pixels);
        ASSERT_TRUE(host->start());
        for (const Placement& p : kTimeline) {
            SCOPED_TRACE(testing::Message() << p.file << " at " << p.time);
            // The clock moves by the difference from now, so the table's rows must stay in order
            // of time; rows with the same time advance it by zero.
            advanceTo(p.time);
            auto s = sprite(p.file);
            ASSERT_TRUE(s);
            EXPECT_NEAR(s->x, p.x * screen.designScaleX, 0.05);
            EXPECT_NEAR(s->y, p.y, 0.05);
            EXPECT_FLOAT_EQ(s->scaleX, screen.designScaleX);
            EXPECT_FLOAT_EQ(s->scaleY, 1.0f);
        }
    }
}

TEST_F(MainMenu, DrawsBackdropUnderTitleAndButtons) {
    startAt(0);
    EXPECT_EQ(drawnInOrder(), (std::vector<std::string>{"sprite mainscreen_bg.png", "particles Bubble_BG_Part.plist",
                                               "sprite mainscreen_title.png", "sprite player_1_btn.png",
                                               "sprite player_2_btn.png", "sprite music_on.png"}));
}

TEST_F(MainMenu, TouchWhereAButtonWillStandDoesNothingBeforeItArrives) {
    startAt(0.5);
    host->clearTrace();
    // These are the resting places of the two player buttons and the music switch, all still empty
    // at 0.5 s.
    for (engine::Vec2 place : {engine::Vec2{384, 500}, engine::Vec2{384, 300}, engine::Vec2{700, 60}})
        host->tapDesign(place);
    // Runs on to 1.0 s, when the buttons have still not moved, so a late reaction to the taps
    // would show as well.
    host->advance(0.5);
    EXPECT_EQ(host->countTraced("effect ", true), 0u);
    EXPECT_EQ(host->countTraced("scene ", true), 0u);
    EXPECT_EQ(MUSIC, 1);
    EXPECT_TRUE(host->traced("log D engine x==>384.000000,y==>500.000000"));  // every touch end is logged

    // Repeating one of the taps after the entrance shows that the place was right and only the
    // time was wrong before.
    advanceTo(3.0);
    host->tapDesign({384, 300});
    EXPECT_TRUE(host->traced("effect Click_1.mp3"));
    EXPECT_TRUE(host->traced("scene Player_2_Scene fade 0.500"));
}

TEST_F(MainMenu, AMovingButtonActsWhereItIsNow) {
    struct Case {
        double time;
        const char* file;
        engine::Vec2 destination;
        const char* outcome;
    };
    // The first button is caught halfway up, at y -12, and the music switch at y -25.
    const Case cases[] = {
        {1.25, "player_1_btn.png", {384, 500}, "scene Level_Screen fade 0.500"},
        {2.0, "music_on.png", {700, 60}, "effect Click_2.mp3"},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh game, because the first one ends with a fade to another scene
        // and the clock past 1.25 s.
        SCOPED_TRACE(c.file);
        useScreen({768, 1024});
        startAt(c.time);
        host->clearTrace();
        host->tapDesign(c.destination);
        EXPECT_FALSE(host->traced(c.outcome)) << "the button is not there yet";
        auto now = sprite(c.file);
        ASSERT_TRUE(now);
        // Both centres are still below the screen's lower edge, where no finger could land. Adding
        // 40 gives y 28 for the player button and y 15 for the music switch, both on the picture
        // and above 0.
        engine::Vec2 onItsTopPart{now->x, now->y + 40};  // on screen while the button rises
        ASSERT_GT(onItsTopPart.y, 0);
        host->tapDesign(onItsTopPart);
        EXPECT_TRUE(host->traced(c.outcome));
    }
}

TEST_F(MainMenu, SceneButtonsClickPressAndFadeInHalfASecond) {
    struct Case {
        const char* file;
        engine::Vec2 place;
        const char* scene;
    };
    const Case cases[] = {
        {"player_1_btn.png", {384, 500}, "Level_Screen"},
        {"player_2_btn.png", {384, 300}, "Player_2_Scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        useScreen({768, 1024});
        startAt(3.0);
        host->clearTrace();
        host->tapDesign(c.place);
        EXPECT_EQ(host->countTraced("effect ", true), 1u);
        EXPECT_TRUE(host->traced("effect Click_1.mp3"));
        EXPECT_TRUE(host->traced(std::string("scene ") + c.scene + " fade 0.500"));
        // The press effect runs on the button of the scene being left.
        engine::Sprite* button = nodeOf(c.file);
        ASSERT_TRUE(button);
        // The button is stepped directly, without moving the host's clock: 0.2 s shrinks it to 0.8
        // and another 0.2 s brings it back. The pointer belongs to the scene being left, so it is
        // used only before the advance that completes the fade.
        button->update(0.2f);
        EXPECT_FLOAT_EQ(button->scaleX(), 0.8f);
        button->update(0.2f);
        EXPECT_FLOAT_EQ(button->scaleX(), 1.0f);
        host->advance(0.5);
        EXPECT_EQ(runningSceneName(), c.scene);
    }
}

TEST_F(MainMenu, MusicSwitchClicksOnlyWhenTurnedOffAndPresses) {
    startAt(3.0);
    host->clearTrace();
    host->tapDesign({700, 60});
    // Comparing the whole list also checks the order and that nothing else happened: the click
    // comes before the pause, and the touch is logged last.
    EXPECT_EQ(host->events(), (std::vector<std::string>{"effect Click_2.mp3", "music pause",
                                                        "log D engine x==>700.000000,y==>60.000000"}));
    EXPECT_EQ(MUSIC, 0);
    host->advance(0.2);
    auto pressed = sprite("music_off.png");
    ASSERT_TRUE(pressed);
    EXPECT_FLOAT_EQ(pressed->scaleX, 0.8f);
    EXPECT_FLOAT_EQ(pressed->scaleY, 0.8f);
    // The second 0.2 s completes the press, so the next tap meets a button at full size.
    host->advance(0.2);
    EXPECT_FLOAT_EQ(sprite("music_off.png")->scaleX, 1.0f);

    host->clearTrace();
    host->tapDesign({700, 60});
    // Switching on resumes the music without a click, unlike switching off.
    EXPECT_EQ(host->events(),
              (std::vector<std::string>{"music resume", "log D engine x==>700.000000,y==>60.000000"}));
    EXPECT_EQ(MUSIC, 1);
    EXPECT_TRUE(sprite("music_on.png"));
}

TEST_F(MainMenu, SwitchedOffStaysOffAcrossScenesAndSilencesThem) {
    startAt(3.0);
    host->tapDesign({700, 60});
    host->tapDesign({384, 500});  // one player, silently
    EXPECT_EQ(host->countTraced("effect Click_1.mp3"), 0u);
    host->advance(0.5);
    ASSERT_EQ(runningSceneName(), "Level_Screen");

    // Drops the pause traced when the switch was turned off, so the one expected below can come
    // only from going home.
    host->clearTrace();
    host->tapDesign({60, 60});  // home
    EXPECT_EQ(host->countTraced("effect ", true), 0u);
    // Checked before the clock moves, so the pause must come with the tap and not at the end of
    // the fade.
    EXPECT_TRUE(host->traced("music pause")) << "a menu entered with the switch off keeps the music paused";
    EXPECT_FALSE(host->traced("music resume"));
    host->advance(1.0);
    ASSERT_EQ(runningSceneName(), "HelloWorld");
    EXPECT_TRUE(sprite("music_off.png"));
    EXPECT_FALSE(sprite("music_on.png"));

    // The new menu plays its entrance again while the host's clock runs on, so the wait is counted
    // from now; after 3 s the switch has arrived.
    advanceTo(host->time() + 3.0);
    host->clearTrace();
    host->tapDesign({700, 60});
    EXPECT_TRUE(host->traced("music resume"));
    EXPECT_EQ(host->countTraced("effect ", true), 0u);
}

TEST_F(MainMenu, BackgroundAndForegroundLeaveAudioAloneWhileSwitchedOff) {
    struct Case {
        bool switchOff;
        std::vector<std::string> audio;
    };
    // The switched-off case stands last because its tap leaves MUSIC at 0.
    const Case cases[] = {
        {false, {"music pause", "effects pause", "music resume", "effects resume"}},
        {true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.switchOff);
        useScreen({768, 1024});
        startAt(3.0);
        if (c.switchOff) host->tapDesign({700, 60});
        // The tap on the switch traces a click and a pause of its own, which must not count as the
        // background's.
        host->clearTrace();
        host->background();
        host->foreground();
        std::vector<std::string> audio;
        // The prefix "effect" matches both "effects pause" and a single "effect Click_2.mp3", so a
        // stray sound would fail the comparison too.
        for (const auto& line : host->events())
            if (line.starts_with("music") || line.starts_with("effect")) audio.push_back(line);
        EXPECT_EQ(audio, c.audio);
    }
}

TEST_F(MainMenu, BackKeyOnlyTellsTheActivityAndAsksToLeave) {
    startAt(3.0);
    host->clearTrace();
    host->key(engine::KeyCode::Back);
    EXPECT_TRUE(host->traced("jni org/kestrel/cpp/AppActivity BackButtonClicked ()V missing"));
    EXPECT_EQ(host->countTraced("quit"), 1u);
    // Gives a scene change a full second to show itself, longer than the 0.5 s fades of this
    // menu's buttons.
    host->advance(1.0);
    // Any sound, music or scene line fails here; only the call to the activity, log lines and the
    // quit may appear.
    for (const auto& line : host->events())
        EXPECT_TRUE(line.starts_with("jni ") || line.starts_with("log ") || line == "quit") << line;
    EXPECT_EQ(runningSceneName(), "HelloWorld");
}

}  // namespace
