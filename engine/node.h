// Nodes: the scene graph. A node has a transform (position, anchor, scale, rotation),
// visibility, opacity and a z-order; it owns its children, its running actions, its
// pending one-shot timers and the event listeners registered for it, and all of them
// end with it. Children are drawn by z-order; at equal z the later child is on top.
//
//   auto* sprite = layer->addChild(Sprite::create("PS_Board.png"), 0);
//   sprite->setPosition(384, 512);
//   layer->scheduleOnce(&Board::nextRound, 1.0f);
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/accessibility.h"
#include "engine/action.h"
#include "engine/event.h"
#include "engine/geometry.h"

namespace engine {

class DrawList;

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // ---- tree
    template <class T>
    T* addChild(std::unique_ptr<T> child, int zOrder = 0) {
        T* raw = child.get();
        if (raw) insertChild(std::unique_ptr<Node>(std::move(child)), zOrder);
        return raw;
    }
    // Children in drawing order (bottom first).
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    // Children that have retired: inert for good (see isInert), owned here but no
    // longer visited by the frame loop, so they cost nothing per frame.
    const std::vector<std::unique_ptr<Node>>& retiredChildren() const;
    Node* parent() const { return parent_; }
    int localZOrder() const { return zOrder_; }

    const std::string& name() const;
    void setName(std::string name);

    // ---- transform and look
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
    Vec2 anchorPoint() const { return anchor_; }
    void setContentSize(Size size) { contentSize_ = size; }
    Size contentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float sx) { scaleX_ = sx; }
    void setScaleY(float sy) { scaleY_ = sy; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Degrees, clockwise on screen.
    void setRotation(float degrees) { rotation_ = degrees; }
    float rotation() const { return rotation_; }
    void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t opacity() const { return opacity_; }

    Affine nodeToParentTransform() const;
    Affine nodeToWorldTransform() const;
    // The node's content rectangle in its parent's space (axis-aligned box).
    Rect boundingBox() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;

    // ---- actions
    Action* runAction(ActionPtr action);
    void stopAllActions();
    void stopActionByTag(int tag);
    size_t runningActionCount() const;
    // Whether a running action may change any of the given NodeProperty bits.
    bool actionsChange(unsigned properties) const;

    // ---- one-shot timers: fn runs once, delay seconds from now, unless the node ends first.
    void scheduleOnce(std::function<void(float)> fn, float delay);
    template <class T>
    void scheduleOnce(void (T::*method)(float), float delay) {
        T* self = static_cast<T*>(this);
        scheduleOnce([self, method](float elapsed) { (self->*method)(elapsed); }, delay);
    }
    size_t pendingTimerCount() const;
    // The virtual time at which this node's earliest timer is due; infinity when none is.
    double nextTimerDue() const;

    // ---- events: listeners registered with this node as target.
    template <class L>
    L* addEventListener(std::unique_ptr<L> listener) {
        L* raw = listener.get();
        adoptListener(std::unique_ptr<EventListener>(std::move(listener)));
        return raw;
    }
    const std::vector<std::unique_ptr<EventListener>>& eventListeners() const;
    // Pause or resume this node's own listeners, not its children's.
    void pauseEventListeners();
    void resumeEventListeners();

    // ---- accessibility (see accessibility.h)
    void setAccessible(Accessible what);
    // What the node says of itself; null when it says nothing.
    const Accessible* accessible() const;
    // Says the text once, politely (after whatever is being said); the node keeps the
    // newest kKeptAnnouncements for the host to read.
    void announce(std::string text);
    const std::vector<Announcement>& announcements() const;

    // ---- frame work, driven by the director
    // Advances this node's actions and own animation (not its children's).
    virtual void update(float dt);
    // Appends what this node itself draws, given its node-to-world transform.
    virtual void draw(DrawList& list, const Affine& toWorld) const;
    // Whether this node still changes on its own (running actions or animation).
    virtual bool isAnimating() const;
    // Whether this node can never change or draw again by itself (a finished effect).
    virtual bool isInert() const { return false; }
    // Moves inert children with nothing of their own (no children, actions, timers or
    // listeners) to the retired list. A retired node given new work comes back.
    void retireInertChildren();

    struct Timer {
        double due;
        std::uint64_t sequence;
        float delay;
        std::function<void(float)> fn;
    };
    // Removes and returns this node's timers due at or before the given time.
    void takeDueTimers(double now, std::vector<Timer>& out);

private:
    void insertChild(std::unique_ptr<Node> child, int zOrder);
    void adoptListener(std::unique_ptr<EventListener> listener);
    bool canRetire() const;
    void wake();

    // What most nodes never have: allocated on first use, so that the many plain
    // nodes of a scene stay small.
    struct Extras;
    Extras& extras();

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::unique_ptr<Extras> extras_;
    Vec2 position_;
    Vec2 anchor_{0, 0};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    int zOrder_ = 0;
    bool retired_ = false;
    bool visible_ = true;
    std::uint8_t opacity_ = 255;
};

// A node that fills the screen and receives input: the root of each scene's content.
class Layer : public Node {
public:
    Layer();
    // The layer's own set-up; a derived build step calls it first.
    virtual bool init();
};

// The root of what the director shows.
class Scene : public Node {
public:
    static std::unique_ptr<Scene> create();
    Scene();
    // The name of the scene's first child: the layer class it shows.
    std::string contentName() const;
};

}  // namespace engine
