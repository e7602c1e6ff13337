// The level 2 board: one person against a CPU that blocks the person's lines.
// A thin layer over BoardScene; what sets it apart is its row in board_traits.cpp.
#pragma once

#include <memory>

#include "board/BoardScene.h"

class Play_Scene_2 : public BoardScene {
public:
    Play_Scene_2() : BoardScene(kPlayScene2Traits) {}
    // The built layer; null when its build fails.
    static std::unique_ptr<Play_Scene_2> create();
    // A new scene holding one new Play_Scene_2; null when its build fails.
    static std::unique_ptr<engine::Scene> createScene();
};
