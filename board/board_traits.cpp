// The table of the four board classes: everything in which they differ.
#include "board/board_traits.h"

#include "menus/HelloWorldScene.h"
#include "menus/Level_Screen.h"

using opponent::Level;

// With cpuLevel set and firstTurn 2, the CPU opens the first round; touchCell drops taps until
// turn is back at 1.
const BoardTraits kPlaySceneTraits = {
    .className = "Play_Scene",
    .cpuLevel = Level::One,
    .statusBanner = "Status_1.png",
    .backButtonAt = {60, 880},
    .backTo = &Level_Screen::createScene,
    .extras = {},
    .firstTurn = 2,
    .counters = kModeCounters[kLevel1Mode],
};

// The two extras make placeMark do more when side 1 plays: it clears the cell in freeOfP1 and adds
// one to p1MoveCount.
const BoardTraits kPlayScene2Traits = {
    .className = "Play_Scene_2",
    .cpuLevel = Level::Two,
    .statusBanner = "Status_2.png",
    .backButtonAt = {60, 900},
    .backTo = &Level_Screen::createScene,
    .extras = {.freeOfP1 = true, .p1MoveCount = true},
    .firstTurn = 2,
    .counters = kModeCounters[kLevel2Mode],
};

const BoardTraits kPlayScene3Traits = {
    .className = "Play_Scene_3",
    .cpuLevel = Level::Three,
    .statusBanner = "Status_3.png",
    .backButtonAt = {60, 880},
    .backTo = &Level_Screen::createScene,
    .extras = {.freeOfP1 = true, .freeOfP2 = true},
    .firstTurn = 2,
    .counters = kModeCounters[kLevel3Mode],
};

// The empty cpuLevel lets touchCell take taps for whichever side is to move, and stops RELOAD_GAME
// from scheduling GO_CPU_TURN when side 2 opens a round.
const BoardTraits kPlayer2SceneTraits = {
    .className = "Player_2_Scene",
    .cpuLevel = std::nullopt,
    .statusBanner = nullptr,
    .backButtonAt = {60, 880},
    .backTo = &HelloWorld::createScene,
    .extras = {},
    .firstTurn = 1,
    .counters = kModeCounters[kTwoPlayersMode],
};
