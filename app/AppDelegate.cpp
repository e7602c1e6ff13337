// The application's start, background and foreground steps (see AppDelegate.h).
#include "app/AppDelegate.h"

#include "app/counters.h"
#include "app/globals.h"
#include "engine/audio.h"
#include "engine/director.h"
#include "engine/store.h"
#include "board/BoardScene.h"
#include "menus/HelloWorldScene.h"

namespace {

constexpr const char* kFirstRunKey = "ONE_TIME_LOAD_KEY";
constexpr float kFrameInterval = 1.0f / 60;  // the float 0.016666668

// An existing view is kept, so a repeated start does not create a second one. The design size is
// 768 x 1024 with the height fixed, so the visible width follows the screen's shape: a 540 x 960
// screen shows 576 x 1024.
void setUpView() {
    auto& director = engine::Director::instance();
    if (!director.getOpenGLView()) director.setOpenGLView(engine::GLView::create("My Game"));
    director.setDisplayStats(false);
    director.setAnimationInterval(kFrameInterval);
    director.getOpenGLView()->setDesignResolutionSize(768, 1024, engine::ResolutionPolicy::FixedHeight);
}

// On the first start (or with no marker) the marker and twelve zero counters are
// written, each followed by its own flush.
void writeFirstRunDefaults() {
    auto& store = engine::store();
    ONE_TIME_LOAD = store.getIntegerForKey(kFirstRunKey);
    if (ONE_TIME_LOAD != 0) return;
    ONE_TIME_LOAD = 1;
    store.setIntegerForKey(kFirstRunKey, 1);
    store.flush();
    forEachCounter([&store](const Counter& counter) {
        // Writes what the globals hold at this moment, which is zero in a new process.
        store.setIntegerForKey(counter.key, *counter.value);
        store.flush();
    });
}

// Overwrites the globals through the table's pointers, so what they held before is lost.
void loadCounters() {
    forEachCounter([](const Counter& counter) { *counter.value = engine::store().getIntegerForKey(counter.key); });
}

// Another copy of the game on the same store counted rounds: the counters follow the
// store, and a board on screen shows them, so that what is shown and counted next
// starts from there.
void followStore() {
    loadCounters();
    engine::Scene* scene = engine::Director::instance().activeScene();
    if (!scene) return;
    for (const auto& child : scene->children()) {
        if (auto* board = dynamic_cast<BoardScene*>(child.get())) board->showCounters();
    }
}

}  // namespace

AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() { engine::GLView::setGLContextAttrs({8, 8, 8, 8, 24, 8}); }

bool AppDelegate::applicationDidFinishLaunching() {
    setUpView();
    writeFirstRunDefaults();
    loadCounters();
    engine::store().setChangeListener(followStore);
    if (MUSIC == 1) engine::audio().playBackgroundMusic("BG.mp3", true);
    engine::Director::instance().runWithScene(HelloWorld::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::instance().stopAnimation();
    // The frame loop stops either way; the audio is only touched while the switch is on.
    if (MUSIC == 1) {
        engine::audio().pauseBackgroundMusic();
        engine::audio().pauseAllEffects();
    }
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::instance().startAnimation();
    if (MUSIC == 1) {
        engine::audio().resumeBackgroundMusic();
        engine::audio().resumeAllEffects();
    }
}
