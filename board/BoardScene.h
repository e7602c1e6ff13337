// The board scene that all four game modes share: the 3 x 3 board, both sides' marks,
// the line pictures, the scoreboard, the back and restart buttons, the turn indicator
// and the round end panel. What a mode changes comes from its BoardTraits; the four
// board classes are thin layers over this one.
//
// The build step makes every node the scene will ever show; rounds only show, hide,
// move, scale or re-picture them (the round end's particles are the one exception).
#pragma once

#include <memory>
#include <string>

#include "app/scene_helpers.h"
#include "board/board_record.h"
#include "board/board_traits.h"
#include "engine/director.h"
#include "engine/node.h"
#include "opponent/cpu.h"

class BoardScene : public engine::Layer, protected BoardRecord, private opponent::BoardHooks {
public:
    explicit BoardScene(const BoardTraits& traits) : traits_(traits) {}
    ~BoardScene() override;

    // The build step; false only when the base layer's own set-up fails.
    bool init() override;

    const BoardRecord& record() const { return *this; }
    const BoardTraits& traits() const { return traits_; }

    // ---- line check and scoreboard
    // Ends the round when a line is complete or the board is full; nothing while
    // the board is inactive.
    void COMPARE_P12() override;
    void SHOW_LINE();
    // Shows the mode's three counters and stores each under its key.
    void SCORE_UPDATE();
    void RESTART_SCORE();
    // Shows the mode's counters as they are now (another copy of the game counted).
    void showCounters();

    // ---- round end panel and next round
    void SHOW_COMPLETE(float);
    void OUT_COMPLETE();
    void RELOAD_GAME(float);
    void Touch_Resume(float);

    // ---- the CPU (one-player boards)
    void GO_CPU_TURN(float);
    void CPU_TURN();

private:
    static constexpr float kCpuDelay = 0.5f;  // the CPU answers half a second after a move

    // build step (BoardScene.cpp)
    void resetRoundState();
    void listenForBackKey();
    void addFixedPictures();
    void addScoreLabels();
    void addCellSprites();
    void pictureMarks(int markStyle);
    void addLineSprites();
    void addRoundEndPanel();
    void listenForTouches();
    void openFirstRound();
    scenes::DesignScale designScale() const { return {designScaleX, designScaleY}; }
    engine::Vec2 at(DesignPoint design) const { return designScale().at(design.x, design.y); }
    engine::Sprite* addSprite(const std::string& file, DesignPoint design, int zOrder);

    // touch handling (board_touch.cpp)
    bool onTouchBegan(engine::Touch* touch, engine::Event*);
    void onTouchMoved(engine::Touch* touch, engine::Event*);
    void onTouchEnded(engine::Touch* touch, engine::Event*);
    void onKeyReleased(engine::KeyCode code, engine::Event*);
    bool hit(const engine::Sprite* sprite) const;
    void touchBoard();
    void touchPanel();
    void touchCell(int cell);
    void placeMark(int side, int cell);
    void press(engine::Sprite& button, float factor);
    static const char* turnPicture(int side);  // the turn indicator when side moves next
    void showTurn(int side);
    void leave();

    // the round's end (board_round.cpp)
    void celebrate();

    // what a player by keys or by screen reader is told (board_access.cpp)
    void describeBoard();
    void describeCell(int cell);
    void describeTurn(int next);
    void describeScores();
    void describeResult(int winner);  // 0: a draw; also announced with the counters
    std::string scoresText() const;
    void announceMove(int mover, int cell);
    void announceTurn();
    void announceNewRound();
    void announceScoresReset();

    // the CPU's hooks (board_cpu.cpp)
    opponent::Cpu cpu();
    void playEffect(const char* file) override;
    void showCpuMark(int cell) override;
    void showTurnP1() override;

    const BoardTraits& traits_;
    engine::Node* cellTargets_[10] = {};  // invisible, over each cell: what a player by keys presses
};
