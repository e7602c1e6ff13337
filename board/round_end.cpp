// The round end panel and the next round. The panel grows out of the screen centre
// with a bounce while input pauses for a second; its start button sends it back into
// the centre (input paused again) and a second later the board is cleared and the
// side in starter opens the next round.
#include "board/BoardScene.h"
#include "engine/action.h"
#include "engine/sprite.h"

namespace {

constexpr float kPanelSeconds = 1.0f;
constexpr float kInputPause = 1.0f;
constexpr float kReloadDelay = 1.0f;
constexpr float kFrameTurnSeconds = 10.0f;
constexpr int kFrameTurnTag = 1;  // the frame's endless turn
constexpr DesignPoint kCentre = {384, 512};
constexpr DesignPoint kPictureShown = {384, 612};
constexpr DesignPoint kButtonShown = {384, 212};

// A scale and a move over one second, together, under one bounce-out easing.
engine::IntervalPtr bounceTo(float scaleX, float scaleY, engine::Vec2 target) {
    return engine::EaseBounceOut::create(engine::Spawn::create(engine::ScaleTo::create(kPanelSeconds, scaleX, scaleY),
                                                               engine::MoveTo::create(kPanelSeconds, target)));
}

}  // namespace

void BoardScene::SHOW_COMPLETE(float) {
    pauseEventListeners();
    playEffect("magic_effect.mp3");
    boardActive = false;
    for (engine::Sprite* piece : {completeBackground, completeFrame, completeStatus, startButton}) {
        piece->setPosition(at(kCentre));
    }
    // One turn at 360 degrees per 10 s, however many times the panel comes in.
    completeFrame->stopActionByTag(kFrameTurnTag);
    auto turning = engine::RepeatForever::create(engine::RotateBy::create(kFrameTurnSeconds, 360));
    turning->setTag(kFrameTurnTag);
    completeFrame->runAction(std::move(turning));
    completeBackground->runAction(engine::FadeIn::create(kPanelSeconds));
    completeFrame->runAction(bounceTo(1.0f, 1.0f, at(kPictureShown)));
    completeStatus->runAction(bounceTo(designScaleX, designScaleY, at(kPictureShown)));
    startButton->runAction(bounceTo(designScaleX, designScaleY, at(kButtonShown)));
    scheduleOnce(&BoardScene::Touch_Resume, kInputPause);
}

void BoardScene::OUT_COMPLETE() {
    pauseEventListeners();
    boardActive = true;
    completeBackground->runAction(engine::FadeOut::create(kPanelSeconds));
    completeFrame->runAction(bounceTo(0, 0, at(kCentre)));
    completeStatus->runAction(bounceTo(0, 0, at(kCentre)));
    startButton->runAction(bounceTo(0, 0, at(kCentre)));
    scheduleOnce(&BoardScene::Touch_Resume, kInputPause);
    scheduleOnce(&BoardScene::RELOAD_GAME, kReloadDelay);
}

void BoardScene::RELOAD_GAME(float) {
    boardActive = true;
    resetRoundState();
    for (int k = 1; k <= 9; ++k) {
        cellBoxes[k]->setVisible(false);
        p1Marks[k]->setVisible(false);
        p2Marks[k]->setVisible(false);
    }
    for (int k = 1; k <= 9; ++k) describeCell(k);
    for (int k = 1; k <= 8; ++k) lineSprites[k]->setVisible(false);
    if (starter != 1 && starter != 2) return;
    turn = starter;
    if (turn == 2 && traits_.cpuLevel) scheduleOnce(&BoardScene::GO_CPU_TURN, kCpuDelay);
    showTurn(turn);
    announceNewRound();
}

void BoardScene::Touch_Resume(float) { resumeEventListeners(); }
