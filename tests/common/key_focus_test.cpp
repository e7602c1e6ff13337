// Playing by keys on any host: Tab order by reading order, the arrows among a grid's
// cells, a press at the focused element's centre, the focus kept on an element whose
// words change and moved to the nearest one when it goes, announcements taken once;
// and the focus ring drawn into the frame around the element.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hosts/common/focus_ring.h"
#include "hosts/common/key_focus.h"

namespace {

using engine::AccessItem;
using engine::AccessRole;
using common::FocusKey;
using common::KeyFocus;

// An element of 100 x 100 design units centred on (x, y); its id is the label's first letter.
AccessItem item(AccessRole role, const std::string& label, float x, float y, int row = 0, int column = 0) {
    return {static_cast<std::uintptr_t>(label[0]), {.role = role, .label = label, .on = false, .row = row, .column = column},
            {{x - 50, y - 50}, {100, 100}}};
}

// A board in drawing order: the cells first, then the buttons and the text above them.
engine::AccessList board() {
    engine::AccessList list;
    const char* names = "abcdefghi";  // cells from the bottom left, row by row
    for (int k = 0; k < 9; ++k) {
        list.add(item(AccessRole::Cell, std::string(1, names[k]), 184.0f + 200.0f * static_cast<float>(k % 3),
                      312.0f + 200.0f * static_cast<float>(k / 3), 3 - k / 3, k % 3 + 1));
    }
    list.add(item(AccessRole::Button, "Restart", 660, 870));
    list.add(item(AccessRole::Text, "Turn", 384, 850));
    list.add(item(AccessRole::Button, "Back", 60, 880));
    return list;
}

std::string focusedLabel(const KeyFocus& focus) { return focus.focused() ? focus.focused()->what.label : "-"; }

std::string walk(KeyFocus& focus, FocusKey key, int times, bool wrap = true) {
    std::string seen;
    for (int i = 0; i < times; ++i) {
        focus.key(key, wrap);
        seen += focusedLabel(focus).substr(0, 1);
    }
    return seen;
}

TEST(KeyFocus, TabGoesThroughWhatCanBePressedInReadingOrder) {
    KeyFocus focus;
    focus.update(board());
    EXPECT_EQ(focusedLabel(focus), "-") << "no ring before a key";
    std::string order;
    for (const AccessItem& listed : focus.items()) order += listed.what.label.substr(0, 1);
    EXPECT_EQ(order, "BRTghidefabc");
    EXPECT_EQ(walk(focus, FocusKey::Next, 12), "BRghidefabcB") << "text is read, not a stop; the end wraps";
    EXPECT_EQ(walk(focus, FocusKey::Previous, 2), "cb");

    KeyFocus page;  // a host that lets the key leave at the ends
    page.update(board());
    EXPECT_EQ(walk(page, FocusKey::Previous, 1, false), "c") << "from nothing, back is the last";
    EXPECT_FALSE(page.key(FocusKey::Next, false).handled);
    EXPECT_EQ(focusedLabel(page), "c");
}

TEST(KeyFocus, ArrowsMoveAmongTheCellsAndStopAtTheEdges) {
    KeyFocus focus;
    focus.update(board());
    walk(focus, FocusKey::Next, 3);  // g: the top left cell
    EXPECT_EQ(walk(focus, FocusKey::Right, 3), "hii");
    EXPECT_EQ(walk(focus, FocusKey::Down, 3), "fcc");
    EXPECT_EQ(walk(focus, FocusKey::Left, 1), "b");
    EXPECT_EQ(walk(focus, FocusKey::Up, 3), "ehh");
    focus.key(FocusKey::Previous, true);
    focus.key(FocusKey::Previous, true);
    EXPECT_EQ(focusedLabel(focus), "Restart");
    EXPECT_EQ(walk(focus, FocusKey::Down, 1), "g") << "off the grid the arrows go forward and back";
    EXPECT_EQ(walk(focus, FocusKey::Left, 1), "g");
}

TEST(KeyFocus, APressIsATouchAtTheFocusedCentre) {
    KeyFocus focus;
    focus.update(board());
    EXPECT_FALSE(focus.key(FocusKey::Press, true).handled) << "nothing focused: the key is not ours";
    focus.key(FocusKey::Next, true);
    KeyFocus::Outcome pressed = focus.key(FocusKey::Press, true);
    EXPECT_TRUE(pressed.handled);
    ASSERT_TRUE(pressed.press);
    EXPECT_EQ(*pressed.press, engine::Vec2(60, 880));
    EXPECT_FALSE(focus.key(FocusKey::Next, true).press);
}

TEST(KeyFocus, TheFocusFollowsItsElementAndMovesToTheNearestWhenItGoes) {
    KeyFocus focus;
    focus.update(board());
    for (int i = 0; i < 4; ++i) focus.key(FocusKey::Next, true);  // h: the top centre cell
    engine::AccessList marked = board();
    engine::AccessList relabelled;
    for (AccessItem listed : marked.items()) {
        if (listed.what.label == "h") listed.what.label = "h, X";
        relabelled.add(listed);
    }
    focus.update(relabelled);
    EXPECT_EQ(focusedLabel(focus), "h, X");

    focus.update(engine::AccessList{});  // a scene change: nothing to focus for a while
    EXPECT_EQ(focusedLabel(focus), "-");
    engine::AccessList panel;
    panel.add(item(AccessRole::Text, "Result", 384, 612));
    panel.add(item(AccessRole::Button, "Play again", 384, 212));
    focus.update(panel);
    EXPECT_EQ(focusedLabel(focus), "Play again");
    focus.update(board());
    EXPECT_EQ(focusedLabel(focus), "b") << "the cell nearest the button that went";

    engine::AccessList deaf;  // the panel's button while its layer hears no touches
    for (AccessItem listed : panel.items()) {
        listed.enabled = false;
        deaf.add(listed);
    }
    focus.update(panel);
    focus.update(deaf);
    EXPECT_EQ(focusedLabel(focus), "-");
    EXPECT_FALSE(focus.key(FocusKey::Next, true).handled);
    focus.update(panel);
    EXPECT_EQ(focusedLabel(focus), "Play again") << "back as soon as it hears touches again";

    focus.clear();  // back to touch
    focus.update(panel);
    EXPECT_EQ(focusedLabel(focus), "-");
    focus.focus(static_cast<std::uintptr_t>('P'));  // a screen reader put it there
    EXPECT_EQ(focusedLabel(focus), "Play again");
    focus.focus(static_cast<std::uintptr_t>('R'));  // text cannot take the focus
    EXPECT_EQ(focusedLabel(focus), "-");
}

TEST(KeyFocus, AnnouncementsAreTakenOnceInTheOrderTheyWereMade) {
    engine::AccessList list;
    list.addAnnouncement({7, "second"});
    list.addAnnouncement({5, "first"});
    KeyFocus focus;
    focus.update(list);
    EXPECT_EQ(focus.takeAnnouncements(), (std::vector<std::string>{"first", "second"}));
    list.addAnnouncement({9, "third"});
    focus.update(list);
    focus.update(list);
    EXPECT_EQ(focus.takeAnnouncements(), std::vector<std::string>{"third"});
    EXPECT_TRUE(focus.takeAnnouncements().empty());
}

TEST(KeyFocus, SpokenTextNamesTheRoleAndTheState) {
    EXPECT_EQ(common::spokenText(item(AccessRole::Button, "Two players", 0, 0)), "Two players, button");
    AccessItem music = item(AccessRole::Switch, "Music", 0, 0);
    music.what.on = true;
    EXPECT_EQ(common::spokenText(music), "Music, switch, on");
    EXPECT_EQ(common::spokenText(item(AccessRole::Cell, "top left, X", 0, 0, 1, 1)), "top left, X, cell");
    EXPECT_EQ(common::spokenText(item(AccessRole::Text, "Draws: 2", 0, 0)), "Draws: 2");
}

TEST(FocusRing, IsDrawnOnTopOfTheFrameJustOutsideTheElement) {
    engine::DrawList frame;
    engine::DrawItem backdrop;
    backdrop.kind = engine::DrawItem::Kind::Fill;
    backdrop.size = {768, 1024};
    frame.add(backdrop);
    const engine::Rect button{{100, 200}, {80, 40}};
    common::addFocusRing(frame, button);
    ASSERT_GT(frame.items().size(), 4u);
    EXPECT_EQ(frame.items()[0], backdrop);
    float left = button.minX(), right = button.maxX(), bottom = button.minY(), top = button.maxY();
    for (size_t i = 1; i < frame.items().size(); ++i) {
        const engine::DrawItem& band = frame.items()[i];
        EXPECT_EQ(band.kind, engine::DrawItem::Kind::Fill);
        engine::Rect box = engine::transformRect(band.transform, {{0, 0}, band.size});
        bool overElement = box.minX() < button.maxX() && box.maxX() > button.minX() && box.minY() < button.maxY() &&
                           box.maxY() > button.minY();
        EXPECT_FALSE(overElement) << "band " << i << " covers the element";
        left = std::min(left, box.minX());
        right = std::max(right, box.maxX());
        bottom = std::min(bottom, box.minY());
        top = std::max(top, box.maxY());
    }
    for (float margin : {button.minX() - left, right - button.maxX(), button.minY() - bottom, top - button.maxY()}) {
        EXPECT_GT(margin, 5);
        EXPECT_LT(margin, 30);
    }
}

}  // namespace
