// The application's start through the headless host: the start entry, the view set
// up, the first launch's thirteen writes, a later launch that only reads (a store
// file kept across two hosts), a store without its marker, music and the frame loop
// in the background, and the visible size on two screens; a phone's order: the screen
// size learnt after install, and a second start in the same process.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/counters.h"
#include "app/globals.h"
#include "board/Play_Scene_2.h"
#include "engine/application.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/platform.h"
#include "engine/store.h"
#include "hosts/headless/headless_host.h"
#include "hosts/posix/file_store.h"
#include "tests/support/game_harness.h"

namespace {

class AppStart : public ::testing::Test {
protected:
    void SetUp() override {
        harness::resetGlobals();
        // Per process: other builds may run these tests at the same time.
        storeFile = ::testing::TempDir() + "app_start_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".store";
        std::remove(storeFile.c_str());
    }
    void TearDown() override {
        host.reset();
        harness::resetGlobals();
        std::remove(storeFile.c_str());
    }

    // A new host on the test's store file (the previous host ends first).
    void launch(engine::Size screen = {768, 1024}, bool start = true) {
        // Assigning the new host alone would build it while the old one still lived; the reset
        // ends the old one first.
        host.reset();
        harness::resetGlobals();
        headless::Options options;
        options.screen = screen;
        options.storeFile = storeFile;
        host = std::make_unique<headless::HeadlessHost>(std::move(options));
        // Without the start, the store is open but the start step has not read it yet, so a test
        // can prepare its contents. A failed ASSERT here returns from launch() only, not from the
        // calling test.
        if (start) {
            ASSERT_TRUE(host->start());
        }
    }

    // Trace lines without the start entry's line, which only the process's first start writes.
    std::vector<std::string> startEvents() const {
        std::vector<std::string> events;
        for (const auto& event : host->events()) {
            if (event != "log D main engine_app_init") events.push_back(event);
        }
        return events;
    }

    std::string storeFile;
    std::unique_ptr<headless::HeadlessHost> host;
};

TEST_F(AppStart, StartEntryLogsItsNameAndCreatesTheApplicationOnce) {
    launch();
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(app, nullptr);
    host->clearTrace();
    engine_app_init(nullptr);
    EXPECT_EQ(host->events(), std::vector<std::string>{"log D main engine_app_init"});
    EXPECT_EQ(engine::Application::getInstance(), app);
}

TEST_F(AppStart, FirstLaunchWritesTheDefaultsSetsUpTheViewAndOpensTheMainMenu) {
    launch();
    // The marker and the twelve counters are each written and flushed separately: 13 values make
    // 26 lines, and the music line is the 27th.
    std::vector<std::string> expected = {"set ONE_TIME_LOAD_KEY 1", "flush"};
    forEachCounter([&expected](const Counter& counter) {
        expected.push_back(std::string("set ") + counter.key + " 0");
        expected.push_back("flush");
    });
    expected.push_back("music play BG.mp3 loop");
    std::vector<std::string> events = startEvents();
    // This check has to be fatal, because the next line takes an iterator expected.size() places
    // into events.
    ASSERT_GE(events.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + static_cast<long>(expected.size())), expected);
    EXPECT_EQ(events.back(), "scene HelloWorld");
    EXPECT_EQ(ONE_TIME_LOAD, 1);
    EXPECT_EQ(engine::store().entries().size(), 13u);

    auto& director = engine::Director::instance();
    ASSERT_NE(director.getOpenGLView(), nullptr);
    EXPECT_EQ(director.getOpenGLView()->name(), "My Game");
    EXPECT_FALSE(director.displayStats());
    // The interval is a float widened to double, so an exact comparison with 1.0 / 60 in double
    // would fail.
    EXPECT_EQ(director.animationInterval(), static_cast<double>(0.016666668f));
    const engine::GLContextAttrs attrs = engine::GLView::glContextAttrs();
    EXPECT_EQ(std::vector<int>({attrs.red, attrs.green, attrs.blue, attrs.alpha, attrs.depth, attrs.stencil}),
              std::vector<int>({8, 8, 8, 8, 24, 8}));
}

// Counters kept from an earlier run are only read; the level 2 board shows them.
TEST_F(AppStart, LaterLaunchReadsTheCountersWithoutWriting) {
    launch();
    engine::store().setIntegerForKey("SCORE_P1_2_KEY", 3);
    // The flush puts the 3 into the file before the second launch replaces this host.
    engine::store().flush();

    launch();
    // rfind with position 0 matches only at the start of the line, so a result of 0 means a write.
    for (const auto& event : startEvents()) EXPECT_NE(event.rfind("set ", 0), 0u) << event;
    EXPECT_EQ(SCORE_P1_2, 3);
    EXPECT_EQ(ONE_TIME_LOAD, 1);
    engine::Director::instance().replaceScene(Play_Scene_2::createScene(), 0.5f);
    host->advance(0.5);
    auto* board = dynamic_cast<BoardScene*>(engine::Director::instance().runningScene()->children().front().get());
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->record().scoreLabels[1]->getString(), "3");
}

// Another copy of the game writes the store while a board is shown: the counters and
// the board's labels follow within the frames that come, so the next round counts on.
TEST_F(AppStart, CountersWrittenByAnotherCopyReachTheCountersAndTheBoardShown) {
    launch();
    engine::Director::instance().replaceScene(Play_Scene_2::createScene(), 0.5f);
    host->advance(0.5);
    auto* board = dynamic_cast<BoardScene*>(engine::Director::instance().runningScene()->children().front().get());
    ASSERT_NE(board, nullptr);
    ASSERT_EQ(board->record().scoreLabels[1]->getString(), "0");
    ASSERT_TRUE(engine::store().waitUntilWritten());  // this copy's first-run writes, before the other's
    {
        engine::KeyValueStore other(posix::openFileStore(storeFile));
        other.setIntegerForKey("SCORE_P1_2_KEY", 3);
        other.flush();
        ASSERT_TRUE(other.waitUntilWritten());
    }
    // The store looks for other copies' writes in real time, between frames.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (SCORE_P1_2 != 3 && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        host->advance(1.0 / 60);
    }
    EXPECT_EQ(SCORE_P1_2, 3);
    EXPECT_EQ(board->record().scoreLabels[1]->getString(), "3");
    EXPECT_EQ(SCORE_P1_1, 0);  // the other counters as they were
}

TEST_F(AppStart, StoreWithoutItsMarkerIsTreatedAsAFirstLaunch) {
    // Two counters are stored without the marker. The started launch below must then overwrite the
    // 4 and the 2 with 0, in the globals and in the store.
    launch({768, 1024}, false);
    engine::store().setIntegerForKey("SCORE_P1_1_KEY", 4);
    engine::store().setIntegerForKey("SCORE_DRAW_22_KEY", 2);
    engine::store().flush();

    launch();
    EXPECT_TRUE(host->traced("set ONE_TIME_LOAD_KEY 1"));
    EXPECT_EQ(SCORE_P1_1, 0);
    EXPECT_EQ(SCORE_DRAW_22, 0);
    EXPECT_EQ(engine::store().getIntegerForKey("SCORE_P1_1_KEY"), 0);
}

// The frame loop stops and resumes in both halves; only the four audio lines depend on MUSIC.
TEST_F(AppStart, BackgroundPausesMusicAndFramesOnlyWhileTheMusicIsOn) {
    launch();
    host->clearTrace();
    host->background();
    EXPECT_FALSE(engine::Director::instance().isAnimating());
    host->foreground();
    EXPECT_TRUE(engine::Director::instance().isAnimating());
    EXPECT_EQ(host->events(),
              (std::vector<std::string>{"music pause", "effects pause", "music resume", "effects resume"}));

    // This is set after launch(), which resets the globals.
    MUSIC = 0;
    host->clearTrace();
    host->background();
    EXPECT_FALSE(engine::Director::instance().isAnimating());
    host->foreground();
    EXPECT_TRUE(engine::Director::instance().isAnimating());
    EXPECT_TRUE(host->events().empty());
}

TEST_F(AppStart, VisibleSizeFollowsTheScreensShapeAtFixedHeight) {
    // The height stays 1024 and the width follows the screen: 1080 * 1024 / 1920 = 576, and below
    // 1536 * 1024 / 2048 = 768.
    launch({1080, 1920});
    EXPECT_EQ(engine::Director::instance().getVisibleSize(), engine::Size(576, 1024));
    launch({1536, 2048});
    EXPECT_EQ(engine::Director::instance().getVisibleSize(), engine::Size(768, 1024));
}

// A phone installs the platform before its surface exists and learns the screen size
// from the surface, after preparing and making the context: the size counts until the
// start step, and after it the view keeps the size its scenes were laid out for.
TEST_F(AppStart, TheScreenSizeCanBeSetUntilTheStartStep) {
    launch({768, 1024}, false);
    ASSERT_TRUE(engine::prepareApplication());
    EXPECT_TRUE(engine::setScreenSize({1080, 1920}));
    ASSERT_TRUE(host->start());
    const engine::GLView* view = engine::Director::instance().getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->frameSize(), engine::Size(1080, 1920));
    EXPECT_EQ(engine::Director::instance().getVisibleSize(), engine::Size(576, 1024));
    EXPECT_FALSE(engine::setScreenSize({720, 1280}));
    EXPECT_EQ(view->frameSize(), engine::Size(1080, 1920));
}

// An activity that ends and is made again while the process lives: the platform is
// uninstalled and installed again, and the game starts again at the main menu. The
// start entry does not run again; the application object and the globals (the music
// switch as the player left it) live as long as the process; the counters come back
// from the store.
TEST_F(AppStart, ASecondStartInTheSameProcessKeepsTheApplicationAndTheGlobals) {
    launch();
    engine::Application* app = engine::Application::getInstance();
    SCORE_P1_1 = 3;
    engine::store().setIntegerForKey("SCORE_P1_1_KEY", 3);
    engine::store().flush();
    MUSIC = 0;
    host->background();
    host.reset();  // the activity ends: the platform is uninstalled

    headless::Options options;
    options.storeFile = storeFile;
    host = std::make_unique<headless::HeadlessHost>(std::move(options));
    EXPECT_TRUE(engine::setScreenSize({720, 1280}));  // a new view: settable again
    ASSERT_TRUE(host->start());
    EXPECT_EQ(engine::Application::getInstance(), app);
    EXPECT_EQ(MUSIC, 0);
    EXPECT_EQ(SCORE_P1_1, 3);
    EXPECT_EQ(engine::Director::instance().getOpenGLView()->frameSize(), engine::Size(720, 1280));
    const std::vector<std::string> events = host->events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "scene HelloWorld");
    for (const std::string& event : events) {
        EXPECT_EQ(event.find("engine_app_init"), std::string::npos) << "the start entry ran again";
        EXPECT_EQ(event.find("music play"), std::string::npos) << "music started with the switch off: " << event;
    }
}

}  // namespace
