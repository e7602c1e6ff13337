// The level 1 board: one person against the CPU playing at random.
// A thin layer over BoardScene; what sets it apart is its row in board_traits.cpp.
#pragma once

#include <memory>

#include "board/BoardScene.h"

class Play_Scene : public BoardScene {
public:
    Play_Scene() : BoardScene(kPlaySceneTraits) {}
    // The built layer; null when its build fails.
    static std::unique_ptr<Play_Scene> create();
    // A new scene holding one new Play_Scene; null when its build fails.
    static std::unique_ptr<engine::Scene> createScene();
};
