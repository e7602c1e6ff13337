/*
 * Defines the shared globals; before anything is loaded, music is on and counters are zero.
 */
#include "app/globals.h"

int MUSIC = 1;
int ONE_TIME_LOAD = 0;

int SCORE_P1_1 = 0, SCORE_P2_1 = 0, SCORE_DRAW_1 = 0;
int SCORE_P1_2 = 0, SCORE_P2_2 = 0, SCORE_DRAW_2 = 0;
int SCORE_P1_3 = 0, SCORE_P2_3 = 0, SCORE_DRAW_3 = 0;
int SCORE_P1_22 = 0, SCORE_P2_22 = 0, SCORE_DRAW_22 = 0;
