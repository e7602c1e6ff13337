// The director: the view and its design resolution, the running scene and fade
// transitions between scenes, the frame loop, and input dispatch.
//
// One frame (mainLoop): the clock advances; the active scene's actions and particles
// step; its due one-shot timers run in order of due time, then of scheduling; a
// transition in progress advances. A host then draws collectFrame().
//
// replaceScene() stops the running scene at once (no timers or input; its actions and
// particles play on while it is drawn fading out) and destroys it with everything it
// owns when the transition ends. The incoming scene runs from the transition's start.
// No touch or key is delivered while a transition runs. The handler that asked for the
// change goes on safely with the scene it is leaving.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/accessibility.h"
#include "engine/draw_list.h"
#include "engine/event.h"
#include "engine/geometry.h"
#include "engine/node.h"

namespace engine {

struct GLContextAttrs {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

enum class ResolutionPolicy {
    // One scale for both axes, screen height / design height; the design width
    // follows the screen's shape (rounded up), the view is centred with no bars.
    FixedHeight,
};

class GLView {
public:
    static std::unique_ptr<GLView> create(const std::string& name);
    explicit GLView(std::string name, Size frameSize);

    // The screen size a new view gets, in pixels; set by the host before start.
    static void setDefaultFrameSize(Size pixels);
    static void setGLContextAttrs(GLContextAttrs attrs);
    static GLContextAttrs glContextAttrs();

    const std::string& name() const { return name_; }
    void setFrameSize(Size pixels);
    Size frameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size designResolutionSize() const { return design_; }
    Size visibleSize() const { return design_; }
    Vec2 visibleOrigin() const { return {}; }
    // Pixels per design unit.
    float scale() const { return scale_; }
    // Where the design area lies on the screen, in pixels from the top left corner.
    Rect viewport() const;
    // View pixels (origin top left) to design units (origin bottom left), and back.
    Vec2 viewToDesign(Vec2 view) const;
    Vec2 designToView(Vec2 design) const;

private:
    void fit();
    std::string name_;
    Size frame_;
    Size requestedDesign_{768, 1024};
    Size design_{768, 1024};
    float scale_ = 1;
};

class Director {
public:
    static Director& instance();

    GLView* getOpenGLView() const { return view_.get(); }
    void setOpenGLView(std::unique_ptr<GLView> view) { view_ = std::move(view); }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool displayStats() const { return displayStats_; }
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double animationInterval() const { return interval_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    Vec2 convertToGL(Vec2 viewPoint) const;

    void runWithScene(std::unique_ptr<Scene> scene);
    void replaceScene(std::unique_ptr<Scene> scene, float fadeSeconds);
    // The scene in charge; while a transition runs, the one being left.
    Scene* runningScene() const { return running_.get(); }
    bool isTransitioning() const { return transition_ != nullptr; }

    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    void mainLoop(float dt);
    void dispatchTouch(TouchPhase phase, int id, Vec2 viewPoint);
    void dispatchKey(KeyCode code, bool released);
    // The frame as it looks now, fades included.
    void collectFrame(DrawList& list) const;
    // What the running scene says can be read and pressed, and what it announced (see
    // accessibility.h); nothing while a transition runs, as no input is taken then.
    void collectAccess(AccessList& list) const;
    // Nothing on screen changes on its own: no transition, and no action or live
    // particle on anything that can be seen or brought into sight by its actions.
    // Actions on what cannot be seen still run; only game code (a timer, input) can
    // change an idle picture.
    bool isIdle() const;
    // The virtual time (see time()) at which the next one-shot timer is due; infinity
    // when none is pending. A host at rest may sleep until then.
    double nextTimerDue() const;
    // Seconds of virtual time since start.
    double time() const;
    // Counts the pieces of work the engine has begun: each frame, each touch and key
    // dispatched, each start, background or foreground step. Whatever is asked for
    // under one count was asked for by one piece of work; a touch handled between
    // frames has a count of its own even though virtual time has not moved.
    std::uint64_t workCount() const { return workCount_; }
    void beginWork() { ++workCount_; }

    // Told of every scene run first (fade < 0) and every replacement asked for.
    using SceneObserver = std::function<void(const Scene& scene, float fade)>;
    void setSceneObserver(SceneObserver observer) { sceneObserver_ = std::move(observer); }

    // Ends every scene and restores the start state (tests, shutdown).
    void reset();
    // The scene that runs the game's code: the one fading in during a transition.
    Scene* activeScene() const;

private:
    Director() = default;
    struct Transition {
        std::unique_ptr<Scene> incoming;
        float duration;
        double elapsed = 0;
    };
    void advanceTransition(float dt);
    void runDueTimers(Scene& scene);
    EventListenerTouchOneByOne* claimant(int touchId) const;

    std::unique_ptr<GLView> view_;
    std::unique_ptr<Scene> running_;
    std::unique_ptr<Transition> transition_;
    std::unique_ptr<Transition> queued_;  // a replacement asked for during a transition
    std::unordered_map<int, EventListenerTouchOneByOne*> claims_;
    SceneObserver sceneObserver_;
    double interval_ = 1.0 / 60;
    std::uint64_t workCount_ = 0;
    bool displayStats_ = false;
    bool animating_ = true;
};

}  // namespace engine
