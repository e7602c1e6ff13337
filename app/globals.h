// The globals every scene shares: the music switch, the first-run marker and the
// twelve counters of won and drawn rounds, three per game mode.
#pragma once

// 1: background music and every sound effect are on; anything else: off. Never stored.
extern int MUSIC;
// Mirror of the first-run marker in the key-value store.
extern int ONE_TIME_LOAD;

extern int SCORE_P1_1, SCORE_P2_1, SCORE_DRAW_1;     // one player, level 1
extern int SCORE_P1_2, SCORE_P2_2, SCORE_DRAW_2;     // one player, level 2
extern int SCORE_P1_3, SCORE_P2_3, SCORE_DRAW_3;     // one player, level 3
extern int SCORE_P1_22, SCORE_P2_22, SCORE_DRAW_22;  // two players
