/*
 * Implements the scene tree: a parent owns its children in z order, and transforms chain from a
 * node through its parents to world space. Actions, timers, listeners and other optional state sit
 * in a block created on first write, so readers must handle its absence. Idle children can be
 * moved to their parent's retired list; giving such a node a child, action, timer or listener
 * first wakes it back into the tree. Timers take their due times and order from the frame clock,
 * whose state also lives here.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "engine/frame_clock.h"

namespace engine {

namespace frame_clock {
namespace {
double current = 0;
std::uint64_t sequence = 0;
}  // namespace
double now() { return current; }
void advance(double dt) { current += dt; }
void reset() {
    current = 0;
    sequence = 0;
}
std::uint64_t nextSequence() { return ++sequence; }
}  // namespace frame_clock

// Under rotation any corner can become an extreme, so all four are transformed. A 10 by 4 box at
// the origin, turned 90 degrees clockwise, becomes 4 by 10 with its origin at (0, -10).
Rect transformRect(const Affine& t, const Rect& r) {
    Vec2 corners[] = {t.apply({r.minX(), r.minY()}), t.apply({r.maxX(), r.minY()}),
                      t.apply({r.minX(), r.maxY()}), t.apply({r.maxX(), r.maxY()})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return {{minX, minY}, {maxX - minX, maxY - minY}};
}

EventListener::~EventListener() = default;

// State that many nodes can do without. Const getters must not create it; they return an empty
// value instead.
struct Node::Extras {
    std::vector<std::unique_ptr<Node>> retired;
    std::vector<ActionPtr> actions;
    std::vector<Timer> timers;
    std::vector<std::unique_ptr<EventListener>> listeners;
    std::string name;
    std::optional<Accessible> accessible;
    std::vector<Announcement> announcements;
};

namespace {
// Shared empties, so getters that return references have something to refer to when a node has no
// extras.
const std::vector<std::unique_ptr<Node>> kNoNodes;
const std::vector<std::unique_ptr<EventListener>> kNoListeners;
const std::vector<Announcement> kNoAnnouncements;
const std::string kNoName;
}  // namespace

Node::Node() = default;

Node::~Node() {
    // Children first, while their parent is still whole.
    children_.clear();
    // Retired children also point back to this node, so they go before its members are destroyed.
    if (extras_) extras_->retired.clear();
}

Node::Extras& Node::extras() {
    if (!extras_) extras_ = std::make_unique<Extras>();
    return *extras_;
}

const std::string& Node::name() const { return extras_ ? extras_->name : kNoName; }
void Node::setName(std::string name) { extras().name = std::move(name); }
void Node::setAccessible(Accessible what) { extras().accessible = std::move(what); }
const Accessible* Node::accessible() const {
    return extras_ && extras_->accessible ? &*extras_->accessible : nullptr;
}
void Node::announce(std::string text) {
    auto& said = extras().announcements;
    // Drops the oldest entry first, so the list stays within kKeptAnnouncements.
    if (said.size() == kKeptAnnouncements) said.erase(said.begin());
    said.push_back({access_detail::nextAnnouncementSerial(), std::move(text)});
}
const std::vector<Announcement>& Node::announcements() const {
    return extras_ ? extras_->announcements : kNoAnnouncements;
}
void Node::stopAllActions() {
    if (extras_) extras_->actions.clear();
}
size_t Node::runningActionCount() const { return extras_ ? extras_->actions.size() : 0; }
size_t Node::pendingTimerCount() const { return extras_ ? extras_->timers.size() : 0; }
// Takes a bit mask; one running action that changes one of the given properties is enough.
bool Node::actionsChange(unsigned properties) const {
    if (!extras_) return false;
    return std::any_of(extras_->actions.begin(), extras_->actions.end(),
                       [properties](const ActionPtr& a) { return (a->changes() & properties) != 0; });
}
double Node::nextTimerDue() const {
    // Infinity means no timer, so callers can take a minimum over nodes without a special case.
    double earliest = std::numeric_limits<double>::infinity();
    if (extras_) {
        for (const Timer& t : extras_->timers) earliest = std::min(earliest, t.due);
    }
    return earliest;
}
const std::vector<std::unique_ptr<EventListener>>& Node::eventListeners() const {
    return extras_ ? extras_->listeners : kNoListeners;
}
const std::vector<std::unique_ptr<Node>>& Node::retiredChildren() const { return extras_ ? extras_->retired : kNoNodes; }
bool Node::isAnimating() const { return runningActionCount() > 0; }

void Node::insertChild(std::unique_ptr<Node> child, int zOrder) {
    wake();
    child->parent_ = this;
    child->zOrder_ = zOrder;
    // Inserts after siblings of equal z order: adding z 1 to 0, 1, 1, 2 puts it at index 3. The
    // binary search relies on the list staying sorted.
    auto after = std::upper_bound(children_.begin(), children_.end(), zOrder,
                                  [](int z, const std::unique_ptr<Node>& c) { return z < c->zOrder_; });
    children_.insert(after, std::move(child));
}

Affine Node::nodeToParentTransform() const {
    double radians = rotation_ * std::numbers::pi / 180.0;
    auto cosine = static_cast<float>(std::cos(radians));
    auto sine = static_cast<float>(std::sin(radians));
    float ax = anchor_.x * contentSize_.width, ay = anchor_.y * contentSize_.height;
    // The signs of the sine terms make positive angles turn clockwise with y upward.
    Affine t{cosine * scaleX_, -sine * scaleX_, sine * scaleY_, cosine * scaleY_, position_.x, position_.y};
    // Shifts the origin so the anchor lands on the position. For size 100 by 50, anchor (0.5,
    // 0.5), position (200, 100) and scale 2, the translation is (100, 50), and the local point
    // (50, 25) maps back to (200, 100).
    t.tx -= t.a * ax + t.c * ay;
    t.ty -= t.b * ax + t.d * ay;
    return t;
}

Affine Node::nodeToWorldTransform() const {
    Affine t = nodeToParentTransform();
    // Each parent goes on the left, because its transform applies after those of its descendants.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform() * t;
    return t;
}

// In the parent's space, from this node's own content size; children do not enlarge it.
Rect Node::boundingBox() const { return transformRect(nodeToParentTransform(), {{0, 0}, contentSize_}); }

// With a zero scale on the path to the root the transform has no inverse, and each point converts
// to (0, 0).
Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return nodeToWorldTransform().inverse().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

// A name, accessibility data or announcements do not prevent retirement; children, actions, timers
// and listeners do.
bool Node::canRetire() const {
    if (!isInert() || !children_.empty()) return false;
    return !extras_ || (extras_->retired.empty() && extras_->actions.empty() && extras_->timers.empty() &&
                        extras_->listeners.empty());
}

void Node::retireInertChildren() {
    for (size_t i = 0; i < children_.size();) {
        if (!children_[i]->canRetire()) {
            ++i;
            continue;
        }
        // The child keeps its parent pointer and z order, which wake needs to put it back.
        children_[i]->retired_ = true;
        extras().retired.push_back(std::move(children_[i]));
        // The index stays put, since the next child has just moved into this slot.
        children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void Node::wake() {
    if (!retired_ || !parent_) return;
    Node* parent = parent_;
    auto& retired = parent->extras().retired;
    // The flag is set only together with a move into this list, so the search finds the node.
    auto it = std::find_if(retired.begin(), retired.end(),
                           [this](const std::unique_ptr<Node>& n) { return n.get() == this; });
    // Takes ownership before the erase, which leaves only an empty pointer to remove and keeps
    // this node alive.
    std::unique_ptr<Node> self = std::move(*it);
    retired.erase(it);
    retired_ = false;
    // Rejoins after any siblings of the same z order.
    parent->insertChild(std::move(self), zOrder_);
}

// The node owns the action. The returned pointer is valid only until the action finishes in update
// or is stopped.
Action* Node::runAction(ActionPtr action) {
    if (!action) return nullptr;
    wake();
    // Started before it joins the list, so update does not step an action that has no target yet.
    action->start(this);
    auto& actions = extras().actions;
    actions.push_back(std::move(action));
    return actions.back().get();
}

void Node::stopActionByTag(int tag) {
    if (extras_) std::erase_if(extras_->actions, [tag](const ActionPtr& a) { return a->tag() == tag; });
}

void Node::scheduleOnce(std::function<void(float)> fn, float delay) {
    wake();
    // The due time is absolute: a delay of 0.5 at clock 2.0 is due at 2.5.
    extras().timers.push_back({frame_clock::now() + delay, frame_clock::nextSequence(), delay, std::move(fn)});
}

// Moves due timers out without running them, appending to whatever out already holds. Later ones
// stay, and both groups keep their scheduling order.
void Node::takeDueTimers(double now, std::vector<Timer>& out) {
    if (!extras_ || extras_->timers.empty()) return;
    // Absorbs rounding in the summed frame times: a timer due at 0.5 is taken at 0.4999995.
    constexpr double kEpsilon = 1e-6;
    auto& timers = extras_->timers;
    auto due = std::stable_partition(timers.begin(), timers.end(),
                                     [now](const Timer& t) { return t.due > now + kEpsilon; });
    std::move(due, timers.end(), std::back_inserter(out));
    timers.erase(due, timers.end());
}

void Node::adoptListener(std::unique_ptr<EventListener> listener) {
    wake();
    listener->target_ = this;
    extras().listeners.push_back(std::move(listener));
}

// Affects only the listeners present now; one added later starts unpaused. Children are not
// touched.
void Node::pauseEventListeners() {
    if (!extras_) return;
    for (auto& l : extras_->listeners) l->paused_ = true;
}

void Node::resumeEventListeners() {
    if (!extras_) return;
    for (auto& l : extras_->listeners) l->paused_ = false;
}

void Node::update(float dt) {
    if (!extras_ || extras_->actions.empty()) return;
    auto& actions = extras_->actions;
    // Step by index: an action's step never adds or removes actions, but stay safe.
    for (size_t i = 0; i < actions.size(); ++i) actions[i]->step(dt);
    // Finished actions go only after the loop, so erasing cannot shift the indexes while stepping.
    std::erase_if(actions, [](const ActionPtr& a) { return a->isDone(); });
}

// A plain node draws nothing; subclasses such as Label override this.
void Node::draw(DrawList&, const Affine&) const {}


std::unique_ptr<Scene> Scene::create() { return std::make_unique<Scene>(); }

Scene::Scene() = default;

// The front child is the one with the lowest z order, and the earliest inserted among equals.
std::string Scene::contentName() const { return children().empty() ? name() : children().front()->name(); }

}  // namespace engine
