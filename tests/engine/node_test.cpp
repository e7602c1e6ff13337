// Nodes: bounding boxes, coordinate conversion, drawing order, what ends with a node.
#include <gtest/gtest.h>

#include "engine/draw_list.h"
#include "engine/sprite.h"
#include "engine/texture.h"

using namespace engine;

// The width is 180 * 0.75 = 135, which puts 67.5 on each side of x = 184; the height is unscaled,
// so the bottom is 312 - 90 = 222.
TEST(Node, BoundingBoxFollowsScaleAndAnchorAndIncludesItsEdges) {
    Node node;
    node.setContentSize({180, 180});
    node.setAnchorPoint({0.5f, 0.5f});
    node.setPosition(184, 312);
    node.setScale(0.75f, 1.0f);
    Rect box = node.boundingBox();
    EXPECT_FLOAT_EQ(box.minX(), 184 - 67.5f);
    EXPECT_FLOAT_EQ(box.maxX(), 184 + 67.5f);
    EXPECT_FLOAT_EQ(box.minY(), 222);
    // The far corner counts as inside, so two boxes that share an edge both contain the points on
    // it.
    EXPECT_TRUE(box.containsPoint({box.maxX(), box.maxY()}));
    EXPECT_FALSE(box.containsPoint({box.maxX() + 0.01f, 312}));

    Node panel;
    panel.setContentSize({768, 150});
    // Anchored at the middle of its bottom edge, the panel stands on its position: y starts at 0
    // and x at 384 - 384.
    panel.setAnchorPoint({0.5f, 0});
    panel.setPosition(384, 0);
    EXPECT_FLOAT_EQ(panel.boundingBox().minY(), 0);
    EXPECT_FLOAT_EQ(panel.boundingBox().minX(), 0);
}

TEST(Node, RotationIsClockwiseAndConversionRoundTrips) {
    Node parent;
    parent.setPosition(100, 100);
    auto* child = parent.addChild(std::make_unique<Node>());
    child->setPosition(10, 0);
    child->setRotation(90);
    child->setScale(2);
    // Scale comes first, then rotation, then position: (5, 0) becomes (10, 0), turns to (0, -10),
    // and from (110, 100) lands on (110, 90).
    Vec2 world = child->convertToWorldSpace({5, 0});
    EXPECT_NEAR(world.x, 110, 1e-4);
    EXPECT_NEAR(world.y, 90, 1e-4);  // clockwise: +x turns to -y
    Vec2 back = child->convertToNodeSpace(world);
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST(Node, ChildrenDrawByZOrderThenByInsertionAndHiddenSubtreesAreSkipped) {
    Node root;
    // Added first but drawn last, because z-order counts before insertion.
    root.addChild(Sprite::create("Panel.png"), 5);
    root.addChild(Sprite::create("PS_Board.png"), 0);
    auto* hidden = root.addChild(Sprite::create("Player1_1.png"), 2);
    hidden->addChild(Sprite::create("Player2_1.png"));
    // Hiding the parent also drops its child, which was never hidden itself.
    hidden->setVisible(false);
    root.addChild(Sprite::create("Turn_P1.png"), 0);
    DrawList list;
    collectDrawList(root, list);
    std::vector<std::string> files;
    for (const auto& item : list.items()) files.push_back(item.texture->file);
    EXPECT_EQ(files, (std::vector<std::string>{"PS_Board.png", "Turn_P1.png", "Panel.png"}));
}
