// The level 3 board: one person against a CPU that completes its own lines first, then blocks.
// A thin layer over BoardScene; what sets it apart is its row in board_traits.cpp.
#pragma once

#include <memory>

#include "board/BoardScene.h"

class Play_Scene_3 : public BoardScene {
public:
    Play_Scene_3() : BoardScene(kPlayScene3Traits) {}
    // The built layer; null when its build fails.
    static std::unique_ptr<Play_Scene_3> create();
    // A new scene holding one new Play_Scene_3; null when its build fails.
    static std::unique_ptr<engine::Scene> createScene();
};
