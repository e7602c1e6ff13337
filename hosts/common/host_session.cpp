/*
 * Joins the engine's platform, the frame pacer and the player's input into one run. The
 * constructor installs the platform, start() builds the pacer around callbacks into this object,
 * and a frame then goes from the pacer through afterCollect(), which updates the focus and adds
 * its ring, to draw(). Before start() succeeds and after finish() there is no pacer: wake(),
 * invalidate() and redraw() then do nothing, while turn() needs one. Blocking and pushed hosts
 * share the same pacer, and pushing_ decides whether its clock and its wait are the host's own.
 */
#include "hosts/common/host_session.h"

#include <utility>

#include "engine/director.h"
#include "hosts/common/collect_hook.h"
#include "hosts/common/focus_ring.h"

namespace common {
namespace {

// The platform those parts make, with the session's defaults.
engine::Platform platformOf(HostParts parts) {
    engine::Platform platform;
    platform.log = std::move(parts.log);
    platform.random = std::move(parts.random);
    platform.assets = std::move(parts.assets);
    platform.openStore = [open = std::move(parts.openMedium)] {
        return std::make_unique<engine::KeyValueStore>(open ? open() : nullptr);
    };
    // Left unset for a host without sound; a device that opens as null stays null through the
    // wrapper.
    if (parts.openAudio) {
        platform.openAudio = [open = std::move(parts.openAudio)] { return oncePerPieceOfWork(open()); };
    }
    platform.screen = parts.screen;
    platform.quitRequested = std::move(parts.quitRequested);
    return platform;
}

}  // namespace

std::unique_ptr<engine::AudioPlayer> oncePerPieceOfWork(std::unique_ptr<engine::AudioPlayer> device) {
    if (!device) return nullptr;
    return std::make_unique<engine::OncePerFrameEffects>(std::move(device));
}

HostSession::HostSession(HostParts parts) { engine::installPlatform(platformOf(std::move(parts))); }

HostSession::~HostSession() { finish(); }

bool HostSession::prepare(JNIEnv_* env) { return engine::prepareApplication(env); }

bool HostSession::start(HostFrames frames, JNIEnv_* env) {
    if (!engine::startApplication(env)) return false;
    frames_ = std::move(frames);
    // Inside turn(now) the clock gives the display's time and the wait is only recorded; otherwise
    // both go to the host. The callbacks hold this object's address, so the session must stay
    // where it was built.
    FramePacer::Clock clock{[this] { return pushing_ ? pushedNow_ : frames_.now(); },
                            [this](double seconds) {
                                pushedWait_ = seconds;
                                if (!pushing_ && frames_.wait) frames_.wait(seconds);
                            }};
    pacer_.emplace(std::move(clock), [this](const engine::DrawList& list) { draw(list); },
                   std::make_unique<CollectHook>([this](engine::DrawList& list) { afterCollect(list); }));
    pacer_->restartClock();
    pacer_->wake();  // the first turn runs the first step and draws it, moving or not
    return true;
}

bool HostSession::finish() {
    if (!installed_) return true;
    // Cleared first, so the destructor's call after an explicit finish() returns at once.
    installed_ = false;
    pacer_.reset();
    // The counters are written while the platform is still installed.
    engine::store().flush();
    return engine::uninstallPlatform();
}

void HostSession::turn(bool busy) { pacer_->turn(busy); }

double HostSession::turn(double now, bool busy) {
    pushing_ = true;
    pushedNow_ = now;
    // Stays 0 if the pacer asks for no wait, which means a turn at the next frame.
    pushedWait_ = 0;
    pacer_->turn(busy);
    pushing_ = false;
    return pushedWait_;
}

void HostSession::wake() {
    if (!pacer_) return;
    pacer_->wake();
    if (frames_.resume) frames_.resume();
}

void HostSession::invalidate() {
    if (!pacer_) return;
    pacer_->invalidate();
    if (frames_.resume) frames_.resume();
}

void HostSession::redraw() {
    if (pacer_ && pacer_->framesDrawn() > 0) pacer_->drawNow();
}

// No step is owed for the time away.
void HostSession::cameBack() {
    if (!pacer_) return;
    pacer_->restartClock();
    wake();
}

void HostSession::followScene() {
    engine::Director::instance().collectAccess(access_);
    input_.focus().update(access_);
}

void HostSession::afterCollect(engine::DrawList& list) {
    followScene();
    if (const engine::AccessItem* focused = input_.focus().focused(); focused && frames_.drawFocusRing) {
        addFocusRing(list, focused->area);
    }
    if (frames_.afterCollect) frames_.afterCollect(list);
}

void HostSession::tellAccess(const HostSpeech& speech) {
    for (const std::string& said : input_.focus().takeAnnouncements()) {
        if (speech.announce) speech.announce(said);
    }
    const engine::AccessItem* focused = input_.focus().focused();
    std::string spoken = focused ? spokenText(*focused) : "";
    // Compared by words, so a switch turned from on to off under a resting focus is told again.
    // Losing the focus stores the empty text, so coming back to the same element is told too.
    if (spoken == spokenFocus_) return;
    spokenFocus_ = spoken;
    if (focused && speech.focused) speech.focused(spoken);
}

void HostSession::draw(const engine::DrawList& list) {
    if (!contextLost_) frames_.draw(list);
}

void HostSession::contextLost() {
    if (contextLost_) return;
    contextLost_ = true;
    if (frames_.forgetContext) frames_.forgetContext();
}

// A restored context is empty: the program, the buffers and the pictures are made again.
void HostSession::contextRestored() {
    // A failed remake leaves the context marked lost, so a later call can try again.
    if (!contextLost_ || (frames_.remakeContext && !frames_.remakeContext())) return;
    // Cleared before redraw(), since draw() drops frames while it is set.
    contextLost_ = false;
    if (frames_.reloadPictures) frames_.reloadPictures();
    redraw();
    wake();
}

}  // namespace common
