// The CPU opponent of the one-player boards: its turn (when it moves and which rule
// picks the cell), its move on a cell, and the random move. It knows the board only
// through a view of the board record's fields and four hooks the board supplies.
//
//   opponent::Cpu(opponent::Level::Three, recordView, board).GO_CPU_TURN();
#pragma once

#include "opponent/line_search.h"

namespace opponent {

enum class Level { One = 1, Two = 2, Three = 3 };

// The fields of the board record that the CPU reads and writes; cells 1..9.
struct RecordView {
    const bool& boardActive;
    int& turn;
    int& moveCount;
    const int& p1MoveCount;     // player one's moves this round (level 2 reads it)
    CellFlags& cellFree;
    const CellFlags& freeOfP1;  // no mark of player one (levels 2 and 3 read it)
    CellFlags& freeOfP2;        // no mark of the CPU (level 3 keeps and reads it)
    CellFlags& p1Cells;
    CellFlags& p2Cells;
};

// What only the board can do for a CPU move.
class BoardHooks {
public:
    virtual ~BoardHooks() = default;
    // Plays a sound effect once (the board decides whether sound is on).
    virtual void playEffect(const char* file) = 0;
    virtual void showCpuMark(int cell) = 0;
    // The turn indicator shows that player one moves next.
    virtual void showTurnP1() = 0;
    // The line check, after every mark.
    virtual void COMPARE_P12() = 0;
};

// Draws of an occupied cell in a row after which the random move takes the lowest
// free cell: a random source that keeps missing cannot hang the game.
inline constexpr int kMaxRandomDraws = 1000;

class Cpu {
public:
    Cpu(Level level, RecordView record, BoardHooks& board) : level_(level), record_(record), board_(board) {}

    // The CPU turn: only while the board is active, it is player two's turn and a
    // cell is free; counts the move, then places the mark the level's rule picks.
    void GO_CPU_TURN();
    // The random move: draws cells until a free one comes up and moves there;
    // does nothing when no cell is free.
    void CPU_TURN();
    // The CPU move on a cell; ends with the line check.
    void moveOn(int cell);

private:
    bool usesRules() const;
    int ruleCell() const;
    int drawCell() const;
    int firstFreeCell() const;

    Level level_;
    RecordView record_;
    BoardHooks& board_;
};

}  // namespace opponent
