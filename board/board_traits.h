// What sets the four board classes apart, as one table of values: one instance per
// class, side by side in board_traits.cpp.
#pragma once

#include <memory>
#include <optional>

#include "app/counters.h"
#include "board/board_lines.h"
#include "opponent/cpu.h"

namespace engine {
class Scene;
}

// The record fields a board keeps beyond those all four share.
struct ExtraFields {
    bool freeOfP1 = false;
    bool freeOfP2 = false;
    bool p1MoveCount = false;
};

struct BoardTraits {
    using SceneFactory = std::unique_ptr<engine::Scene> (*)();

    const char* className;
    std::optional<opponent::Level> cpuLevel;  // player two: the CPU at this level, or (none) a second person
    const char* statusBanner;                 // the level's title picture; null: none
    DesignPoint backButtonAt;
    SceneFactory backTo;  // where the back button and the back key lead
    ExtraFields extras;
    int firstTurn;  // who moves first in the first round
    ModeCounters counters;
};

extern const BoardTraits kPlaySceneTraits;
extern const BoardTraits kPlayScene2Traits;
extern const BoardTraits kPlayScene3Traits;
extern const BoardTraits kPlayer2SceneTraits;
