// The board as its build step leaves it: drawing order, what is hidden, the parked
// round end panel, the mark style, the four classes' differences, the stored
// counters on the labels, and the layout on a narrow screen.
#include <string>
#include <vector>

#include "board/Play_Scene.h"
#include "board/Play_Scene_2.h"
#include "board/Play_Scene_3.h"
#include "board/Player_2_Scene.h"
#include "board_fixture.h"

namespace {

using BoardLayout = BoardFixture;

// The tests in this suite open a board and read its record and trace before any round is played,
// so they pin down what the build step alone produces. Marks and line sprites exist from the start
// but are hidden, which is why none of them is in the expected list.
TEST_F(BoardLayout, BuildShowsTheBoardInDrawingOrderWithNothingPlayed) {
    open(&Play_Scene::createScene, {1});  // mark style 2
    const std::vector<std::string> expected = {
        "sprite mainscreen_bg.png", "sprite Status_1.png",   "sprite PS_Board.png",
        "sprite Turn_P2.png",       "sprite Panel.png",      "label \"0\"",
        "label \"0\"",              "label \"0\"",           "sprite BACK_BTN.png",
        "sprite RESTART_BTN.png",   "sprite Complete_BG.png", "sprite Complete_Frame.png",
        "sprite Complete_Status_1.png", "sprite Start_BTN.png",
    };
    EXPECT_EQ(harness::drawnInOrder(*host), expected);
    // The round end panel is not hidden but parked at 50000, 50000, far outside the 768 x 1024
    // design, so its parts still count as drawn.
    EXPECT_EQ(host->countTraced("sprite Complete_BG.png 50000.0 50000.0 1.000 1.000 0.0 0"), 1u);
    EXPECT_EQ(host->countTraced("sprite Complete_Frame.png 50000.0 50000.0 0.000 0.000 0.0 100"), 1u);
    EXPECT_EQ(host->countTraced("sprite Start_BTN.png 50000.0 50000.0 0.000 0.000 0.0 255"), 1u);
    for (int k = 1; k <= 9; ++k) {
        EXPECT_EQ(record().p1Marks[k]->file(), "Player1_2.png");
        EXPECT_EQ(record().p2Marks[k]->file(), "Player2_2.png");
        EXPECT_EQ(record().cellBoxes[k]->position(), record().p2Marks[k]->position());
        EXPECT_TRUE(record().cellFree[k]);
    }
    EXPECT_EQ(record().lineSprites[4]->position(), engine::Vec2(184, 512));
    EXPECT_EQ(record().lineSprites[1]->localZOrder(), 3);
    // Cells lie 200 units apart around the middle one at 384, 512, with y growing upwards: cell 9
    // is at 384 + 200, 512 + 200, and cells 1 to 3 form the bottom row.
    EXPECT_EQ(record().cellBoxes[9]->position(), engine::Vec2(584, 712));
}

// One row of expectations per board class; a null banner means the class must have no status
// banner at all.
struct ClassCase {
    const char* name;
    std::unique_ptr<engine::Scene> (*make)();
    const char* banner;
    engine::Vec2 backButton;
    const char* indicator;
    int turn;
    size_t pendingTimers;  // the CPU's opening move
};

TEST_F(BoardLayout, EachClassBuildsWithItsOwnDifferences) {
    const ClassCase cases[] = {
        {"Play_Scene", &Play_Scene::createScene, "Status_1.png", {60, 880}, "Turn_P2.png", 2, 1},
        {"Play_Scene_2", &Play_Scene_2::createScene, "Status_2.png", {60, 900}, "Turn_P2.png", 2, 1},
        {"Play_Scene_3", &Play_Scene_3::createScene, "Status_3.png", {60, 880}, "Turn_P2.png", 2, 1},
        {"Player_2_Scene", &Player_2_Scene::createScene, nullptr, {60, 880}, "Turn_P1.png", 1, 0},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        // open() replaces the host for each case but does not reset the globals; that happens only
        // in SetUp and TearDown.
        open(c.make);
        EXPECT_EQ(board().name(), c.name);
        if (c.banner) {
            ASSERT_NE(record().statusBanner, nullptr);
            EXPECT_EQ(record().statusBanner->file(), c.banner);
        } else {
            EXPECT_EQ(record().statusBanner, nullptr);
        }
        EXPECT_EQ(record().backButton->position(), c.backButton);
        EXPECT_EQ(record().turnIndicator->file(), c.indicator);
        EXPECT_EQ(record().turn, c.turn);
        // The starter is 2 even on the two-player board, where side 1 has the first turn, so the
        // two fields must not be taken for one another.
        EXPECT_EQ(record().starter, 2);
        EXPECT_EQ(board().pendingTimerCount(), c.pendingTimers);
    }
}

TEST_F(BoardLayout, LabelsShowTheStoredCountersFromTheFirstFrame) {
    // The counters must be set before open(), because the labels take their text during the build.
    SCORE_P1_2 = 5;
    SCORE_DRAW_2 = 7;
    SCORE_P1_3 = 12;
    open(&Play_Scene_2::createScene);
    EXPECT_EQ(labelText(1), "5");
    EXPECT_EQ(labelText(2), "0");
    EXPECT_EQ(labelText(3), "7");
    // The build also writes the mode's three counters back, each with its own flush, before the
    // scene line. The 12 in SCORE_P1_3 stays in memory, so its key still reads 0.
    const std::vector<std::string> writes = {"set SCORE_P1_2_KEY 5", "flush", "set SCORE_P2_2_KEY 0", "flush",
                                             "set SCORE_DRAW_2_KEY 7", "flush",
                                             "scene Play_Scene_2"};
    EXPECT_EQ(host->events(), writes);
    EXPECT_EQ(stored("SCORE_P1_3_KEY"), 0);  // another mode's counter is not touched
}

// 1080 x 1920 pixels show 576 x 1024 design units: the board is squeezed across only.
TEST_F(BoardLayout, NarrowScreenScalesAcrossOnly) {
    open(&Player_2_Scene::createScene, {0}, {1080, 1920});
    // The scale is the visible size over the design size: 576 / 768 = 0.75 across and 1024 / 1024
    // = 1 up. A design x of 384 lands on 288, and 615 on 461.25.
    EXPECT_FLOAT_EQ(record().designScaleX, 0.75f);
    EXPECT_FLOAT_EQ(record().designScaleY, 1.0f);
    EXPECT_EQ(record().visibleSize, engine::Size(576, 1024));
    EXPECT_EQ(record().boardSprite->position(), engine::Vec2(288, 512));
    EXPECT_EQ(record().background->position(), engine::Vec2(288, 512));
    EXPECT_FLOAT_EQ(record().p1Marks[5]->scaleX(), 0.75f);
    EXPECT_FLOAT_EQ(record().scoreLabels[3]->scaleX(), 0.75f);
    EXPECT_EQ(record().scoreLabels[3]->position(), engine::Vec2(615 * 0.75f, 60));

    host->tap(host->designToView({288, 512}));  // the middle cell, in screen pixels
    EXPECT_EQ(marksShown(1), std::vector<int>{5});
    // Unlike the tap above, this one goes through the record's own scale: the x of cell 3, 584,
    // becomes 438.
    tapCell(3);
    EXPECT_EQ(marksShown(2), std::vector<int>{3});
}

}  // namespace
