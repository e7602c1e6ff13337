// The board scene record: every field a board scene keeps, in one struct that the
// four board classes share. Arrays are indexed from 1 (cells 1..9, lines 1..8,
// labels 1..3) and declared one longer; element 0 is never used. Sprite, label and
// particle fields do not own: the scene graph owns the nodes and frees them with
// the scene.
#pragma once

#include "engine/geometry.h"

namespace engine {
class Label;
class ParticleSystem;
class Sprite;
}  // namespace engine

struct BoardRecord {
    engine::Vec2 touchLocation;  // the touch being handled, in the layer's coordinates
    engine::Size visibleSize;
    float designScaleX = 0;  // visible width / 768
    float designScaleY = 0;  // visible height / 1024
    // True while the board takes moves and its buttons answer; false from a round's
    // end until the round end panel is sent away (then only its button answers).
    bool boardActive = false;
    engine::Sprite* background = nullptr;
    engine::Sprite* statusBanner = nullptr;  // null on the two-player board
    engine::Sprite* backButton = nullptr;
    engine::Sprite* restartButton = nullptr;
    engine::Sprite* completeBackground = nullptr;
    engine::Sprite* completeFrame = nullptr;
    engine::Sprite* completeStatus = nullptr;
    engine::Sprite* startButton = nullptr;
    engine::ParticleSystem* celebration = nullptr;  // the newest round end's particles
    engine::Sprite* boardSprite = nullptr;
    engine::Sprite* scorePanel = nullptr;
    engine::Sprite* turnIndicator = nullptr;
    engine::Label* scoreLabels[4] = {};  // 1: player one's wins, 2: player two's, 3: draws
    engine::Sprite* cellBoxes[10] = {};  // hidden; their boxes are the cells' touch areas
    engine::Sprite* p1Marks[10] = {};
    engine::Sprite* p2Marks[10] = {};
    int winningLine = 0;  // 1..8 once a line is complete, else 0
    engine::Sprite* lineSprites[9] = {};
    bool freeOfP1[10] = {};  // kept by the level 2 and 3 boards: no mark of player one
    bool freeOfP2[10] = {};  // kept by the level 3 board: no mark of the CPU
    bool cellFree[10] = {};
    int turn = 0;         // 1: player one moves, 2: player two (or the CPU)
    int starter = 0;      // the side that opens the next round
    int p1MoveCount = 0;  // kept by the level 2 board: player one's moves this round
    int moveCount = 0;    // marks placed this round by both sides
    bool p1Cells[10] = {};
    bool p2Cells[10] = {};
};
