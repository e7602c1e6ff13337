// What the game tells a player by keys or by screen reader, scene by scene on the
// headless host: the names, roles and states of what can be read and pressed, and
// the announcements of a two-player round and of a round against the CPU.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "engine/director.h"
#include "hosts/headless/headless_host.h"
#include "tests/support/game_harness.h"

namespace {

using Names = std::vector<std::string>;

// Flattens an item to one string, so a whole scene can be compared as a list of strings. Only a
// switch carries its state; a cell puts its row and column digits side by side, so row 3, column 1
// reads "cell 31 bottom left, empty".
std::string describe(const engine::AccessItem& item) {
    const engine::Accessible& what = item.what;
    switch (what.role) {
        case engine::AccessRole::Text: return "text " + what.label;
        case engine::AccessRole::Button: return "button " + what.label;
        case engine::AccessRole::Switch: return "switch " + what.label + (what.on ? " on" : " off");
        case engine::AccessRole::Cell:
            return "cell " + std::to_string(what.row) + std::to_string(what.column) + " " + what.label;
        default: return "?";
    }
}

// Runs each test on its own headless host. The globals outlive a host, so they are reset on both
// sides of it: before the start, and again once the host is gone.
class GameAccess : public ::testing::Test {
protected:
    void SetUp() override {
        harness::resetGlobals();
        host = std::make_unique<headless::HeadlessHost>();
        // A fatal failure here makes gtest skip the test body, so no test runs on a host that did
        // not start.
        ASSERT_TRUE(host->start());
    }
    void TearDown() override {
        host.reset();
        harness::resetGlobals();
    }

    engine::AccessList collected() const {
        engine::AccessList list;
        engine::Director::instance().collectAccess(list);
        return list;
    }
    // What the scene lists, in drawing order (a host puts it in reading order).
    Names names() const {
        Names out;
        engine::AccessList list = collected();
        for (const auto& item : list.items()) out.push_back(describe(item));
        return out;
    }
    // The announcements made since the last call, oldest first.
    Names heard() {
        Names out;
        engine::AccessList list = collected();
        for (const auto& said : list.announcements()) {
            // The list can still hold announcements an earlier call returned; the serial tells
            // them apart. With lastHeard_ at 0, the first call returns everything with a serial of
            // 1 or more.
            if (said.serial > lastHeard_) out.push_back(said.text);
        }
        // Takes the last entry as the newest. An empty list leaves the mark where it was, and max
        // keeps it from moving back.
        if (!list.announcements().empty()) lastHeard_ = std::max(lastHeard_, list.announcements().back().serial);
        return out;
    }
    void tap(float x, float y, double thenWait) {
        host->tapDesign({x, y});
        host->advance(thenWait);
    }
    // Cells are 200 design units apart, counted from the bottom left with y growing upwards. Cell
    // 5 has column (5-1)%3 = 1 and row (5-1)/3 = 1, so the tap lands at (384, 512).
    void tapCell(int cell) { tap(184.0f + 200.0f * static_cast<float>((cell - 1) % 3), 312.0f + 200.0f * static_cast<float>((cell - 1) / 3), 0.1); }

    std::unique_ptr<headless::HeadlessHost> host;
    std::uint64_t lastHeard_ = 0;
};

// In order of cell number, 1 to 9. Rows in the labels count from the top, so cell 1 is "31" and
// cell 9 is "13".
const Names kEmptyCells = {"cell 31 bottom left, empty", "cell 32 bottom centre, empty", "cell 33 bottom right, empty",
                           "cell 21 middle left, empty", "cell 22 centre, empty",        "cell 23 middle right, empty",
                           "cell 11 top left, empty",    "cell 12 top centre, empty",    "cell 13 top right, empty"};

Names concat(Names a, const Names& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST_F(GameAccess, MenusNameTheirButtonsAndTheMusicSwitch) {
    EXPECT_EQ(names(), Names{}) << "the title slides in from above, the buttons rise from below";
    host->advance(3.2);
    EXPECT_EQ(names(), (Names{"text Noughts and Crosses", "button One player", "button Two players", "switch Music on"}));
    tap(700, 60, 0.5);
    // Relies on the switch being the last item the menu lists.
    EXPECT_EQ(names().back(), "switch Music off");
    tap(384, 500, 1.0);
    EXPECT_EQ(names(), (Names{"text Noughts and Crosses", "button Level 1, easy", "button Level 2, medium",
                              "button Level 3, hard", "button Home"}));
}

TEST_F(GameAccess, ATwoPlayerRoundIsToldMoveByMoveAndThePanelIsAllThereIsAtItsEnd) {
    host->advance(3.2);
    tap(384, 300, 1.0);
    // The board at the start of a round: no marks, player one to move, and only player one's score
    // variable. Four texts come before the cells, so cell k is at index 3 + k.
    auto board = [](int p1Wins) {
        return concat(concat({"text Player 1's turn, X", "text Player 1 (X): " + std::to_string(p1Wins),
                              "text Player 2 (O): 0", "text Draws: 0"},
                             kEmptyCells),
                      {"button Back", "button Reset the scores"});
    };
    EXPECT_EQ(names(), board(0));
    EXPECT_EQ(heard(), Names{"Player 1's turn."});

    // X on 1 and 2 leaves cell 3 to complete the bottom row. Each mark is told in two parts, the
    // cell and then the next turn, which makes six announcements.
    for (int cell : {1, 4, 2}) tapCell(cell);
    EXPECT_EQ(heard(), (Names{"X in the bottom left.", "Player 2's turn.", "O in the middle left.", "Player 1's turn.",
                              "X in the bottom centre.", "Player 2's turn."}));
    Names now = names();
    EXPECT_EQ(now[0], "text Player 2's turn, O");
    EXPECT_EQ(now[4], "cell 31 bottom left, X");
    EXPECT_EQ(now[7], "cell 21 middle left, O");
    tapCell(5);
    tapCell(3);
    // The winning mark is followed by the result instead of another turn, hence four announcements
    // and not five.
    EXPECT_EQ(heard(), (Names{"O in the centre.", "Player 1's turn.", "X in the bottom right.",
                              "Player 1 wins. Scores: Player 1 1, Player 2 0, draws 0."}));
    EXPECT_EQ(names()[1], "text Player 1 (X): 1");

    host->advance(2.0);  // the panel has come in over the board
    EXPECT_EQ(names(), (Names{"text Player 1 wins", "button Play again"}));
    tap(384, 212, 1.1);
    // The new round clears the cells but keeps the win.
    EXPECT_EQ(names(), board(1));
    EXPECT_EQ(heard(), Names{"New round. Player 1's turn."});
}

TEST_F(GameAccess, AgainstTheCpuTheSidesKeepTheirNumbersAndTheCpuMoveIsTold) {
    host->advance(3.2);
    tap(384, 500, 1.0);
    tap(384, 550, 1.0);  // level 1
    EXPECT_EQ(names().front(), "text Level 1 against the computer");
    // The CPU has moved half a second into the fade.
    Names opening = heard();
    // Fatal, because the lines below index the three entries.
    ASSERT_EQ(opening.size(), 3u);
    EXPECT_EQ(opening[0], "Player 2's turn, the computer's.");
    // Level 1 draws its cell at random, so only the nine characters before the cell's name can be
    // compared.
    EXPECT_EQ(opening[1].substr(0, 9), "O in the ");
    EXPECT_EQ(opening[2], "Player 1's turn, yours.");
    Names now = names();
    // The level's line comes first on this board, so the turn and the scores sit one index later
    // than in a two-player round.
    EXPECT_EQ(now[1], "text Player 1's turn, yours, X");
    EXPECT_EQ(now[2], "text Player 1 (you, X): 0");
    EXPECT_EQ(now[3], "text Player 2 (the computer, O): 0");
    tap(660, 870, 0.5);  // reset the scores
    EXPECT_EQ(heard(), Names{"Scores reset. Player 1 (you) 0, Player 2 (the computer) 0, draws 0."});
}

}  // namespace
