// What a scene says to a player by keys or by screen reader: the access list holds
// the accessible nodes that can be seen, with their boxes in design space; a shown
// overlay leaves only what lies above it; announcements are collected with growing
// serials, the newest few kept; nothing is listed while a transition runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/director.h"
#include "layout_view.h"

using namespace engine;

namespace {

// Each test starts with one running scene that holds one layer. The scene owns the layer, so the
// pointer is borrowed and must not be used after the director's reset.
struct Access : ::testing::Test {
    Director& director = Director::instance();
    Node* layer = nullptr;
    void SetUp() override {
        // The view has to be in place before a scene runs, since boxes are judged against its
        // visible area.
        engine_test::freshDirectorOnLayoutView();
        auto scene = Scene::create();
        layer = scene->addChild(std::make_unique<Layer>());
        director.runWithScene(std::move(scene));
    }
    void TearDown() override { director.reset(); }

    // The position is in the parent's space and marks the middle of a 100 x 50 box, so {50, 25}
    // centres a child on a parent made here. The parent owns the node; the returned pointer is
    // borrowed.
    Node* add(Node& parent, const std::string& label, Vec2 at, AccessRole role = AccessRole::Button, int z = 0) {
        auto node = std::make_unique<Node>();
        node->setContentSize({100, 50});
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(at);
        node->setAccessible({.role = role, .label = label});
        return parent.addChild(std::move(node), z);
    }
    // Gathers into a new list on each call, so a test sees the tree as it stands at that moment.
    AccessList collected() const {
        AccessList list;
        director.collectAccess(list);
        return list;
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        AccessList list = collected();
        for (const AccessItem& item : list.items()) out.push_back(item.what.label);
        return out;
    }
};

TEST_F(Access, ListsWhatCanBeSeenWithItsBoxInDesignSpace) {
    Node* group = add(*layer, "group", {400, 500}, AccessRole::None);
    // The scale reaches the child's box: 100 x 50 becomes 200 x 100 around (400, 500), so its
    // corner is at (300, 450).
    group->setScale(2);
    Node* inside = add(*group, "inside", {50, 25});
    add(*layer, "hidden", {100, 100})->setVisible(false);
    add(*layer, "collapsed", {100, 200})->setScale(0);
    // The box spans x from -350 to -250, wholly left of the screen. A box partly on the screen
    // would not test this.
    add(*layer, "off screen", {-300, 200});
    Node* transparent = add(*layer, "transparent", {300, 300});
    // Zero opacity drops only the node itself, while an invisible node, as in the hidden group
    // below, takes its children with it.
    transparent->setOpacity(0);
    add(*transparent, "under a transparent one", {50, 25});
    Node* hiddenGroup = add(*layer, "hidden group", {600, 600}, AccessRole::None);
    hiddenGroup->setVisible(false);
    add(*hiddenGroup, "in a hidden group", {50, 25});
    add(*layer, "silent", {500, 100}, AccessRole::None);

    AccessList list = collected();
    ASSERT_EQ(labels(), (std::vector<std::string>{"inside", "under a transparent one"}));
    const AccessItem& item = list.items()[0];
    // The id is the node's address, so it identifies the node only while that node lives.
    EXPECT_EQ(item.id, reinterpret_cast<std::uintptr_t>(inside));
    // The group's centre is at (400, 500); its child, twice as large, centred on it.
    EXPECT_EQ(item.area.origin, Vec2(300, 450));
    EXPECT_EQ(item.area.size, Size(200, 100));
    EXPECT_EQ(item.centre(), Vec2(400, 500));
}

TEST_F(Access, WhatALayerHoldsIsEnabledWhileItsTouchListenersAreNotPaused) {
    auto listener = std::make_unique<EventListenerTouchOneByOne>();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    layer->addEventListener(std::move(listener));
    // The button has no listener of its own; its enabled state follows the layer that holds it.
    add(*layer, "button", {100, 100});
    auto enabled = [this] { return collected().items().at(0).enabled; };
    EXPECT_TRUE(enabled());
    layer->pauseEventListeners();
    EXPECT_FALSE(enabled());
    layer->resumeEventListeners();
    EXPECT_TRUE(enabled());
}

TEST_F(Access, AShownOverlayLeavesOnlyWhatLiesAboveIt) {
    add(*layer, "under", {100, 100}, AccessRole::Button, 1);
    Node* veil = add(*layer, "", {384, 512}, AccessRole::Overlay, 5);
    // The veil covers the whole 768 x 1024 design area at order 5, between the nodes at 1 and 9.
    // The overlay itself is not listed either.
    veil->setContentSize({768, 1024});
    add(*layer, "above", {200, 200}, AccessRole::Button, 9);
    EXPECT_EQ(labels(), (std::vector<std::string>{"above"}));
    veil->setOpacity(0);  // faded out: no longer in the way
    EXPECT_EQ(labels(), (std::vector<std::string>{"under", "above"}));
    // Opacity goes back above zero first, so that only the position can take the veil out of the
    // way.
    veil->setOpacity(1);
    veil->setPosition(5000, 5000);  // parked off screen
    EXPECT_EQ(labels(), (std::vector<std::string>{"under", "above"}));
}

TEST_F(Access, AnnouncementsCarryGrowingSerialsAndTheNewestAreKept) {
    Node* hidden = add(*layer, "hidden", {100, 100});
    hidden->setVisible(false);
    // Spoken before the layer's lines, so it has the lowest serial although it is gathered last.
    // Being hidden does not silence a node.
    hidden->announce("from a hidden node");
    for (int k = 1; k <= 10; ++k) layer->announce("line " + std::to_string(k));
    AccessList list = collected();
    const auto& said = list.announcements();
    // Gathered by the tree: the layer's own (the newest eight) before its child's.
    ASSERT_EQ(said.size(), 1 + kKeptAnnouncements);
    EXPECT_EQ(said.front().text, "line 3");
    EXPECT_EQ(said[kKeptAnnouncements - 1].text, "line 10");
    EXPECT_EQ(said.back().text, "from a hidden node");
    EXPECT_LT(said.back().serial, said.front().serial);
    // Stops before the last entry, which is the hidden node's and does not continue the layer's
    // run of serials.
    for (size_t i = 1; i < kKeptAnnouncements; ++i) EXPECT_EQ(said[i].serial, said[i - 1].serial + 1);
}

TEST_F(Access, NothingIsListedWhileATransitionRuns) {
    add(*layer, "old", {100, 100});
    auto next = Scene::create();
    Node* nextLayer = next->addChild(std::make_unique<Layer>());
    add(*nextLayer, "new", {100, 100});
    // Said before the transition starts; it is held back during the fade and must still be there
    // afterwards.
    nextLayer->announce("hello");
    director.replaceScene(std::move(next), 0.5f);
    EXPECT_TRUE(collected().items().empty());
    EXPECT_TRUE(collected().announcements().empty());
    // 31 frames come to about 0.517 s, just past the 0.5 s transition.
    for (int i = 0; i < 31; ++i) director.mainLoop(1.0f / 60);
    EXPECT_EQ(labels(), (std::vector<std::string>{"new"}));
    ASSERT_EQ(collected().announcements().size(), 1u);
}

}  // namespace
