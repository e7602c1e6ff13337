// What cannot be seen does not count: which nodes and items a frame lists, when a
// scene is idle although actions still run out of sight, and when the next timer is due.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/texture.h"
#include "layout_view.h"

using namespace engine;

namespace {

// The screen covers 0 to 768 across and 0 to 1024 up, so an item whose left edge is at 768 or
// whose lower edge is at 1024 lies outside it.
const Rect kScreen{{0, 0}, {768, 1024}};

// The director is one shared instance, so each test sets it up afresh and resets it afterwards;
// otherwise scenes, timers and the clock would carry over into the next test.
struct Visibility : ::testing::Test {
    Director& director = Director::instance();
    void SetUp() override {
        engine_test::freshDirectorOnLayoutView();
    }
    // A new running scene; the one before ends.
    Node& freshContent() {
        auto scene = Scene::create();
        // The raw pointer is taken before the scene is handed over. Moving the owning handle does
        // not move the node, so the reference returned stays good while that scene lives.
        Node* content = scene->addChild(std::make_unique<Layer>());
        director.runWithScene(std::move(scene));
        return *content;
    }
    void TearDown() override { director.reset(); }
    void frames(int n) {
        // Steps have a fixed length, so 6 frames are 0.1 s, 30 are half a second and 60 are one
        // second; the times expected below rest on this.
        for (int i = 0; i < n; ++i) director.mainLoop(1.0f / 60);
    }
    DrawList frame() const {
        DrawList list;
        director.collectFrame(list);
        return list;
    }
};

// A 100 x 100 picture at the screen's centre unless a case moves it.
Sprite* addPicture(Node& parent) {
    auto* sprite = parent.addChild(Sprite::create("Player1_1.png"));
    // Dividing by the content size gives 100 x 100 whatever the file's own pixel size. A child
    // added to this sprite inherits the scale.
    sprite->setScale(100 / sprite->contentSize().width, 100 / sprite->contentSize().height);
    sprite->setPosition(384, 512);
    return sprite;
}

}  // namespace

TEST(DrawItemVisibility, TransparentCollapsedEmptyOrOffScreenItemsCannotBeSeen) {
    DrawItem square;
    square.size = {100, 100};
    // Unscaled, the square covers 300 to 400 across and 400 to 500 up. The cases move its lower
    // left corner: at tx -100 it spans -100 to 0 and only touches the edge, which does not count,
    // while at -99 it reaches 1 and does. The quarter turn maps (x, y) to (y - 50, 50 - x), so the
    // square spans -50 to 50 both ways and a part shows.
    square.transform = {1, 0, 0, 1, 300, 400};
    struct Case {
        const char* what;
        std::function<void(DrawItem&)> change;
        bool seen;
    } cases[] = {
        {"plain, on screen", [](DrawItem&) {}, true},
        {"opacity 0", [](DrawItem& i) { i.color.a = 0; }, false},
        {"opacity 1", [](DrawItem& i) { i.color.a = 1; }, true},
        {"zero width scale", [](DrawItem& i) { i.transform.a = 0; }, false},
        {"zero height scale", [](DrawItem& i) { i.transform.d = 0; }, false},
        {"empty picture", [](DrawItem& i) { i.size = {0, 100}; }, false},
        {"wholly left of the screen", [](DrawItem& i) { i.transform.tx = -100; }, false},
        {"one unit inside the left edge", [](DrawItem& i) { i.transform.tx = -99; }, true},
        {"wholly right of the screen", [](DrawItem& i) { i.transform.tx = 768; }, false},
        {"wholly above", [](DrawItem& i) { i.transform.ty = 1024; }, false},
        {"wholly below", [](DrawItem& i) { i.transform.ty = -100.5f; }, false},
        {"turned a quarter so a corner reaches in",
         [](DrawItem& i) { i.transform = {0, -1, 1, 0, -50, 50}; }, true},
        {"larger than the screen", [](DrawItem& i) { i.transform = {20, 0, 0, 20, -500, -500}; }, true},
        {"text just past the edge, its glyphs may reach in",
         [](DrawItem& i) {
             i.kind = DrawItem::Kind::Text;
             // The box spans -110 to -10, so a picture here would be out of sight; text is given a
             // margin beyond its box.
             i.transform.tx = -110;
         },
         true},
        {"text far off screen",
         [](DrawItem& i) {
             i.kind = DrawItem::Kind::Text;
             // Spanning -400 to -300, the box is beyond that margin too.
             i.transform.tx = -400;
         },
         false},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy, so a row differs from the plain square only by its own
        // change.
        DrawItem item = square;
        c.change(item);
        EXPECT_EQ(canBeSeen(item, kScreen), c.seen) << c.what;
    }
    DrawItem far = square;
    far.transform.tx = -5000;
    EXPECT_TRUE(canBeSeen(far, std::nullopt)) << "with no screen given, only the screen test is skipped";
}

// Visibility, scale and position pass down to children, so a change to the parent can remove both
// items. Opacity does not: a transparent parent drops only its own item, leaving 1.
TEST_F(Visibility, HiddenCollapsedTransparentAndOffScreenNodesLeaveTheFrame) {
    struct Case {
        const char* what;
        std::function<void(Node& parent, Sprite& picture)> change;
        size_t itemsListed;  // of the parent (a picture too) and its child picture
    } cases[] = {
        {"both shown", [](Node&, Sprite&) {}, 2},
        {"child hidden", [](Node&, Sprite& p) { p.setVisible(false); }, 1},
        {"parent hidden: its child too", [](Node& n, Sprite&) { n.setVisible(false); }, 0},
        {"child at zero scale", [](Node&, Sprite& p) { p.setScaleX(0); }, 1},
        {"parent at zero scale: its child too", [](Node& n, Sprite&) { n.setScaleY(0); }, 0},
        {"child transparent", [](Node&, Sprite& p) { p.setOpacity(0); }, 1},
        {"parent transparent: its child still shows", [](Node& n, Sprite&) { n.setOpacity(0); }, 1},
        {"child moved off screen", [](Node&, Sprite& p) { p.setPosition(5000, 0); }, 1},
        {"parent moved off screen with its child", [](Node& n, Sprite&) { n.setPosition(-3000, 512); }, 0},
    };
    for (const Case& c : cases) {
        Sprite* parent = addPicture(freshContent());
        auto* child = parent->addChild(Sprite::create("Player2_1.png"));
        // A child's position is in its parent's unscaled units, so half the content size is the
        // parent's centre, well on screen.
        child->setPosition(parent->contentSize().width / 2, parent->contentSize().height / 2);
        c.change(*parent, *child);
        EXPECT_EQ(frame().items().size(), c.itemsListed) << c.what;
    }
}

TEST_F(Visibility, MotionOutOfSightLeavesTheSceneIdleUnlessItCanBringTheNodeIntoSight) {
    // Builds a new action on each call, so no two cases share one. It never finishes, so a case
    // that is idle cannot be so because its action ended.
    auto endlessTurn = [] { return RepeatForever::create(RotateBy::create(10, 360)); };
    struct Case {
        const char* what;
        std::function<void(Node& parent, Sprite& picture)> set;
        bool idle;
    } cases[] = {
        {"nothing runs", [](Node&, Sprite&) {}, true},
        {"a shown picture turns", [&](Node&, Sprite& p) { p.runAction(endlessTurn()); }, false},
        {"a picture at zero scale turns endlessly",
         [&](Node&, Sprite& p) {
             p.setScale(0);
             p.runAction(endlessTurn());
         },
         true},
        {"a picture at zero scale grows",
         [](Node&, Sprite& p) {
             // Unlike a turn, a scale action can end the collapse, so the scene must keep drawing.
             p.setScale(0);
             p.runAction(ScaleTo::create(1, 1, 1));
         },
         false},
        {"at zero scale, an endless turn that also scales",
         [](Node&, Sprite& p) {
             p.setScale(0, 1);
             // The scaling sits inside an ease, a sequence and a repeat, so the idle check has to
             // look through all three to find it.
             p.runAction(RepeatForever::create(
                 Sequence::create(RotateBy::create(1, 90), EaseBounceOut::create(ScaleTo::create(1, 1, 1)))));
         },
         false},
        {"under a collapsed parent, a child grows",
         [](Node& n, Sprite& p) {
             // The parent's zero width multiplies into the child, so no growth of the child can
             // make it show.
             n.setScaleX(0);
             p.runAction(ScaleTo::create(1, 2, 2));
         },
         true},
        {"a hidden picture moves", [](Node&, Sprite& p) {
             p.setVisible(false);
             p.runAction(MoveTo::create(1, {0, 0}));
         },
         true},
        {"a transparent picture turns",
         [&](Node&, Sprite& p) {
             p.setOpacity(0);
             p.runAction(endlessTurn());
         },
         true},
        {"a transparent picture fades in",
         [](Node&, Sprite& p) {
             // Here the action changes the very value that hides the picture, as growing does at
             // zero scale.
             p.setOpacity(0);
             p.runAction(FadeIn::create(1));
         },
         false},
        {"a transparent parent turns its shown child",
         [&](Node& n, Sprite&) {
             // The parent's own item is unseen, but its turn moves the child, which is drawn.
             n.setOpacity(0);
             n.runAction(endlessTurn());
         },
         false},
    };
    for (const Case& c : cases) {
        Sprite* parent = addPicture(freshContent());
        auto* child = parent->addChild(Sprite::create("Player2_1.png"));
        c.set(*parent, *child);
        // Asked before any frame runs, so the answer comes from the node's state and its pending
        // actions, not from a change already seen.
        EXPECT_EQ(director.isIdle(), c.idle) << c.what;
    }
}

// The round end panel parked at zero scale goes on turning: its actions run, and the
// frame stays the same.
TEST_F(Visibility, ACollapsedNodeStillRunsItsActionsAndTheFrameStaysTheSame) {
    Sprite* parked = addPicture(freshContent());
    parked->runAction(RepeatForever::create(RotateBy::create(10, 360)));
    // Shrinking takes 0.5 s, the 30 frames run below; until it ends the picture is in sight and
    // the scene is not idle.
    parked->runAction(ScaleTo::create(0.5f, 0, 0));
    EXPECT_FALSE(director.isIdle());
    frames(30);
    EXPECT_TRUE(director.isIdle());
    DrawList before = frame();
    float rotation = parked->rotation();
    frames(60);
    // One second of a 10 s turn is 36 degrees. Adding 360 before the remainder keeps the result
    // right if the angle wrapped, as from 350 to 26: -324 + 360 = 36.
    EXPECT_NEAR(std::fmod(parked->rotation() - rotation + 360, 360), 36, 0.01);
    EXPECT_EQ(frame().items(), before.items());
    EXPECT_EQ(before.items().size(), 0u);
}

TEST_F(Visibility, NextTimerDueIsTheEarliestPendingOneOfTheSceneInCharge) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    Node& content = freshContent();
    EXPECT_EQ(director.nextTimerDue(), kNone);
    // Moves the clock off zero first, so a due time counted from the director's start differs from
    // a mere delay.
    frames(6);  // 0.1 s
    // Two levels below the content, so the search for timers must go down the whole tree.
    Sprite* deep = addPicture(*addPicture(content));
    int fired = 0;
    content.scheduleOnce([&](float) { ++fired; }, 1.0f);
    deep->scheduleOnce([&](float) { ++fired; }, 0.5f);
    // 0.1 s already run plus the 0.5 s delay; the content's own timer is due later, at 1.1.
    EXPECT_NEAR(director.nextTimerDue(), 0.6, 1e-6);
    frames(30);
    EXPECT_EQ(fired, 1);
    EXPECT_NEAR(director.nextTimerDue(), 1.1, 1e-6);
    frames(30);
    EXPECT_EQ(fired, 2);
    // Timers that run once are gone after firing, which leaves infinity again.
    EXPECT_EQ(director.nextTimerDue(), kNone);

    // During a fade, the incoming scene's timers are the ones that run.
    content.scheduleOnce([](float) {}, 0.25f);
    auto incoming = Scene::create();
    incoming->scheduleOnce([](float) {}, 2.0f);
    director.replaceScene(std::move(incoming), 0.5f);
    // The outgoing scene's timer would be due sooner, after 0.25 s, yet it is passed over as soon
    // as the replacement starts, before any frame of the fade.
    EXPECT_NEAR(director.nextTimerDue(), director.time() + 2.0, 1e-6);
}
