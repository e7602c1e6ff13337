// The board's side of the CPU: the view of the record the opponent works on, and
// the hooks it calls to show its mark and hand the turn back.
#include "board/BoardScene.h"
#include "engine/sprite.h"

opponent::Cpu BoardScene::cpu() {
    opponent::RecordView view{boardActive, turn,     moveCount, p1MoveCount, cellFree,
                              freeOfP1,    freeOfP2, p1Cells,   p2Cells};
    return opponent::Cpu(*traits_.cpuLevel, view, *this);
}

void BoardScene::GO_CPU_TURN(float) {
    if (traits_.cpuLevel) cpu().GO_CPU_TURN();
}

void BoardScene::CPU_TURN() {
    if (traits_.cpuLevel) cpu().CPU_TURN();
}

void BoardScene::showCpuMark(int cell) {
    p2Marks[cell]->setVisible(true);
    announceMove(2, cell);
}

void BoardScene::showTurnP1() {
    showTurn(1);
    announceTurn();
}
