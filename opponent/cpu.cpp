// The CPU turn, the random move and the CPU move (see cpu.h).
#include "opponent/cpu.h"

#include "engine/random.h"

namespace opponent {

namespace {
constexpr const char* kMarkSound = "Click_3.mp3";
}

void Cpu::GO_CPU_TURN() {
    if (!record_.boardActive || record_.turn != 2 || firstFreeCell() == 0) return;
    ++record_.moveCount;
    if (level_ == Level::One) {
        CPU_TURN();  // plays its own sound and sets the indicator
        return;
    }
    board_.playEffect(kMarkSound);
    int cell = usesRules() ? ruleCell() : 0;
    if (cell != 0) {
        moveOn(cell);
    } else {
        CPU_TURN();
    }
    board_.showTurnP1();
}

// Level 2 waits for two moves of player one; level 3 plays its first move of a
// round at random (moveCount 1 or 2 after counting).
bool Cpu::usesRules() const {
    return level_ == Level::Two ? record_.p1MoveCount >= 2 : record_.moveCount >= 3;
}

// Level 3 takes its own winning cell before it blocks; level 2 only blocks.
int Cpu::ruleCell() const {
    if (level_ == Level::Three) {
        if (int win = firstCompletingCell(record_.freeOfP2, record_.cellFree)) return win;
    }
    return firstCompletingCell(record_.freeOfP1, record_.cellFree);
}

void Cpu::CPU_TURN() {
    if (firstFreeCell() == 0) return;
    for (int draws = 1;; ++draws) {
        if (level_ == Level::One) board_.playEffect(kMarkSound);  // on every attempt
        int cell = drawCell();
        if (record_.cellFree[cell]) {
            moveOn(cell);
            break;
        }
        if (draws == kMaxRandomDraws) {
            moveOn(firstFreeCell());
            break;
        }
    }
    if (level_ == Level::One) board_.showTurnP1();
}

// Both forms give 1 + r mod 9 from one 32-bit value.
int Cpu::drawCell() const {
    if (level_ == Level::One) return engine::randomRange(1, 10);
    return 1 + static_cast<int>(engine::random32() % 9u);
}

int Cpu::firstFreeCell() const {
    for (int cell = 1; cell <= 9; ++cell) {
        if (record_.cellFree[cell]) return cell;
    }
    return 0;
}

void Cpu::moveOn(int cell) {
    if (level_ == Level::Three) record_.freeOfP2[cell] = false;
    record_.cellFree[cell] = false;
    board_.showCpuMark(cell);
    record_.p1Cells[cell] = false;
    record_.p2Cells[cell] = true;
    record_.turn = 1;
    board_.COMPARE_P12();
}

}  // namespace opponent
