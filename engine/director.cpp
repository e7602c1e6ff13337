/*
 * Runs the scenes of the game and fits the design area to the host's frame. A frame goes through
 * mainLoop: the clock advances, node trees are updated, due timers fire, and last a fade between
 * scenes moves on. Between frames the host passes in touches and keys, which go to the running
 * scene's listeners unless a fade is under way, and reads the draw and access lists. Handlers and
 * timers ask for a new scene through replaceScene, which only records the request while a scene
 * runs; the old scene is destroyed later, in advanceTransition, so code still running in it keeps
 * its object.
 */
#include "engine/director.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/frame_clock.h"
#include "engine/particle_system.h"
#include "engine/store.h"

namespace engine {
namespace {

// Read when a view is created, so a change reaches later views only; an existing one needs
// setFrameSize.
Size& defaultFrameSize() {
    static Size size{768, 1024};
    return size;
}

GLContextAttrs& contextAttrs() {
    static GLContextAttrs attrs;
    return attrs;
}

void updateTree(Node& node, float dt) {
    node.update(dt);
    const auto& children = node.children();
    // Indexed, with the size read anew on each pass, because an update may add children and
    // reallocate the list, which would invalidate iterators.
    for (size_t i = 0; i < children.size(); ++i) updateTree(*children[i], dt);
    node.retireInertChildren();
}

// Only gathers the timers; they run after the walk, when a callback may change the tree without
// disturbing it.
void takeTimers(Node& node, double now, std::vector<Node::Timer>& due) {
    node.takeDueTimers(now, due);
    for (const auto& child : node.children()) takeTimers(*child, now, due);
}

// Whether what a node and its subtree show may change on its own. Whatever cannot be
// seen and that its running actions cannot bring into sight does not count: a hidden
// node (actions never show it), a node at zero scale with nothing scaling it, and a
// transparent node without children that nothing fades.
bool treeChangesOnScreen(const Node& node) {
    if (!node.isVisible()) return false;
    bool collapsed = node.scaleX() == 0 || node.scaleY() == 0;
    if (collapsed && !node.actionsChange(kScale)) return false;
    bool unseen = node.opacity() == 0 && node.children().empty() && !node.actionsChange(kOpacity);
    if (node.isAnimating() && !unseen) return true;
    return std::any_of(node.children().begin(), node.children().end(),
                       [](const std::unique_ptr<Node>& c) { return treeChangesOnScreen(*c); });
}

double earliestTimer(const Node& node) {
    double earliest = node.nextTimerDue();
    for (const auto& child : node.children()) earliest = std::min(earliest, earliestTimer(*child));
    return earliest;
}

// Listeners of a kind in the scene, topmost node first (the reverse of drawing order).
template <class L>
void collectListeners(const Node& node, std::vector<L*>& out) {
    // Children go before their parent and later siblings before earlier ones: for a parent with
    // children A and B the order is B, A, parent.
    const auto& children = node.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) collectListeners(**it, out);
    for (const auto& listener : node.eventListeners()) {
        if (auto* typed = dynamic_cast<L*>(listener.get())) out.push_back(typed);
    }
}

}  // namespace

// ---- GLView

std::unique_ptr<GLView> GLView::create(const std::string& name) {
    return std::make_unique<GLView>(name, defaultFrameSize());
}

GLView::GLView(std::string name, Size frameSize) : name_(std::move(name)), frame_(frameSize) { fit(); }

void GLView::setDefaultFrameSize(Size pixels) { defaultFrameSize() = pixels; }
void GLView::setGLContextAttrs(GLContextAttrs attrs) { contextAttrs() = attrs; }
GLContextAttrs GLView::glContextAttrs() { return contextAttrs(); }

void GLView::setFrameSize(Size pixels) {
    frame_ = pixels;
    fit();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    requestedDesign_ = {width, height};
    fit();
}

// Height decides the scale and the width follows, whatever design width or policy was asked for.
// With a design height of 1024, a 1080 by 1920 frame gives scale 1.875 and a design width of 576.
// While either height is not positive, the previous fit stays, which also avoids dividing by zero.
void GLView::fit() {
    if (frame_.height <= 0 || requestedDesign_.height <= 0) return;
    scale_ = frame_.height / requestedDesign_.height;
    design_ = {std::ceil(frame_.width / scale_), requestedDesign_.height};
}

// Rounding the design width up can make the covered area slightly wider than the frame, so the
// origin's x may be a little below zero.
Rect GLView::viewport() const {
    Size covered{design_.width * scale_, design_.height * scale_};
    return {{(frame_.width - covered.width) / 2, (frame_.height - covered.height) / 2}, covered};
}

// View y grows downwards and design y upwards, hence the flip; designToView is the exact inverse
// and must change with it.
Vec2 GLView::viewToDesign(Vec2 view) const {
    Rect port = viewport();
    return {(view.x - port.origin.x) / scale_, design_.height - (view.y - port.origin.y) / scale_};
}

Vec2 GLView::designToView(Vec2 design) const {
    Rect port = viewport();
    return {design.x * scale_ + port.origin.x, (design_.height - design.y) * scale_ + port.origin.y};
}

// ---- Director

Director& Director::instance() {
    static Director director;
    return director;
}

Size Director::getVisibleSize() const { return view_ ? view_->visibleSize() : Size{}; }
Vec2 Director::getVisibleOrigin() const { return view_ ? view_->visibleOrigin() : Vec2{}; }
Vec2 Director::convertToGL(Vec2 viewPoint) const { return view_ ? view_->viewToDesign(viewPoint) : viewPoint; }
double Director::time() const { return frame_clock::now(); }

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    // The observer hears of the scene before it runs; -1 stands for no fade, since replaceScene
    // passes on the fade it was asked for.
    if (sceneObserver_) sceneObserver_(*scene, -1);
    running_ = std::move(scene);
}

void Director::replaceScene(std::unique_ptr<Scene> scene, float fadeSeconds) {
    if (!scene) return;
    if (!running_) {
        runWithScene(std::move(scene));
        return;
    }
    if (sceneObserver_) sceneObserver_(*scene, fadeSeconds);
    // Claims point at listeners of the scene being left, so they must not outlive it.
    claims_.clear();
    // One fade runs and one waits. If B is fading in and C is queued, a request for D destroys C,
    // which never runs.
    auto next = std::make_unique<Transition>(Transition{std::move(scene), std::max(fadeSeconds, 0.0f)});
    (transition_ ? queued_ : transition_) = std::move(next);
}

// The incoming scene is active from the first moment of the fade, so its actions and timers run
// before it is seen.
Scene* Director::activeScene() const { return transition_ ? transition_->incoming.get() : running_.get(); }

void Director::mainLoop(float dt) {
    beginWork();
    store().poll();  // what other copies of the game stored reaches the game before its timers run
    frame_clock::advance(dt);
    // The scene being left keeps animating while it is still drawn (a press effect, a
    // burst), but runs no game code: its timers and input are over.
    if (transition_ && running_) updateTree(*running_, dt);
    if (Scene* scene = activeScene()) {
        updateTree(*scene, dt);
        runDueTimers(*scene);
    }
    // Comes after the timers, so a fade one of them has just requested already counts this frame,
    // and one of zero seconds ends in this same call.
    advanceTransition(dt);
}

// Orders timers over the whole scene by due time, not by node, with the sequence number settling
// ties. A timer scheduled by one of these callbacks is not in the list and waits for a later
// frame, even with no delay.
void Director::runDueTimers(Scene& scene) {
    std::vector<Node::Timer> due;
    takeTimers(scene, frame_clock::now(), due);
    std::stable_sort(due.begin(), due.end(), [](const Node::Timer& a, const Node::Timer& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (auto& timer : due) timer.fn(timer.delay);
}

void Director::advanceTransition(float dt) {
    if (!transition_) return;
    transition_->elapsed += dt;
    // The tolerance keeps a sum of frame times that falls a hair short from costing another frame.
    if (transition_->elapsed + 1e-6 < transition_->duration) return;
    running_ = std::move(transition_->incoming);  // the scene left behind ends here
    transition_ = std::move(queued_);
}

EventListenerTouchOneByOne* Director::claimant(int touchId) const {
    auto found = claims_.find(touchId);
    return found == claims_.end() ? nullptr : found->second;
}

void Director::dispatchTouch(TouchPhase phase, int id, Vec2 viewPoint) {
    if (!running_ || transition_) return;
    beginWork();
    Touch touch(id, viewPoint);
    Event event;
    if (phase != TouchPhase::Began) {
        auto* listener = claimant(id);
        // The claim goes even if the listener is paused and will not hear the end, as when a began
        // handler pauses its own layer.
        if (phase == TouchPhase::Ended) claims_.erase(id);
        if (!listener || listener->isPaused()) return;
        auto& handler = phase == TouchPhase::Moved ? listener->onTouchMoved : listener->onTouchEnded;
        if (handler) handler(&touch, &event);
        return;
    }
    // Drops a claim left by an earlier touch with this id whose end never arrived.
    claims_.erase(id);
    std::vector<EventListenerTouchOneByOne*> listeners;
    collectListeners(*running_, listeners);
    for (auto* listener : listeners) {
        if (listener->isPaused() || !listener->onTouchBegan) continue;
        if (listener->onTouchBegan(&touch, &event)) {
            // A began handler may have asked for a new scene; its claim then lapses.
            if (!transition_) claims_[id] = listener;
            return;
        }
        if (transition_) return;
    }
}

// Unlike a touch, a key is not claimed: every unpaused listener hears it until one asks for a new
// scene.
void Director::dispatchKey(KeyCode code, bool released) {
    if (!running_ || transition_) return;
    beginWork();
    std::vector<EventListenerKeyboard*> listeners;
    collectListeners(*running_, listeners);
    Event event;
    for (auto* listener : listeners) {
        if (listener->isPaused()) continue;
        auto& handler = released ? listener->onKeyReleased : listener->onKeyPressed;
        if (handler) handler(code, &event);
        if (transition_) return;  // the scene is being left: its other listeners are stopped
    }
}

void Director::collectFrame(DrawList& list) const {
    list.clear();
    list.setScreen({getVisibleOrigin(), getVisibleSize()});
    if (!transition_) {
        if (running_) collectDrawList(*running_, list);
        return;
    }
    // The first half darkens the old scene, the second uncovers the new one. In a fade of 0.5 s,
    // 0.125 s gives progress 0.25, darkness 0.5 and alpha 128; at 0.25 s the scenes swap under
    // full black.
    double progress = transition_->duration > 0 ? transition_->elapsed / transition_->duration : 1.0;
    bool firstHalf = progress < 0.5;
    const Scene* shown = firstHalf ? running_.get() : transition_->incoming.get();
    if (shown) collectDrawList(*shown, list);
    double darkness = firstHalf ? progress * 2 : (1 - progress) * 2;
    DrawItem fill;
    fill.kind = DrawItem::Kind::Fill;
    fill.size = getVisibleSize();
    fill.color = {0, 0, 0, static_cast<std::uint8_t>(std::lround(255 * std::clamp(darkness, 0.0, 1.0)))};
    list.add(std::move(fill));
}

void Director::collectAccess(AccessList& list) const {
    list.clear();
    list.setScreen({getVisibleOrigin(), getVisibleSize()});
    // Left empty during a fade, matching the dispatch functions, which ignore input then.
    if (running_ && !transition_) collectAccessList(*running_, list);
}

bool Director::isIdle() const {
    if (transition_) return false;
    return !running_ || !treeChangesOnScreen(*running_);
}

// During a fade this looks at the incoming scene, as the old one's timers no longer run.
double Director::nextTimerDue() const {
    const Scene* scene = activeScene();
    return scene ? earliestTimer(*scene) : std::numeric_limits<double>::infinity();
}

void Director::reset() {
    // Claims and scenes go before the view; the default frame size and context attributes are
    // kept.
    claims_.clear();
    transition_.reset();
    queued_.reset();
    running_.reset();
    view_.reset();
    sceneObserver_ = nullptr;
    interval_ = 1.0 / 60;
    displayStats_ = false;
    animating_ = true;
    frame_clock::reset();
    resetEffectsRandom();
}

// ---- Layer

Layer::Layer() = default;

// The size is taken once, so the view needs its design resolution beforehand; without a view it is
// the default Size.
bool Layer::init() {
    setContentSize(Director::instance().getVisibleSize());
    return true;
}

}  // namespace engine
