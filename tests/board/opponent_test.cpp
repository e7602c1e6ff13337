// The CPU's choices on a board record set up by hand: the level 2 and level 3 rules
// case by case, the thresholds that hand a move to the random move, the guard of the
// CPU turn, and a random move that cannot hang.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/random.h"
#include "opponent/cpu.h"

namespace {

using opponent::Level;

// A board record with the hooks recorded as lines: "effect F", "mark K", "turn P1", "compare".
struct FakeBoard : opponent::BoardHooks {
    bool boardActive = true;
    int turn = 2, moveCount = 0, p1MoveCount = 0;
    // Index 0 is unused, as cells are numbered 1 to 9. A freeOf array is false just for the cells
    // that player holds, so a cell held by the other player still counts as free there.
    bool cellFree[10] = {}, freeOfP1[10] = {}, freeOfP2[10] = {}, p1Cells[10] = {}, p2Cells[10] = {};
    std::vector<std::string> calls;

    // The two lists must hold distinct cells from 1 to 9, since the counters come from the list
    // sizes and not from the arrays. For {1, 2} and {5} the record gets moveCount 3 and
    // p1MoveCount 2.
    FakeBoard(std::initializer_list<int> human, std::initializer_list<int> cpu) {
        for (int k = 1; k <= 9; ++k) cellFree[k] = freeOfP1[k] = freeOfP2[k] = true;
        for (int k : human) cellFree[k] = freeOfP1[k] = false, p1Cells[k] = true;
        for (int k : cpu) cellFree[k] = freeOfP2[k] = false, p2Cells[k] = true;
        moveCount = static_cast<int>(human.size() + cpu.size());
        p1MoveCount = static_cast<int>(human.size());
    }
    // The Cpu works on this object's own fields and reports to its hooks, which is how the tests
    // see the move afterwards, so the board has to outlive it.
    opponent::Cpu cpu(Level level) {
        return opponent::Cpu(level, {boardActive, turn, moveCount, p1MoveCount, cellFree, freeOfP1, freeOfP2,
                                     p1Cells, p2Cells},
                             *this);
    }
    void playEffect(const char* file) override { calls.push_back(std::string("effect ") + file); }
    void showCpuMark(int cell) override { calls.push_back("mark " + std::to_string(cell)); }
    void showTurnP1() override { calls.push_back("turn P1"); }
    void COMPARE_P12() override { calls.push_back("compare"); }

    int cpuCellsTaken() const {
        int taken = 0;
        for (int k = 1; k <= 9; ++k) taken += p2Cells[k];
        return taken;
    }
};

class OpponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scripted values are served from the front and counted. An empty queue yields 0 without
        // counting, so drawn is the number of scripted values used, not the number of calls.
        engine::setRandomSource([this]() -> std::uint32_t {
            if (randoms.empty()) return 0;
            ++drawn;
            std::uint32_t value = randoms.front();
            randoms.pop_front();
            return value;
        });
    }
    // The source is global and its lambda holds this fixture, so it has to go before the fixture
    // is destroyed.
    void TearDown() override { engine::setRandomSource(nullptr); }

    std::deque<std::uint32_t> randoms;
    int drawn = 0;
};

// Brace initialisation of this aggregate keeps the arrays behind the initializer_list members
// alive as long as the table itself; a constructor taking the lists would leave them dangling.
struct RuleCase {
    const char* what;
    Level level;
    std::initializer_list<int> human, cpu;
    std::uint32_t random;  // the draw offered to a random move: cell 1 + r mod 9
    int expectedCell;
    bool expectRandom;
    int movesBefore = -1;  // overrides the counter the level's threshold reads
};

// Cells 1 to 3 are the bottom row. Player one on 1, 3 and 5 threatens 2, 7 and 9, and level 2
// takes the lowest. With the CPU on 7 and 8 against 1 and 2, cell 9 wins while 3 only blocks, so
// an answer of 3 would show a block tried too early.
const RuleCase kRuleCases[] = {
    {"L2 blocks the bottom row", Level::Two, {1, 2}, {5}, 0, 3, false},
    {"L2 takes the lowest of three threats", Level::Two, {1, 3, 5}, {4, 6, 8}, 0, 2, false},
    {"L2 passes over a line it already blocked", Level::Two, {1, 2}, {3}, 5, 6, true},
    {"L2 never completes its own line on purpose", Level::Two, {6, 8}, {1, 2}, 6, 7, true},
    {"L2 plays at random before two moves of player one", Level::Two, {1, 2}, {}, 7, 8, true, 1},
    {"L2 blocks on the third CPU move when the CPU opened", Level::Two, {4, 7}, {5, 9}, 0, 1, false},
    {"L3 wins before it blocks", Level::Three, {1, 2}, {4, 5}, 0, 6, false},
    {"L3 scans the winning cells to 9 before blocking", Level::Three, {1, 2}, {7, 8}, 0, 9, false},
    {"L3 blocks when it cannot win", Level::Three, {1, 2}, {5}, 0, 3, false},
    {"L3 passes over its own line that player one cut", Level::Three, {1, 5}, {2, 3}, 0, 9, false},
    {"L3 takes a cell that wins and blocks as a win", Level::Three, {4, 6}, {1, 9}, 0, 5, false},
    {"L3 plays its first move at random", Level::Three, {1, 2}, {}, 4, 5, true, 1},
    {"L3 plays at random with no win and no threat", Level::Three, {5, 9}, {1}, 1, 2, true},
};

TEST_F(OpponentTest, LevelRulesTakeTheExpectedCell) {
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(c.what);
        FakeBoard board(c.human, c.cpu);
        // The conditional yields the counter itself, so the assignment changes the record. The
        // cells stay as set up, which lets a case leave a threat at 3 and still demand a random
        // move.
        if (c.movesBefore >= 0) (c.level == Level::Two ? board.p1MoveCount : board.moveCount) = c.movesBefore;
        const int movesBefore = board.moveCount;
        randoms = {c.random};
        drawn = 0;

        board.cpu(c.level).GO_CPU_TURN();

        EXPECT_TRUE(board.p2Cells[c.expectedCell]);
        EXPECT_FALSE(board.cellFree[c.expectedCell]);
        EXPECT_EQ(board.freeOfP2[c.expectedCell], c.level != Level::Three);  // only level 3 keeps it
        EXPECT_EQ(board.cpuCellsTaken(), static_cast<int>(c.cpu.size()) + 1);
        EXPECT_EQ(drawn, c.expectRandom ? 1 : 0);
        EXPECT_EQ(board.moveCount, movesBefore + 1);
        EXPECT_EQ(board.turn, 1);
        const std::vector<std::string> expected = {"effect Click_3.mp3", "mark " + std::to_string(c.expectedCell),
                                                   "compare", "turn P1"};
        EXPECT_EQ(board.calls, expected);
    }
}

TEST_F(OpponentTest, TurnDoesNothingWhenTheBoardIsInactiveOrItIsPlayerOnesTurn) {
    for (Level level : {Level::One, Level::Two, Level::Three}) {
        // The turn is 2 here, so only the inactive flag can hold the CPU back; player one's cells
        // leave open threats at 3 and 7.
        FakeBoard inactive({1, 2, 4}, {5, 9});
        inactive.boardActive = false;
        inactive.cpu(level).GO_CPU_TURN();
        EXPECT_TRUE(inactive.calls.empty());
        EXPECT_EQ(inactive.moveCount, 5);

        FakeBoard humansTurn({1}, {5});
        humansTurn.turn = 1;
        humansTurn.cpu(level).GO_CPU_TURN();
        EXPECT_TRUE(humansTurn.calls.empty());
        EXPECT_EQ(humansTurn.moveCount, 2);
    }
    EXPECT_EQ(drawn, 0);
}

// With one free cell, level 1 asks for the click on every draw, the indicator once.
TEST_F(OpponentTest, LevelOneRetriesOccupiedCellsUntilTheFreeOne) {
    FakeBoard board({1, 3, 5, 8}, {2, 4, 6, 7});
    randoms = {0, 9, 4, 13, 8};  // cells 1, 1, 5, 5, then 9

    board.cpu(Level::One).GO_CPU_TURN();

    EXPECT_EQ(drawn, 5);
    std::vector<std::string> expected(5, "effect Click_3.mp3");
    expected.insert(expected.end(), {"mark 9", "compare", "turn P1"});
    EXPECT_EQ(board.calls, expected);
    EXPECT_EQ(board.moveCount, 9);
}

TEST_F(OpponentTest, RandomMoveOnAFullBoardReturnsAtOnce) {
    for (Level level : {Level::One, Level::Two, Level::Three}) {
        FakeBoard full({1, 3, 5, 8, 9}, {2, 4, 6, 7});
        // Without a free cell, a loop that draws until it hits one would never end, so both entry
        // points have to notice the full board before a click is played.
        full.cpu(level).CPU_TURN();
        full.cpu(level).GO_CPU_TURN();
        EXPECT_TRUE(full.calls.empty());
        EXPECT_EQ(full.moveCount, 9);
        EXPECT_EQ(drawn, 0);
    }
}

// A source that keeps naming the same occupied cell gives up after a bounded number
// of draws and takes the lowest free cell.
TEST_F(OpponentTest, RandomMoveEndsWhenTheSourceKeepsMissing) {
    // Replaces the source from SetUp and counts each call, since the empty queue there would
    // return its zeros uncounted.
    engine::setRandomSource([this] {
        ++drawn;
        return 0u;  // always cell 1
    });
    FakeBoard board({1}, {});
    // One move of player one is below level 2's threshold of two, so this turn goes to the random
    // move.
    board.cpu(Level::Two).GO_CPU_TURN();
    EXPECT_EQ(drawn, opponent::kMaxRandomDraws);
    EXPECT_TRUE(board.p2Cells[2]);
}

}  // namespace
