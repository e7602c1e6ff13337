// Actions: timed changes of a node's properties, run by the node they were given to.
//
//   sprite->runAction(Sequence::create(ScaleTo::create(0.2f, 0.8f, 0.8f), ScaleTo::create(0.2f, 1, 1)));
//
// An action ends in its exact end state (a move ends exactly on its target). Several
// actions on one node run together; they end with their node.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/geometry.h"

namespace engine {

class Node;

// The properties of a node an action may change, as bits: a node that cannot be seen
// stays unseen under actions that leave its scale and opacity alone.
enum NodeProperty : unsigned {
    kPosition = 1u << 0,
    kScale = 1u << 1,
    kRotation = 1u << 2,
    kOpacity = 1u << 3,
    kAllProperties = kPosition | kScale | kRotation | kOpacity,
};

class Action {
public:
    virtual ~Action() = default;
    // Binds the action to its node and records the start state.
    virtual void start(Node* target);
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // The NodeProperty bits this action may change.
    virtual unsigned changes() const { return kAllProperties; }

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;

private:
    int tag_ = -1;
};

// An action with a fixed duration, driven through update(t) with t from 0 to 1.
class IntervalAction : public Action {
public:
    explicit IntervalAction(float duration) : duration_(duration > 0 ? duration : 0) {}
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;
    float duration() const { return duration_; }
    // t in [0, 1]; t == 1 sets the exact end state.
    virtual void update(float t) = 0;

private:
    float duration_;
    double elapsed_ = 0;  // double: sixty steps of 1/60 s must add up to 1 s
};

using ActionPtr = std::unique_ptr<Action>;
using IntervalPtr = std::unique_ptr<IntervalAction>;

class MoveTo final : public IntervalAction {
public:
    static IntervalPtr create(float duration, Vec2 target);
    MoveTo(float duration, Vec2 target) : IntervalAction(duration), end_(target) {}
    void start(Node* target) override;
    void update(float t) override;
    unsigned changes() const override { return kPosition; }

private:
    Vec2 begin_, end_;
};

class ScaleTo final : public IntervalAction {
public:
    static IntervalPtr create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float sx, float sy) : IntervalAction(duration), endX_(sx), endY_(sy) {}
    void start(Node* target) override;
    void update(float t) override;
    unsigned changes() const override { return kScale; }

private:
    float beginX_ = 1, beginY_ = 1, endX_, endY_;
};

class RotateBy final : public IntervalAction {
public:
    static IntervalPtr create(float duration, float degrees);
    RotateBy(float duration, float degrees) : IntervalAction(duration), delta_(degrees) {}
    void start(Node* target) override;
    void update(float t) override;
    unsigned changes() const override { return kRotation; }

private:
    float begin_ = 0, delta_;
};

// Opacity from the node's current value to a fixed one.
class FadeTo : public IntervalAction {
public:
    static IntervalPtr create(float duration, std::uint8_t opacity);
    FadeTo(float duration, std::uint8_t opacity) : IntervalAction(duration), end_(opacity) {}
    void start(Node* target) override;
    void update(float t) override;
    unsigned changes() const override { return kOpacity; }

private:
    float begin_ = 0;
    std::uint8_t end_;
};

struct FadeIn {
    static IntervalPtr create(float duration) { return FadeTo::create(duration, 255); }
};
struct FadeOut {
    static IntervalPtr create(float duration) { return FadeTo::create(duration, 0); }
};

// The actions given, in order, as one list.
template <class... A>
std::vector<IntervalPtr> actionList(A&&... actions) {
    std::vector<IntervalPtr> all;
    (all.push_back(std::forward<A>(actions)), ...);
    return all;
}

// Runs its actions one after another; its duration is the sum.
class Sequence final : public IntervalAction {
public:
    static IntervalPtr create(std::vector<IntervalPtr> actions);
    template <class... A>
    static IntervalPtr create(IntervalPtr first, A&&... rest) {
        return create(actionList(std::move(first), std::forward<A>(rest)...));
    }
    explicit Sequence(std::vector<IntervalPtr> actions);
    void start(Node* target) override;
    void update(float t) override;
    unsigned changes() const override;

private:
    std::vector<IntervalPtr> actions_;
    std::vector<float> ends_;  // cumulative end time of each action
    size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions together; its duration is the longest.
class Spawn final : public IntervalAction {
public:
    static IntervalPtr create(std::vector<IntervalPtr> actions);
    template <class... A>
    static IntervalPtr create(IntervalPtr first, A&&... rest) {
        return create(actionList(std::move(first), std::forward<A>(rest)...));
    }
    explicit Spawn(std::vector<IntervalPtr> actions);
    void start(Node* target) override;
    void update(float t) override;
    unsigned changes() const override;

private:
    std::vector<IntervalPtr> actions_;
};

// Reshapes the timing of an inner action with an easing curve.
class Ease final : public IntervalAction {
public:
    using Curve = float (*)(float);
    Ease(IntervalPtr inner, Curve curve);
    void start(Node* target) override;
    void update(float t) override;
    unsigned changes() const override { return inner_->changes(); }

private:
    IntervalPtr inner_;
    Curve curve_;
};

float bounceOut(float t);
float backInOut(float t);

struct EaseBounceOut {
    static IntervalPtr create(IntervalPtr inner) { return std::make_unique<Ease>(std::move(inner), bounceOut); }
};
struct EaseBackInOut {
    static IntervalPtr create(IntervalPtr inner) { return std::make_unique<Ease>(std::move(inner), backInOut); }
};

// Restarts its inner action each time it ends, carrying over the excess time.
class RepeatForever final : public Action {
public:
    static ActionPtr create(IntervalPtr inner);
    explicit RepeatForever(IntervalPtr inner) : inner_(std::move(inner)) {}
    void start(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    unsigned changes() const override { return inner_->changes(); }

private:
    IntervalPtr inner_;
    double elapsed_ = 0;
};

}  // namespace engine
