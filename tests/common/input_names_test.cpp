// Touch ids for the host's pointers, the back keys by name, and the log line.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "hosts/common/log_line.h"
#include "hosts/common/touch_ids.h"

namespace {

using common::TouchIds;
using engine::TouchPhase;
using Sent = std::tuple<TouchPhase, int, float>;

TEST(TouchIds, EachPointerDownGetsANewIdThatItsMovesAndLiftCarry) {
    std::vector<Sent> sent;
    TouchIds touches([&](TouchPhase phase, int id, engine::Vec2 view) { sent.emplace_back(phase, id, view.x); });
    touches.down(TouchIds::kMouse, {1, 0});
    touches.down(7, {2, 0});  // a finger while the mouse is held
    touches.move(TouchIds::kMouse, {3, 0});
    touches.up(7, {4, 0});
    touches.move(7, {5, 0});  // lifted: dropped
    touches.up(TouchIds::kMouse, {6, 0});
    touches.move(TouchIds::kMouse, {7, 0});  // no button held: dropped
    touches.up(9, {8, 0});                   // never down: dropped
    touches.down(7, {9, 0});                 // the same finger again: a new touch
    EXPECT_EQ(sent, (std::vector<Sent>{{TouchPhase::Began, 1, 1.f},
                                       {TouchPhase::Began, 2, 2.f},
                                       {TouchPhase::Moved, 1, 3.f},
                                       {TouchPhase::Ended, 2, 4.f},
                                       {TouchPhase::Ended, 1, 6.f},
                                       {TouchPhase::Began, 3, 9.f}}));
    EXPECT_TRUE(touches.isDown(7));
    EXPECT_FALSE(touches.isDown(TouchIds::kMouse));
}

TEST(BackKey, EscapeBackspaceAndBackButtonsAreTheBackKey) {
    for (const char* name : {"Escape", "Backspace", "AC Back", "BrowserBack", "GoBack"}) {
        EXPECT_TRUE(common::isBackKey(name)) << name;
    }
    for (const char* name : {"Return", "escape", "Delete", "Space", ""}) EXPECT_FALSE(common::isBackKey(name)) << name;
}

TEST(LogLine, PriorityLetterTagAndMessage) {
    EXPECT_EQ(common::logLine(engine::LogPriority::Debug, "main", "engine_app_init"), "D/main: engine_app_init");
    EXPECT_EQ(common::logLine(engine::LogPriority::Warn, "store", ""), "W/store: ");
}

}  // namespace
