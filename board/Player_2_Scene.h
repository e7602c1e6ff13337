// The two-player board: two people take turns on one device.
// A thin layer over BoardScene; what sets it apart is its row in board_traits.cpp.
#pragma once

#include <memory>

#include "board/BoardScene.h"

class Player_2_Scene : public BoardScene {
public:
    Player_2_Scene() : BoardScene(kPlayer2SceneTraits) {}
    // The built layer; null when its build fails.
    static std::unique_ptr<Player_2_Scene> create();
    // A new scene holding one new Player_2_Scene; null when its build fails.
    static std::unique_ptr<engine::Scene> createScene();
};
