/*
 * Turns elapsed seconds into node property changes. The step functions add up time and pass a
 * fraction to update; sequences, spawns, eases and repeats drive what they hold through update
 * alone, so an inner action's own clock is not advanced. Because start stores the target and
 * captures begin values, it has to run before any update, and running it again replays the action
 * from the node's present state.
 */
#include "engine/action.h"

#include <algorithm>
#include <cmath>

#include "engine/node.h"

namespace engine {
namespace {
// Frame steps are floats; an action counts as ended within this margin of its duration.
constexpr double kTimeEpsilon = 1e-5;
// Extrapolates when t leaves 0 to 1, which lets eased motion overshoot. Rounding may miss the end
// value at t == 1, so callers that need it exact test for 1 first.
float lerp(float from, float to, float t) { return from + (to - from) * t; }
}  // namespace

void Action::start(Node* target) { target_ = target; }

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
}

// A zero duration is done before any step, so step never divides by zero.
bool IntervalAction::isDone() const { return elapsed_ + kTimeEpsilon >= duration_; }

void IntervalAction::step(float dt) {
    elapsed_ += dt;
    if (isDone()) {
        update(1.0f);
        return;
    }
    update(static_cast<float>(elapsed_ / duration_));
}

IntervalPtr MoveTo::create(float duration, Vec2 target) { return std::make_unique<MoveTo>(duration, target); }
void MoveTo::start(Node* target) {
    IntervalAction::start(target);
    begin_ = target->position();
}
void MoveTo::update(float t) {
    target_->setPosition(t == 1.0f ? end_ : Vec2{lerp(begin_.x, end_.x, t), lerp(begin_.y, end_.y, t)});
}

IntervalPtr ScaleTo::create(float duration, float sx, float sy) { return std::make_unique<ScaleTo>(duration, sx, sy); }
void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    beginX_ = target->scaleX();
    beginY_ = target->scaleY();
}
void ScaleTo::update(float t) {
    if (t == 1.0f) {  // eased curves may overshoot past 1 on the way
        target_->setScale(endX_, endY_);
        return;
    }
    target_->setScale(lerp(beginX_, endX_, t), lerp(beginY_, endY_, t));
}

IntervalPtr RotateBy::create(float duration, float degrees) { return std::make_unique<RotateBy>(duration, degrees); }
void RotateBy::start(Node* target) {
    IntervalAction::start(target);
    begin_ = target->rotation();
}
// Example: a begin of 350 and a delta of 20 end at fmod(370, 360) = 10. The next start reads 10 as
// its begin, so repeats add up.
void RotateBy::update(float t) {
    // Keep the angle within one turn so an endless spin never loses precision.
    target_->setRotation(std::fmod(begin_ + delta_ * t, 360.0f));
}

IntervalPtr FadeTo::create(float duration, std::uint8_t opacity) { return std::make_unique<FadeTo>(duration, opacity); }
void FadeTo::start(Node* target) {
    IntervalAction::start(target);
    begin_ = target->opacity();
}
void FadeTo::update(float t) {
    float value = t == 1.0f ? end_ : lerp(begin_, end_, t);
    // Under an overshooting ease t may be 1.1: from 0 to 255 that gives 280.5, held at 255, since
    // a bare cast to eight bits would wrap round.
    target_->setOpacity(static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 255.0f))));
}

namespace {
float totalDuration(const std::vector<IntervalPtr>& actions) {
    float sum = 0;
    for (const auto& a : actions) sum += a->duration();
    return sum;
}
unsigned unionOfChanges(const std::vector<IntervalPtr>& actions) {
    unsigned all = 0;
    for (const auto& a : actions) all |= a->changes();
    return all;
}
float longestDuration(const std::vector<IntervalPtr>& actions) {
    float longest = 0;
    for (const auto& a : actions) longest = std::max(longest, a->duration());
    return longest;
}
}  // namespace

IntervalPtr Sequence::create(std::vector<IntervalPtr> actions) { return std::make_unique<Sequence>(std::move(actions)); }

// The base is initialised before the members, so the durations are summed while the parameter
// still holds the actions. Durations of 0.2 and 0.3 give ends_ of 0.2 and 0.5.
Sequence::Sequence(std::vector<IntervalPtr> actions)
    : IntervalAction(totalDuration(actions)), actions_(std::move(actions)) {
    float end = 0;
    for (const auto& a : actions_) ends_.push_back(end += a->duration());
}

// Only rewinds. The actions are started later, in update, because each must capture the state its
// predecessor leaves.
void Sequence::start(Node* target) {
    IntervalAction::start(target);
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::update(float t) {
    if (actions_.empty()) return;
    float time = t >= 1 ? ends_.back() : t * duration();
    // Finish every action whose end has passed, starting each in turn from its predecessor's end state.
    while (current_ < actions_.size()) {
        auto& action = *actions_[current_];
        if (!currentStarted_) {
            action.start(target_);
            currentStarted_ = true;
        }
        // With ends_ 0.2 and 0.5, time 0.35 falls in the second action: begin is 0.2 and its
        // fraction 0.15 / 0.3 = 0.5.
        float begin = ends_[current_] - action.duration();
        bool last = current_ + 1 == actions_.size();
        // The last action stays current until t is 1, even if rounding brings time up to its end
        // early.
        if (time < ends_[current_] || (last && t < 1)) {
            action.update(action.duration() > 0 ? (time - begin) / action.duration() : 1.0f);
            return;
        }
        action.update(1.0f);
        // current_ stays on the last action, so a further update at 1 sets the same end state
        // again.
        if (last) return;
        ++current_;
        currentStarted_ = false;
    }
}

unsigned Sequence::changes() const { return unionOfChanges(actions_); }

IntervalPtr Spawn::create(std::vector<IntervalPtr> actions) { return std::make_unique<Spawn>(std::move(actions)); }

Spawn::Spawn(std::vector<IntervalPtr> actions)
    : IntervalAction(longestDuration(actions)), actions_(std::move(actions)) {}

// All actions capture their begin values here, before any has changed the node.
void Spawn::start(Node* target) {
    IntervalAction::start(target);
    for (auto& a : actions_) a->start(target);
}

void Spawn::update(float t) {
    float time = t * duration();
    for (auto& a : actions_) {
        // Judged afresh on each call, so when a bounce takes time backwards a shorter action
        // leaves its end state again. For 0.5 s and 1 s actions, t = 0.75 gives fractions 1 and
        // 0.75.
        bool ended = t >= 1 || a->duration() <= 0 || time >= a->duration();
        a->update(ended ? 1.0f : time / a->duration());
    }
}

unsigned Spawn::changes() const { return unionOfChanges(actions_); }

Ease::Ease(IntervalPtr inner, Curve curve)
    : IntervalAction(inner->duration()), inner_(std::move(inner)), curve_(curve) {}

void Ease::start(Node* target) {
    IntervalAction::start(target);
    inner_->start(target);
}

// The curve is bypassed at the end so that the inner action receives exactly 1.
void Ease::update(float t) { inner_->update(t >= 1 ? 1.0f : curve_(t)); }

// Four parabolic arcs that do not pass 1: the first reaches it at t = 1 / 2.75, then the dips go
// down to 0.75, 0.9375 and 0.984375.
float bounceOut(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) { t -= 1.5f / d; return n * t * t + 0.75f; }
    if (t < 2.5f / d) { t -= 2.25f / d; return n * t * t + 0.9375f; }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// Leaves the range on both sides: t = 0.25 gives about -0.1 and t = 0.75 about 1.1, with 0.5 at
// the middle.
float backInOut(float t) {
    constexpr float overshoot = 1.70158f * 1.525f;
    t *= 2;
    if (t < 1) return (t * t * ((overshoot + 1) * t - overshoot)) / 2;
    t -= 2;
    return (t * t * ((overshoot + 1) * t + overshoot)) / 2 + 1;
}

ActionPtr RepeatForever::create(IntervalPtr inner) { return std::make_unique<RepeatForever>(std::move(inner)); }

void RepeatForever::start(Node* target) {
    Action::start(target);
    inner_->start(target);
    elapsed_ = 0;
}

void RepeatForever::step(float dt) {
    double length = inner_->duration();
    // A zero length would keep the loop below from ending.
    if (length <= 0) return;
    elapsed_ += dt;
    // One pass for each full length, so a long frame may finish several rounds. With length 10,
    // 10.04 s finishes one and carries 0.04 s into the next.
    while (elapsed_ + kTimeEpsilon >= length) {
        inner_->update(1.0f);
        elapsed_ -= length;
        inner_->start(target_);
    }
    inner_->update(static_cast<float>(elapsed_ / length));
}

}  // namespace engine
