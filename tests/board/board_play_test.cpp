// Turns by touch, the line check and the scoreboard, played on the two-player board
// (both sides by touch) and on the level 2 board for the restart button; the back
// button and key; silence with the music off.
#include <string>
#include <vector>

#include "board/Play_Scene.h"
#include "board/Play_Scene_2.h"
#include "board/Player_2_Scene.h"
#include "board_fixture.h"

namespace {

using Cells = std::vector<int>;

// Most tests here use the two-player board, where every mark comes from a tap, so a whole round
// runs without advancing the clock. Each tap places the mark, checks the lines and, at a round's
// end, updates counter, store and labels before it returns; the tests read the results from the
// record, the globals and the trace. Only the panel, the button animation and the CPU need time to
// pass.
class BoardPlay : public BoardFixture {};

TEST_F(BoardPlay, SidesAlternateAndATakenCellDoesNothing) {
    open(&Player_2_Scene::createScene);
    host->clearTrace();
    tapCell(5);
    EXPECT_EQ(record().turnIndicator->file(), "Turn_P2.png");
    tapCell(5);  // taken: no sound, no change
    tapCell(1);
    EXPECT_EQ(marksShown(1), Cells{5});
    EXPECT_EQ(marksShown(2), Cells{1});
    EXPECT_EQ(record().turn, 1);
    EXPECT_EQ(record().moveCount, 2);
    EXPECT_EQ(record().turnIndicator->file(), "Turn_P1.png");
    EXPECT_EQ(host->countTraced("effect Click_3.mp3"), 2u);
    // All three taps log their touch point, including the one on the taken cell, but only two of
    // them make the click.
    EXPECT_EQ(host->countTraced("log D engine X==>", true), 3u);
    EXPECT_TRUE(host->traced("log D engine X==>384.000000,Y==512.000000"));
    EXPECT_TRUE(record().p2Cells[1]);
    EXPECT_FALSE(record().p1Cells[1]);
}

// The ninth mark completes the middle row and the middle column at once: a win for
// player one, shown as the lower line only.
TEST_F(BoardPlay, NinthMarkCompletingTwoLinesShowsTheLowerOnlyAndCountsOnce) {
    open(&Player_2_Scene::createScene);
    // Player one holds 4, 6, 2 and 8 and player two the four corners, so no line exists yet and
    // cell 5 completes 4-5-6 and 2-5-8 together.
    tapCells({4, 1, 6, 3, 2, 7, 8, 9});
    EXPECT_EQ(lineNamesLogged(), 0u);
    host->clearTrace();
    tapCell(5);
    EXPECT_EQ(host->countTraced("log D engine ROW_2"), 1u);
    EXPECT_FALSE(host->traced("log D engine COL_2"));
    EXPECT_EQ(record().winningLine, 2);
    EXPECT_EQ(linesShown(), Cells{2});
    EXPECT_EQ(SCORE_P1_22, 1);
    EXPECT_EQ(SCORE_DRAW_22, 0);
    // The winner opens the next round: 1 here, and 2 after player two's win in the next test.
    EXPECT_EQ(record().starter, 1);
    EXPECT_FALSE(record().boardActive);
    EXPECT_EQ(record().completeStatus->file(), "Complete_Status_1.png");
    EXPECT_EQ(labelText(1), "1");
    EXPECT_EQ(stored("SCORE_P1_22_KEY"), 1);
    // The whole round end runs inside the touch, so the touch point is logged last. All three
    // counters are stored, though only one has changed.
    const std::vector<std::string> roundEnd = {"effect Click_3.mp3",     "log D engine ROW_2",     "set SCORE_P1_22_KEY 1",
                                               "flush",                  "set SCORE_P2_22_KEY 0",  "flush",
                                               "set SCORE_DRAW_22_KEY 0", "flush",                 "effect Dress_Sound.mp3",
                                               "log D engine X==>384.000000,Y==512.000000"};
    EXPECT_EQ(host->events(), roundEnd);
    ASSERT_NE(record().celebration, nullptr);
    EXPECT_EQ(record().celebration->localZOrder(), 100);
    EXPECT_EQ(record().celebration->position(), engine::Vec2(384, 512));
}

TEST_F(BoardPlay, PlayerTwoWinsOnTheDiagonal357) {
    open(&Player_2_Scene::createScene);
    // Player one gets 1, 2 and 4, player two 3, 5 and 7; the sixth mark ends the round.
    tapCells({1, 3, 2, 5, 4, 7});
    EXPECT_TRUE(host->traced("log D engine 357"));
    EXPECT_EQ(record().winningLine, 8);
    EXPECT_EQ(linesShown(), Cells{8});
    EXPECT_EQ(record().completeStatus->file(), "Complete_Status_2.png");
    EXPECT_EQ(record().starter, 2);
    EXPECT_EQ(SCORE_P2_22, 1);
    EXPECT_EQ(labelText(2), "1");
}

// A full board without a line is a draw; the buttons still answer for that second.
TEST_F(BoardPlay, FullBoardWithoutALineIsADrawAndKeepsTheBoardActiveUntilThePanel) {
    open(&Player_2_Scene::createScene);
    host->clearTrace();
    // Player one ends with 1, 2, 6, 7 and 9 and player two with 3, 4, 5 and 8; neither set
    // contains a line.
    tapCells({1, 3, 2, 4, 6, 5, 7, 8});
    EXPECT_EQ(lineNamesLogged(), 0u);
    EXPECT_FALSE(host->traced("effect Dress_Sound.mp3"));
    tapCell(9);
    EXPECT_EQ(lineNamesLogged(), 0u);
    EXPECT_EQ(SCORE_DRAW_22, 1);
    EXPECT_EQ(stored("SCORE_DRAW_22_KEY"), 1);
    EXPECT_EQ(labelText(3), "1");
    EXPECT_EQ(record().completeStatus->file(), "Complete_Status_3.png");
    EXPECT_EQ(record().winningLine, 0);
    EXPECT_EQ(record().starter, 2);
    // A win switches the board off at once, a draw does not, so the restart tap below still works
    // and clears the draw just counted.
    EXPECT_TRUE(record().boardActive);
    EXPECT_TRUE(host->traced("effect Dress_Sound.mp3"));
    tapRestartButton();
    EXPECT_EQ(SCORE_DRAW_22, 0);
    EXPECT_EQ(labelText(3), "0");
}

TEST_F(BoardPlay, InactiveBoardIgnoresButtonsAndCells) {
    open(&Player_2_Scene::createScene);
    // Starting from 4, the win makes 5. A restart that got through would show as 0.
    SCORE_P1_22 = 4;
    tapCells({1, 4, 2, 5, 3});  // player one wins the bottom row
    host->clearTrace();
    tapBackButton();
    tapRestartButton();
    tapCell(9);
    EXPECT_FALSE(host->traced("effect ", true));
    EXPECT_FALSE(host->traced("scene ", true));
    EXPECT_EQ(SCORE_P1_22, 5);
    EXPECT_TRUE(record().cellFree[9]);
}

// Restart clears only the mode's three counters; the round goes on.
TEST_F(BoardPlay, RestartResetsOnlyTheModesCounters) {
    SCORE_P1_2 = 3, SCORE_P2_2 = 1, SCORE_DRAW_2 = 2;
    // These belong to other modes and must survive the restart.
    SCORE_P1_1 = 6, SCORE_P2_3 = 8, SCORE_DRAW_22 = 9;
    open(&Play_Scene_2::createScene);
    host->advance(0.5);  // the CPU's opening move
    host->clearTrace();
    tapRestartButton();
    EXPECT_EQ(host->events().front(), "effect Click_2.mp3");
    for (int k = 1; k <= 3; ++k) EXPECT_EQ(labelText(k), "0");
    for (const char* key : {"SCORE_P1_2_KEY", "SCORE_P2_2_KEY", "SCORE_DRAW_2_KEY"}) EXPECT_EQ(stored(key), 0);
    EXPECT_EQ(host->countTraced("flush"), 3u);
    EXPECT_EQ(SCORE_P1_1 + SCORE_P2_3 + SCORE_DRAW_22, 6 + 8 + 9);
    EXPECT_FALSE(host->traced("set SCORE_P1_1_KEY", true));
    // The CPU's opening mark still counts and the turn is still player one's, so the restart left
    // the round alone.
    EXPECT_EQ(record().moveCount, 1);
    EXPECT_EQ(record().turn, 1);
    host->advance(0.2);
    EXPECT_FLOAT_EQ(record().restartButton->scaleX(), 0.8f);  // pressed, then back
    host->advance(0.2);
    EXPECT_FLOAT_EQ(record().restartButton->scaleX(), 1.0f);
}

struct LeaveCase {
    std::unique_ptr<engine::Scene> (*make)();
    const char* target;
};

TEST_F(BoardPlay, BackButtonAndBackKeyLeadToTheMenuWithAHalfSecondFade) {
    const LeaveCase cases[] = {{&Play_Scene::createScene, "scene Level_Screen fade 0.500"},
                               {&Play_Scene_2::createScene, "scene Level_Screen fade 0.500"},
                               {&Player_2_Scene::createScene, "scene HelloWorld fade 0.500"}};
    for (const LeaveCase& c : cases) {
        open(c.make);
        host->clearTrace();
        tapBackButton();
        EXPECT_EQ(host->events().front(), "effect Click_2.mp3");
        EXPECT_TRUE(host->traced(c.target)) << c.target;

        // The board is opened again because the button has already started the change to the menu.
        open(c.make);
        host->clearTrace();
        host->key(engine::KeyCode::Unknown);
        EXPECT_TRUE(host->events().empty());
        host->key(engine::KeyCode::Back);
        EXPECT_TRUE(host->traced(c.target)) << c.target;
        // The key leaves without the click that the button plays.
        EXPECT_FALSE(host->traced("effect ", true));
    }
}

TEST_F(BoardPlay, MusicOffPlaysTheSameRoundSilently) {
    // Set after SetUp's reset and before open(), so the build is covered too; the trace is never
    // cleared, and the silence check spans the whole run.
    MUSIC = 0;
    open(&Player_2_Scene::createScene);
    tapCells({1, 4, 2, 5, 3});
    // Two seconds bring the panel with its start button into place; one more after the tap clears
    // the board, which the move count of 0 confirms.
    host->advance(2.0);
    tapStartButton();
    host->advance(1.0);
    EXPECT_FALSE(host->traced("effect ", true));
    EXPECT_EQ(SCORE_P1_22, 1);
    EXPECT_TRUE(host->traced("jni org/kestrel/cpp/AppActivity showInterstitial", true));
    EXPECT_EQ(record().moveCount, 0);
}

}  // namespace
