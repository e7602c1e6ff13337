/*
 * Connects the engine to a platform whose callbacks turn what the game asks for into trace lines,
 * and drives the director by direct calls instead of a window's event loop. The constructor
 * installs those callbacks, and from then on log entries, audio requests, store writes, scene
 * changes and Java lookups all pass through record(), which stamps them with the virtual clock.
 * Only frame() moves that clock, so input sent between two frames carries the time of the last
 * one. The dump functions add state to the same trace, and the query functions read back the lines
 * that were kept.
 */
#include "hosts/headless/headless_host.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/label.h"
#include "engine/log.h"
#include "engine/particle_system.h"
#include "engine/platform.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "engine/jni_helper.h"
#include "engine/texture.h"
#include "hosts/posix/asset_folder.h"
#include "hosts/posix/file_store.h"
#include "hosts/posix/resource_root.h"

namespace headless {
namespace {

// Tries a stack buffer first and formats a second time only when the text does not fit. snprintf
// returns the length without the terminating zero, so 255 characters still fit in `small`, while
// 256 take the heap path with a 257-byte buffer. A formatting error gives an empty string.
std::string format(const char* fmt, auto... args) {
    char small[256];
    int length = std::snprintf(small, sizeof small, fmt, args...);
    if (length < 0) return {};
    if (static_cast<size_t>(length) < sizeof small) return std::string(small, static_cast<size_t>(length));
    std::vector<char> large(static_cast<size_t>(length) + 1);
    std::snprintf(large.data(), large.size(), fmt, args...);
    return std::string(large.data(), static_cast<size_t>(length));
}

// Forwards every request to the trace, then to a real player if there is one.
class TracingAudio final : public engine::AudioPlayer {
public:
    TracingAudio(HeadlessHost& host, std::shared_ptr<engine::AudioPlayer> out) : host_(host), out_(std::move(out)) {}
    void playBackgroundMusic(const std::string& file, bool loop) override {
        host_.record("music play " + file + (loop ? " loop" : " once"));
        if (out_) out_->playBackgroundMusic(file, loop);
    }
    void pauseBackgroundMusic() override {
        host_.record("music pause");
        if (out_) out_->pauseBackgroundMusic();
    }
    void resumeBackgroundMusic() override {
        host_.record("music resume");
        if (out_) out_->resumeBackgroundMusic();
    }
    // With a real player its id is returned, so later calls can refer to that sound. Without one
    // the ids are made up, counting 1, 2, 3, so each effect still gets its own.
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        host_.record("effect " + file);
        return out_ ? out_->playEffect(file, loop, pitch, pan, gain) : ++lastId_;
    }
    void pauseAllEffects() override {
        host_.record("effects pause");
        if (out_) out_->pauseAllEffects();
    }
    void resumeAllEffects() override {
        host_.record("effects resume");
        if (out_) out_->resumeAllEffects();
    }

private:
    HeadlessHost& host_;
    std::shared_ptr<engine::AudioPlayer> out_;
    unsigned lastId_ = 0;
};

class TracingStore final : public engine::KeyValueStore {
public:
    TracingStore(HeadlessHost& host, std::unique_ptr<engine::StoreMedium> medium)
        : KeyValueStore(std::move(medium)), host_(host) {}
    // Traced before it is stored, and on every call, even when the value is the one already held.
    void setIntegerForKey(const std::string& key, int value) override {
        host_.record(format("set %s %d", key.c_str(), value));
        KeyValueStore::setIntegerForKey(key, value);
    }
    void flush() override {
        host_.record("flush");
        KeyValueStore::flush();
    }

private:
    HeadlessHost& host_;
};

}  // namespace

// The callbacks capture `this`, so the host must stay at one address while they are installed.
// They go into engine state shared by the whole process, so hosts should be used one after
// another, not side by side.
HeadlessHost::HeadlessHost(Options options) : options_(std::move(options)) {
    auto& director = engine::Director::instance();
    director.reset();
    engine::setExactLogNumbers(options_.exactNumbers);
    engine::Platform platform;
    platform.log = [this](engine::LogPriority p, std::string_view tag, std::string_view message) {
        // A string_view need not end in a zero, so tag and message are printed with explicit
        // lengths.
        record(format("log %c %.*s %.*s", engine::priorityLetter(p), static_cast<int>(tag.size()), tag.data(),
                      static_cast<int>(message.size()), message.data()));
        if (options_.onLog) options_.onLog(p, tag, message);
    };
    platform.random = [this]() -> std::uint32_t {
        // The generator is drawn from only when the queue is empty, so queued values do not shift
        // its sequence.
        if (randomQueue_.empty()) return static_cast<std::uint32_t>(fallbackRandom_());
        std::uint32_t value = randomQueue_.front();
        randomQueue_.pop_front();
        return value;
    };
    std::string root = options_.resourceRoot.empty() ? posix::resourceFolder() : options_.resourceRoot;
    platform.assets = posix::openAssetFolder(std::move(root));
    platform.openStore = [this] {
        // A null medium leaves the store in memory only.
        auto medium = options_.storeFile.empty() ? nullptr : posix::openFileStore(options_.storeFile);
        return std::make_unique<TracingStore>(*this, std::move(medium));
    };
    platform.openAudio = [this] { return std::make_unique<TracingAudio>(*this, options_.audioOut); };
    platform.screen = options_.screen;
    platform.quitRequested = [this] { record("quit"); };
    engine::installPlatform(std::move(platform));
    director.setSceneObserver([this](const engine::Scene& scene, float fade) {
        // A negative fade means the scene came without a transition, and the line then has no fade
        // part.
        record("scene " + scene.contentName() + (fade < 0 ? "" : " fade " + number(fade, 3)));
    });
    engine::jni::setLookupObserver([this](std::string_view cls, std::string_view method, std::string_view sig, bool found) {
        record("jni " + std::string(cls) + " " + std::string(method) + " " + std::string(sig) + (found ? " found" : " missing"));
    });
}

// The body runs while the trace, the options and the clock still exist, so whatever the engine
// reports during shutdown can still be recorded.
HeadlessHost::~HeadlessHost() {
    engine::jni::setLookupObserver(nullptr);
    engine::uninstallPlatform();
    engine::setExactLogNumbers(false);
}

bool HeadlessHost::start() { return engine::startApplication(); }

double HeadlessHost::time() const { return virtualTime_; }

void HeadlessHost::record(const std::string& event) {
    std::string line = number(time(), 3) + " " + event;
    // The callback comes first because the next line moves the text away.
    if (options_.onTrace) options_.onTrace(line);
    if (options_.keepTrace) trace_.push_back(std::move(line));
}

// %a gives the same text in glibc and in the browser's C library for every value a
// float or a frame time can take (they differ only on subnormal doubles).
std::string HeadlessHost::number(double value, int decimals) const {
    return options_.exactNumbers ? format("%a", value) : format("%.*f", decimals, value);
}

// One step of the director's frame interval.
void HeadlessHost::frame() {
    auto& director = engine::Director::instance();
    const double step = director.animationInterval();
    // The clock moves before the game runs, so events carry the time at the frame's end: at 1/60 s
    // the first frame's lines read 0.017.
    virtualTime_ += step;
    // In the background (or with the frame loop stopped) virtual time passes, but no frame runs.
    if (inBackground() || !director.isAnimating()) return;
    director.mainLoop(static_cast<float>(step));
    if (options_.afterFrame) options_.afterFrame();
}

void HeadlessHost::advance(double seconds) {
    // Rounds to the nearest whole frame: at 1/60 s, 0.5 gives 30 frames, 0.02 gives one and 0.008
    // none. The count is fixed here, but frame() reads the interval anew, so a change on the way
    // alters the time covered.
    auto frames = std::llround(seconds / engine::Director::instance().animationInterval());
    for (long long i = 0; i < frames; ++i) frame();
}

void HeadlessHost::down(engine::Vec2 view) {
    engine::Director::instance().dispatchTouch(engine::TouchPhase::Began, nextTouchId_, view);
}
void HeadlessHost::move(engine::Vec2 view) {
    engine::Director::instance().dispatchTouch(engine::TouchPhase::Moved, nextTouchId_, view);
}
void HeadlessHost::up(engine::Vec2 view) {
    engine::Director::instance().dispatchTouch(engine::TouchPhase::Ended, nextTouchId_, view);
    // Began, Moved and Ended of one touch share an id; raising it only here gives the next touch a
    // fresh one. Only one finger can therefore be down at a time.
    ++nextTouchId_;
}
void HeadlessHost::tap(engine::Vec2 view) {
    down(view);
    up(view);
}

engine::Vec2 HeadlessHost::designToView(engine::Vec2 design) const {
    const engine::GLView* view = engine::Director::instance().getOpenGLView();
    // Without a view there is no scale to apply, so the point is returned unchanged.
    return view ? view->designToView(design) : design;
}

void HeadlessHost::tapDesign(engine::Vec2 design) { tap(designToView(design)); }

void HeadlessHost::key(engine::KeyCode code) {
    engine::Director::instance().dispatchKey(code, false);
    engine::Director::instance().dispatchKey(code, true);
}

void HeadlessHost::background() { lifecycle_.enterBackground(); }

void HeadlessHost::foreground() { lifecycle_.enterForeground(); }

void HeadlessHost::queueRandom(std::initializer_list<std::uint32_t> values) {
    // Appends behind values not yet drawn: {3, 7} and then {1} are answered as 3, 7, 1.
    randomQueue_.insert(randomQueue_.end(), values.begin(), values.end());
}
void HeadlessHost::queueRandom(const std::vector<std::uint32_t>& values) {
    randomQueue_.insert(randomQueue_.end(), values.begin(), values.end());
}

namespace {
// Writes a node before its children, depth first. An invisible node hides its whole subtree, while
// a visible node of another type writes nothing itself but its children are still visited.
void dumpNode(const engine::Node& node, HeadlessHost& host) {
    if (!node.isVisible()) return;
    engine::Vec2 p = node.position();
    std::string at = host.number(p.x, 1) + " " + host.number(p.y, 1);
    if (auto* sprite = dynamic_cast<const engine::Sprite*>(&node)) {
        host.record("sprite " + sprite->file() + " " + at + " " + host.number(node.scaleX(), 3) + " " +
                    host.number(node.scaleY(), 3) + " " + host.number(node.rotation(), 1) + " " +
                    std::to_string(node.opacity()));
    } else if (auto* label = dynamic_cast<const engine::Label*>(&node)) {
        host.record("label \"" + label->getString() + "\" " + at);
    } else if (auto* particles = dynamic_cast<const engine::ParticleSystem*>(&node)) {
        host.record("particles " + particles->file() + " " + at);
    }
    for (const auto& child : node.children()) dumpNode(*child, host);
    // Retired children are kept in a separate list, so they follow the current ones whatever their
    // place on screen.
    for (const auto& child : node.retiredChildren()) dumpNode(*child, host);
}
}  // namespace

void HeadlessHost::dump() {
    if (const engine::Scene* scene = engine::Director::instance().runningScene()) dumpNode(*scene, *this);
}

void HeadlessHost::dumpStore() {
    for (const auto& [key, value] : engine::store().entries()) record(format("stored %s %d", key.c_str(), value));
}

std::vector<std::string> HeadlessHost::events() const {
    std::vector<std::string> list;
    // The time contains no space, so the first space ends it: "0.500 effect Click_3.mp3" becomes
    // "effect Click_3.mp3". Only kept lines are seen, so with keepTrace off the list is empty.
    for (const std::string& line : trace_) list.push_back(line.substr(line.find(' ') + 1));
    return list;
}

size_t HeadlessHost::countTraced(std::string_view event, bool prefix) const {
    size_t count = 0;
    for (const std::string& line : trace_) {
        std::string_view text = std::string_view(line).substr(line.find(' ') + 1);
        // A prefix is compared by characters, not words: "effect" also counts "effects pause",
        // while "effect " with its space does not.
        if (prefix ? text.starts_with(event) : text == event) ++count;
    }
    return count;
}

bool HeadlessHost::traced(std::string_view event, bool prefix) const { return countTraced(event, prefix) > 0; }

}  // namespace headless
