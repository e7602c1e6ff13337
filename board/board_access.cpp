// What a board tells a player by keys or by screen reader: every button, the nine
// cells with their place and mark ("top left, X"), whose turn it is, the result and
// the counters, each said next to the picture that shows it; and a polite
// announcement of each mark placed, of whose turn it is, of the result with the
// counters, and of a new round. Against the CPU the sides keep the numbers the
// pictures show, and say who is who: "Player 1, you", "Player 2, the computer".
#include <string>

#include "board/BoardScene.h"
#include "engine/label.h"
#include "engine/sprite.h"

namespace {

using engine::AccessRole;

constexpr int kCellTargetZ = 2;  // with the cells' boxes, under the round end panel

struct SideWords {
    const char* mark;
    const char* name;        // in the scores said
    const char* scoreLabel;  // the score label's words
    const char* turn;
    const char* wins;
};

// Element 0 unused; 1: player one, 2: player two.
constexpr SideWords kTwoPlayers[3] = {
    {"", "", "", "", ""},
    {"X", "Player 1", "Player 1 (X)", "Player 1's turn", "Player 1 wins"},
    {"O", "Player 2", "Player 2 (O)", "Player 2's turn", "Player 2 wins"},
};
constexpr SideWords kAgainstCpu[3] = {
    {"", "", "", "", ""},
    {"X", "Player 1 (you)", "Player 1 (you, X)", "Player 1's turn, yours", "Player 1, you, win"},
    {"O", "Player 2 (the computer)", "Player 2 (the computer, O)", "Player 2's turn, the computer's",
     "Player 2, the computer, wins"},
};

// Cells 1..9 as a player names them; rows counted from the top.
constexpr const char* kCellNames[10] = {"",           "bottom left", "bottom centre", "bottom right", "middle left",
                                        "centre",     "middle right", "top left",     "top centre",   "top right"};
constexpr int rowFromTop(int cell) { return 3 - (cell - 1) / 3; }
constexpr int columnOf(int cell) { return (cell - 1) % 3 + 1; }

const SideWords& sideOf(const BoardTraits& traits, int number) {
    return (traits.cpuLevel ? kAgainstCpu : kTwoPlayers)[number];
}

}  // namespace

// The parts whose words never change, an invisible target over each cell (the cells'
// boxes stay hidden), the veil that makes the round end panel all there is while it
// shows, and the first words of the turn indicator (the scores' come with SCORE_UPDATE).
void BoardScene::describeBoard() {
    if (traits_.cpuLevel) {
        statusBanner->setAccessible({.role = AccessRole::Text,
                                     .label = "Level " + std::to_string(static_cast<int>(*traits_.cpuLevel)) +
                                              " against the computer"});
    }
    backButton->setAccessible({.role = AccessRole::Button, .label = "Back"});
    restartButton->setAccessible({.role = AccessRole::Button, .label = "Reset the scores"});
    startButton->setAccessible({.role = AccessRole::Button, .label = "Play again"});
    completeBackground->setAccessible({.role = AccessRole::Overlay, .label = {}});
    for (int cell = 1; cell <= 9; ++cell) {
        auto target = std::make_unique<engine::Node>();
        target->setContentSize(cellBoxes[cell]->contentSize());
        target->setAnchorPoint({0.5f, 0.5f});
        target->setScale(designScaleX, designScaleY);
        target->setPosition(cellBoxes[cell]->position());
        cellTargets_[cell] = addChild(std::move(target), kCellTargetZ);
        describeCell(cell);
    }
    describeTurn(traits_.firstTurn);
}

void BoardScene::describeCell(int cell) {
    const char* mark = p1Marks[cell]->isVisible()   ? sideOf(traits_, 1).mark
                       : p2Marks[cell]->isVisible() ? sideOf(traits_, 2).mark
                                                    : "empty";
    cellTargets_[cell]->setAccessible({.role = AccessRole::Cell,
                                       .label = std::string(kCellNames[cell]) + ", " + mark,
                                       .row = rowFromTop(cell),
                                       .column = columnOf(cell)});
}

void BoardScene::describeTurn(int next) {
    turnIndicator->setAccessible({.role = AccessRole::Text, .label = std::string(sideOf(traits_, next).turn) + ", " + sideOf(traits_, next).mark});
}

std::string BoardScene::scoresText() const {
    const ModeCounters& counters = traits_.counters;
    return std::string(sideOf(traits_, 1).name) + " " + std::to_string(*counters.p1Wins.value) + ", " + sideOf(traits_, 2).name + " " +
           std::to_string(*counters.p2Wins.value) + ", draws " + std::to_string(*counters.draws.value);
}

void BoardScene::describeScores() {
    const ModeCounters& counters = traits_.counters;
    const int values[4] = {0, *counters.p1Wins.value, *counters.p2Wins.value, *counters.draws.value};
    const std::string names[4] = {"", sideOf(traits_, 1).scoreLabel, sideOf(traits_, 2).scoreLabel, "Draws"};
    for (int k = 1; k <= 3; ++k) {
        scoreLabels[k]->setAccessible({.role = AccessRole::Text, .label = names[k] + ": " + std::to_string(values[k])});
    }
}

void BoardScene::describeResult(int winner) {
    std::string result = winner == 0 ? "Draw" : sideOf(traits_, winner).wins;
    completeStatus->setAccessible({.role = AccessRole::Text, .label = result});
    announce(result + ". Scores: " + scoresText() + ".");
}

// After the mark's picture is shown.
void BoardScene::announceMove(int mover, int cell) {
    describeCell(cell);
    announce(std::string(sideOf(traits_, mover).mark) + " in the " + kCellNames[cell] + ".");
}

// Whose turn it is, unless the round has just ended.
void BoardScene::announceTurn() {
    if (winningLine != 0 || moveCount >= 9) return;
    announce(std::string(sideOf(traits_, turn).turn) + ".");
}

void BoardScene::announceNewRound() {
    announce("New round. " + std::string(sideOf(traits_, turn).turn) + ".");
}

void BoardScene::announceScoresReset() { announce("Scores reset. " + scoresText() + "."); }
