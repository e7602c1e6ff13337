// A counter at the largest int: the next round it would count leaves it there, on
// the label and in the store, for a win and for a draw.
#include <climits>
#include <string>

#include "board/Player_2_Scene.h"
#include "board_fixture.h"

namespace {

class CounterLimit : public BoardFixture {};

TEST_F(CounterLimit, ACounterAtTheLargestValueStopsThere) {
    struct Case {
        int* counter;
        const char* key;
        int label;
        std::initializer_list<int> cells;
    };
    const Case cases[] = {
        {&SCORE_P1_22, "SCORE_P1_22_KEY", 1, {1, 4, 2, 5, 3}},                 // player one's bottom row
        {&SCORE_P2_22, "SCORE_P2_22_KEY", 2, {1, 4, 2, 5, 9, 6}},              // player two's middle row
        {&SCORE_DRAW_22, "SCORE_DRAW_22_KEY", 3, {1, 2, 3, 5, 4, 6, 8, 7, 9}},  // a full board, no line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        *c.counter = INT_MAX;
        open(&Player_2_Scene::createScene);
        tapCells(c.cells);
        EXPECT_EQ(*c.counter, INT_MAX);
        EXPECT_EQ(labelText(c.label), std::to_string(INT_MAX));
        EXPECT_EQ(stored(c.key), INT_MAX);
    }
}

}  // namespace
