// The CPU on the real boards: its opening move half a second after the build, its
// answer half a second after each of player one's moves, a pending turn after player
// one's winning move, the CPU's win and its opening of the next round, the level 2
// block, and a round the CPU opens that ends in a draw with its fifth mark.
#include <initializer_list>
#include <vector>

#include "board/Play_Scene.h"
#include "board/Play_Scene_2.h"
#include "board/Play_Scene_3.h"
#include "board_fixture.h"

namespace {

using Cells = std::vector<int>;

class CpuBoard : public BoardFixture {
protected:
    // Player one moves each time the CPU has answered, half a second after each move.
    void playerOnePlays(std::initializer_list<int> cells) {
        for (int cell : cells) {
            advanceTo(host->time() + 0.5);
            tapCell(cell);
        }
    }
    // After the CPU took 4, 9 and 6 (random values 3, 8, 5), player one's bottom row.
    void playerOneWinsFirstRound() { playerOnePlays({1, 2, 3}); }
    void startNextRound() {
        advanceTo(host->time() + 2.0);
        tapStartButton();
        advanceTo(host->time() + 1.0);
    }
};

TEST_F(CpuBoard, CpuOpensHalfASecondAfterTheBuildAndAnswersHalfASecondAfterEachMove) {
    open(&Play_Scene::createScene, {0, 4, 8});  // style, then the CPU's cells 5 and 9
    advanceTo(0.48);
    tapCell(1);  // the CPU's turn: nothing
    EXPECT_TRUE(marksShown(1).empty());
    EXPECT_TRUE(marksShown(2).empty());
    advanceTo(0.5);
    EXPECT_EQ(marksShown(2), Cells{5});
    EXPECT_EQ(record().turnIndicator->file(), "Turn_P1.png");
    EXPECT_EQ(host->countTraced("effect Click_3.mp3"), 1u);

    tapCell(1);
    EXPECT_EQ(record().turnIndicator->file(), "Turn_P2.png");
    advanceTo(0.98);
    EXPECT_EQ(marksShown(2), Cells{5});
    advanceTo(1.0);
    EXPECT_EQ(marksShown(2), (Cells{5, 9}));
    EXPECT_EQ(record().moveCount, 3);
    EXPECT_EQ(record().turn, 1);
}

// Player one's win leaves a CPU turn pending that does nothing; player one then opens.
TEST_F(CpuBoard, PendingCpuTurnAfterPlayerOnesWinDoesNothing) {
    open(&Play_Scene::createScene, {0, 3, 8, 5});
    playerOneWinsFirstRound();
    EXPECT_EQ(board().pendingTimerCount(), 2u);  // the CPU's turn and the panel
    const size_t clicks = host->countTraced("effect Click_3.mp3");
    advanceTo(host->time() + 0.5);
    EXPECT_EQ(host->countTraced("effect Click_3.mp3"), clicks);
    EXPECT_EQ(record().moveCount, 6);
    EXPECT_EQ(record().turnIndicator->file(), "Turn_P2.png");
    EXPECT_EQ(SCORE_P1_1, 1);

    startNextRound();
    EXPECT_EQ(record().turn, 1);
    EXPECT_EQ(record().turnIndicator->file(), "Turn_P1.png");
    EXPECT_EQ(board().pendingTimerCount(), 0u);
}

// In a round player one opens, player one's fifth mark fills the board.
TEST_F(CpuBoard, PlayerOnesNinthMarkSchedulesNoCpuTurn) {
    open(&Play_Scene::createScene, {0, 3, 8, 5, 2, 3, 4, 7});  // then the CPU takes 3, 4, 5, 8
    playerOneWinsFirstRound();
    startNextRound();
    tapCell(1);
    playerOnePlays({2, 6, 7, 9});
    EXPECT_EQ(record().moveCount, 9);
    EXPECT_EQ(SCORE_DRAW_1, 1);
    EXPECT_EQ(board().pendingTimerCount(), 1u);  // the panel only
}

// Level 3: random first move, then a block, then its own column; the next round is
// the CPU's, 1.5 s after the start button.
TEST_F(CpuBoard, LevelThreeWinsAndOpensTheNextRound) {
    open(&Play_Scene_3::createScene, {0, 4, 8, 2});  // style; cells 5, 9; then cell 3 next round
    for (int cell : {1, 2, 7}) {
        advanceTo(host->time() + 0.5);
        tapCell(cell);
    }
    EXPECT_EQ(marksShown(2), (Cells{3, 5, 9}));  // 3 blocked the bottom row
    host->clearTrace();
    advanceTo(host->time() + 0.5);
    EXPECT_EQ(marksShown(2), (Cells{3, 5, 6, 9}));
    EXPECT_TRUE(host->traced("log D engine COL_3"));
    EXPECT_EQ(SCORE_P2_3, 1);
    EXPECT_EQ(labelText(2), "1");
    EXPECT_EQ(stored("SCORE_P2_3_KEY"), 1);
    EXPECT_EQ(record().turnIndicator->file(), "Turn_P1.png");
    EXPECT_FALSE(record().freeOfP2[6]);
    EXPECT_EQ(host->countTraced("effect Click_3.mp3"), 1u);

    advanceTo(host->time() + 2.0);
    tapStartButton();
    const double pressed = host->time();
    advanceTo(pressed + 1.0);
    EXPECT_EQ(record().turnIndicator->file(), "Turn_P2.png");
    EXPECT_TRUE(record().freeOfP2[6]);
    advanceTo(pressed + 1.48);
    EXPECT_TRUE(marksShown(2).empty());
    advanceTo(pressed + 1.5);
    EXPECT_EQ(marksShown(2), Cells{3});
}

TEST_F(CpuBoard, LevelTwoBlocksOnceThePlayerHasMovedTwice) {
    open(&Play_Scene_2::createScene, {0, 4, 8});  // style; the CPU's random cells 5 and 9
    for (int cell : {1, 2}) {
        advanceTo(host->time() + 0.5);
        tapCell(cell);
    }
    EXPECT_EQ(record().p1MoveCount, 2);
    EXPECT_FALSE(record().freeOfP1[2]);
    advanceTo(host->time() + 0.5);
    EXPECT_EQ(marksShown(2), (Cells{3, 5, 9}));
    EXPECT_EQ(host->countTraced("effect Click_3.mp3"), 5u);  // one per move
}

TEST_F(CpuBoard, CpuOpeningADrawnRoundPlacesTheNinthMark) {
    open(&Play_Scene::createScene, {0, 0, 1, 5, 6, 8});  // the CPU takes 1, 2, 6, 7, 9
    for (int cell : {3, 4, 5, 8}) {
        advanceTo(host->time() + 0.5);
        tapCell(cell);
    }
    EXPECT_EQ(board().pendingTimerCount(), 1u);
    advanceTo(host->time() + 0.5);
    EXPECT_EQ(record().moveCount, 9);
    EXPECT_EQ(SCORE_DRAW_1, 1);
    EXPECT_EQ(record().completeStatus->file(), "Complete_Status_3.png");
    EXPECT_EQ(lineNamesLogged(), 0u);
}

}  // namespace
