// The twelve counters with their keys in the key-value store, three per game mode,
// in the order the start step writes and reads them.
#pragma once

#include "app/globals.h"

struct Counter {
    int* value;
    const char* key;
};

struct ModeCounters {
    Counter p1Wins, p2Wins, draws;
};

enum GameMode { kLevel1Mode, kLevel2Mode, kLevel3Mode, kTwoPlayersMode, kModeCount };

inline constexpr ModeCounters kModeCounters[kModeCount] = {
    {{&SCORE_P1_1, "SCORE_P1_1_KEY"}, {&SCORE_P2_1, "SCORE_P2_1_KEY"}, {&SCORE_DRAW_1, "SCORE_DRAW_1_KEY"}},
    {{&SCORE_P1_2, "SCORE_P1_2_KEY"}, {&SCORE_P2_2, "SCORE_P2_2_KEY"}, {&SCORE_DRAW_2, "SCORE_DRAW_2_KEY"}},
    {{&SCORE_P1_3, "SCORE_P1_3_KEY"}, {&SCORE_P2_3, "SCORE_P2_3_KEY"}, {&SCORE_DRAW_3, "SCORE_DRAW_3_KEY"}},
    {{&SCORE_P1_22, "SCORE_P1_22_KEY"}, {&SCORE_P2_22, "SCORE_P2_22_KEY"}, {&SCORE_DRAW_22, "SCORE_DRAW_22_KEY"}},
};

// Calls fn for each of the twelve counters in key table order.
template <class Fn>
void forEachCounter(Fn fn) {
    for (const ModeCounters& mode : kModeCounters) {
        fn(mode.p1Wins);
        fn(mode.p2Wins);
        fn(mode.draws);
    }
}
