// Input on a board: everything happens when a touch begins. While the board is
// active the back button, the restart button and the nine cells are each tested in
// turn; while it is not, only the round end panel's start button answers. Moves and
// ends only record the point; the end also logs it. The back key leaves the board.
#include <memory>

#include "app/scene_helpers.h"
#include "board/BoardScene.h"
#include "bridge/AdCall_Jni.h"
#include "engine/log.h"
#include "engine/sprite.h"

namespace {

constexpr float kBoardButtonPress = 0.8f;
constexpr float kStartButtonPress = 0.9f;
constexpr float kLeaveFadeSeconds = 0.5f;

}  // namespace

void BoardScene::listenForBackKey() {
    auto listener = std::make_unique<engine::EventListenerKeyboard>();
    listener->onKeyReleased = [this](engine::KeyCode code, engine::Event* event) { onKeyReleased(code, event); };
    addEventListener(std::move(listener));
}

void BoardScene::listenForTouches() {
    auto listener = std::make_unique<engine::EventListenerTouchOneByOne>();
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event* event) { return onTouchBegan(touch, event); };
    listener->onTouchMoved = [this](engine::Touch* touch, engine::Event* event) { onTouchMoved(touch, event); };
    listener->onTouchEnded = [this](engine::Touch* touch, engine::Event* event) { onTouchEnded(touch, event); };
    addEventListener(std::move(listener));
}

bool BoardScene::onTouchBegan(engine::Touch* touch, engine::Event*) {
    touchLocation = scenes::layerPointOf(*this, *touch);
    if (boardActive) {
        touchBoard();
    } else {
        touchPanel();
    }
    return true;
}

void BoardScene::onTouchMoved(engine::Touch* touch, engine::Event*) {
    touchLocation = scenes::layerPointOf(*this, *touch);
}

void BoardScene::onTouchEnded(engine::Touch* touch, engine::Event*) {
    touchLocation = scenes::layerPointOf(*this, *touch);
    engine::logDebug("X==>%f,Y==%f", touchLocation.x, touchLocation.y);
}

void BoardScene::onKeyReleased(engine::KeyCode code, engine::Event*) {
    if (code == engine::KeyCode::Back) leave();
}

// Edges count; hidden sprites are hit all the same.
bool BoardScene::hit(const engine::Sprite* sprite) const { return sprite->boundingBox().containsPoint(touchLocation); }

// Each test runs on its own: leaving the board does not end the handler, and every
// cell is tested with the state the earlier ones left.
void BoardScene::touchBoard() {
    if (hit(backButton)) {
        playEffect("Click_2.mp3");
        press(*backButton, kBoardButtonPress);
        leave();
    }
    if (hit(restartButton)) {
        playEffect("Click_2.mp3");
        press(*restartButton, kBoardButtonPress);
        RESTART_SCORE();
    }
    for (int cell = 1; cell <= 9; ++cell) {
        if (hit(cellBoxes[cell]) && cellFree[cell]) touchCell(cell);
    }
}

// On a one-player board only player one moves by touch, and the CPU answers half a
// second later while a cell is left; on the two-player board the side to move does.
void BoardScene::touchCell(int cell) {
    if (traits_.cpuLevel && turn != 1) return;
    if (turn != 1 && turn != 2) return;
    placeMark(turn, cell);
    if (traits_.cpuLevel && moveCount <= 8) scheduleOnce(&BoardScene::GO_CPU_TURN, kCpuDelay);
}

void BoardScene::placeMark(int side, int cell) {
    const int other = 3 - side;
    playEffect("Click_3.mp3");
    cellFree[cell] = false;
    if (side == 1 && traits_.extras.freeOfP1) freeOfP1[cell] = false;
    if (side == 1 && traits_.extras.p1MoveCount) ++p1MoveCount;
    ++moveCount;
    turn = other;
    (side == 1 ? p1Marks : p2Marks)[cell]->setVisible(true);
    (side == 1 ? p1Cells : p2Cells)[cell] = true;
    (side == 1 ? p2Cells : p1Cells)[cell] = false;
    announceMove(side, cell);
    showTurn(other);
    COMPARE_P12();
    announceTurn();
}

void BoardScene::touchPanel() {
    if (!hit(startButton)) return;
    playEffect("Click_1.mp3");
    press(*startButton, kStartButtonPress);
    AdCall_Jni::showFullScreenAd();
    OUT_COMPLETE();
}

void BoardScene::press(engine::Sprite& button, float factor) {
    scenes::runPressEffect(button, factor, designScale());
}

void BoardScene::showTurn(int side) {
    turnIndicator->setTexture(turnPicture(side));
    describeTurn(side);
}

void BoardScene::leave() { scenes::fadeTo(traits_.backTo(), kLeaveFadeSeconds); }
