// Actions: exact end states, sequences, easing, endless repeats, several at once.
#include <gtest/gtest.h>

#include "engine/action.h"
#include "engine/node.h"

using namespace engine;

namespace {

// Steps the node by hand at 60 frames a second, with no director. Adding 0.5 before the cast
// rounds to the nearest whole frame, so 0.5 s less one frame gives 29 and not 28 when the product
// falls just short.
void run(Node& node, float seconds) {
    for (int i = 0, frames = static_cast<int>(seconds * 60 + 0.5f); i < frames; ++i) node.update(1.0f / 60);
}

}  // namespace

TEST(Action, EasedMoveEndsExactlyOnItsTargetAfterItsDuration) {
    for (auto ease : {bounceOut, backInOut}) {
        Node node;
        node.setPosition(384, -524);
        node.runAction(std::make_unique<Ease>(MoveTo::create(0.5f, {384, 500}), ease));
        // One frame before the end the action must still be running and short of its target.
        run(node, 0.5f - 1.0f / 60);
        EXPECT_EQ(node.runningActionCount(), 1u);
        EXPECT_NE(node.position(), Vec2(384, 500));
        run(node, 1.0f / 60);
        // Compared exactly: the final step has to land on the target itself, whatever rounding the
        // thirty time steps have gathered.
        EXPECT_EQ(node.position(), Vec2(384, 500));
        EXPECT_EQ(node.runningActionCount(), 0u);
    }
}

TEST(Action, PressEffectShrinksThenReturnsToRestingScale) {
    Node node;
    node.setScale(0.75f, 1.0f);
    // The press takes both axes to four fifths of rest: 0.75 to 0.6 and 1.0 to 0.8.
    node.runAction(Sequence::create(ScaleTo::create(0.2f, 0.6f, 0.8f), ScaleTo::create(0.2f, 0.75f, 1.0f)));
    run(node, 0.2f);
    EXPECT_FLOAT_EQ(node.scaleX(), 0.6f);
    EXPECT_FLOAT_EQ(node.scaleY(), 0.8f);
    // Halfway through the second step the x scale is near 0.675.
    run(node, 0.1f);
    EXPECT_GT(node.scaleX(), 0.6f);
    EXPECT_LT(node.scaleX(), 0.75f);
    run(node, 0.1f);
    EXPECT_EQ(node.scaleX(), 0.75f);
    EXPECT_EQ(node.scaleY(), 1.0f);
    EXPECT_EQ(node.runningActionCount(), 0u);
}

TEST(Action, SpawnUnderBounceRunsMoveAndScaleTogether) {
    Node node;
    node.setScale(0);
    node.setPosition(384, 512);
    // The easing wraps the whole spawn, so move and scale follow the same curve.
    node.runAction(EaseBounceOut::create(Spawn::create(ScaleTo::create(1.0f, 1, 1), MoveTo::create(1.0f, {384, 612}))));
    run(node, 0.5f);
    EXPECT_GT(node.scaleX(), 0);
    EXPECT_GT(node.position().y, 512);
    run(node, 0.5f);
    EXPECT_EQ(node.scaleX(), 1);
    EXPECT_EQ(node.position(), Vec2(384, 612));
}

TEST(Action, FadesReachFullAndZeroOpacity) {
    Node node;
    node.setOpacity(0);
    node.runAction(FadeIn::create(1.0f));
    run(node, 0.5f);
    // Half of 255 is 127.5, and opacity may be rounded either way.
    EXPECT_NEAR(node.opacity(), 128, 2);
    run(node, 0.5f);
    EXPECT_EQ(node.opacity(), 255);
    node.runAction(FadeOut::create(1.0f));
    run(node, 1.0f);
    EXPECT_EQ(node.opacity(), 0);
}

TEST(Action, EndlessRotationTurnsSteadilyAndNeverEnds) {
    Node node;
    node.runAction(RepeatForever::create(RotateBy::create(10.0f, 360)));
    run(node, 2.5f);
    // 360 degrees in 10 s is 36 a second, so 2.5 s gives 90.
    EXPECT_NEAR(node.rotation(), 90, 0.01);
    run(node, 10.0f);  // a whole turn later, the same angle
    // The angle reads 90 and not 450, so it is kept within one turn. The tolerance is wider
    // because 750 small steps have added up by now.
    EXPECT_NEAR(node.rotation(), 90, 0.05);
    EXPECT_EQ(node.runningActionCount(), 1u);
}

TEST(Action, SeveralActionsOnOneNodeRunTogetherAndStopByTag) {
    Node node;
    node.runAction(MoveTo::create(1.0f, {100, 0}));
    // The node owns the action; the pointer stays good here because an endless action does not
    // finish by itself.
    Action* spin = node.runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    spin->setTag(7);
    run(node, 0.5f);
    EXPECT_NEAR(node.position().x, 50, 0.01);
    EXPECT_NEAR(node.rotation(), 180, 0.01);
    node.stopActionByTag(7);
    // The move has half its time left, so it is the one that remains.
    EXPECT_EQ(node.runningActionCount(), 1u);
}
