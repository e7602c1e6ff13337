// What runs the game on any host, written once: the platform with its defaults, the
// lifecycle, touches, keys and their focus, the frame loop (blocking or pushed), and a
// lost GL context. A host keeps only what it alone can be: its window or page, its
// events translated into the calls below, its drawing surface, its sound and its text.
//
//   common::HostSession session(std::move(parts));   installs the platform
//   session.prepare();                                the GL context attributes
//   ...makes its context; engine::setScreenSize() if it learns its screen only now...
//   session.start(frames);                            the start step, then the frame loop
//   loop: session.turn(busy)          blocking hosts (the wait blocks)
//     or: wait = session.turn(now)    pushed hosts (a display's callback)
//   events: session.input().touch(), key(), back(), background(), foreground();
//           session.contextLost(), contextRestored(), invalidate()
//   session.finish();                                 saves and uninstalls
//
// Every call is made on the host's main (GL) thread, as engine/platform.h says.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/store.h"
#include "hosts/common/frame_pacer.h"
#include "hosts/common/host_input.h"

namespace common {

// What only the host can give the platform; the session fills in the rest.
struct HostParts {
    engine::LogSink log;
    engine::RandomSource random;
    std::unique_ptr<engine::AssetReader> assets;
    // Where the counters persist (a file, a page's storage); null or empty: in memory.
    // Called once the log is installed, so that a damaged medium is reported.
    std::function<std::unique_ptr<engine::StoreMedium>()> openMedium;
    // The sound device; identical effects asked for in one piece of work play once on
    // it (stacked copies would clip). Empty, or null: no sound.
    std::function<std::unique_ptr<engine::AudioPlayer>()> openAudio;
    engine::Size screen{768, 1024};
    // The game asks to leave (the back key on the main menu): the host ends after the
    // frame under way, as when its window is closed.
    std::function<void()> quitRequested;
};

// A sound device on which identical effects asked for in one piece of work play once;
// null for none.
std::unique_ptr<engine::AudioPlayer> oncePerPieceOfWork(std::unique_ptr<engine::AudioPlayer> device);

// How the host shows frames.
struct HostFrames {
    std::function<double()> now{};  // seconds, never going back
    // Blocks until the seconds pass or an event comes (FramePacer::kForever: until an
    // event). Empty for a host whose frames are pushed to it: turn(now) returns the wait.
    std::function<void(double seconds)> wait{};
    // Draws a frame whose picture changed.
    FramePacer::Draw draw{};
    // After each frame is collected, before it is drawn: the host's own additions to
    // the picture (a notice) or its mirror of the scene (a page's elements).
    std::function<void(engine::DrawList&)> afterCollect{};
    // Whether the focus ring is drawn into the frame (a page shows its own).
    bool drawFocusRing = true;
    // A pushed host that rests (no frames asked for) is asked to turn again soon:
    // input came, or the picture must be drawn again.
    std::function<void()> resume{};
    // A GL context lost and given back: its objects are forgotten; then made again
    // (false: the context cannot draw yet) and the pictures taken again.
    std::function<void()> forgetContext{};
    std::function<bool()> remakeContext{};
    std::function<void()> reloadPictures{};
};

// What the host's screen reader (or its log, standing in for one) is told.
struct HostSpeech {
    std::function<void(const std::string& said)> announce{};   // each announcement, oldest first
    std::function<void(const std::string& spoken)> focused{};  // the focused element, when it changes
};

class HostSession {
public:
    // Installs the platform.
    explicit HostSession(HostParts parts);
    // Finishes, if the host did not.
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // The start entry and the GL context attributes (GLView::glContextAttrs()).
    bool prepare(JNIEnv_* env = nullptr);
    // The start step (the view is laid out for the screen now), then the frame loop,
    // its clock counting from now. False when the game did not start.
    bool start(HostFrames frames, JNIEnv_* env = nullptr);
    // Saves the counters changed since the last flush, then uninstalls the platform;
    // false when the last write failed (the store has said so). Once.
    bool finish();

    // One turn of a blocking loop; busy: the host has work of its own between frames.
    void turn(bool busy = false);
    // One turn pushed by the display at `now` (the clock's reading in its callback):
    // the seconds until the loop wants another turn, 0 when at once (the next frame),
    // FramePacer::kForever when only an event or resume() brings one.
    double turn(double now, bool busy = false);
    // Input came, or something outside the game may change what it shows: the next step
    // runs and is drawn, and a resting pushed host is resumed.
    void wake();
    // The picture shown is gone (a window uncovered or resized): drawn again next turn.
    void invalidate();
    // Draws the current frame at once, if a frame has been drawn before.
    void redraw();
    FramePacer& pacer() { return *pacer_; }

    // Touches, keys, the focus and the lifecycle: each call that reaches the game wakes
    // the loop, and the foreground step owes no steps for the time away.
    HostInput& input() { return input_; }

    // The scene's access list to the focus now (every collected frame does it too).
    void followScene();
    // Tells the speech what was announced since, and the focused element if it changed.
    void tellAccess(const HostSpeech& speech);

    // The GL context went away: nothing is drawn until contextRestored() makes it again.
    void contextLost();
    void contextRestored();
    bool contextIsLost() const { return contextLost_; }

private:
    void afterCollect(engine::DrawList& list);
    void draw(const engine::DrawList& list);
    void cameBack();

    HostInput input_{[this] { wake(); }, [this] { cameBack(); }};
    engine::AccessList access_;
    std::string spokenFocus_;
    HostFrames frames_;
    std::optional<FramePacer> pacer_;
    double pushedNow_ = 0;
    double pushedWait_ = 0;
    bool pushing_ = false;  // inside turn(now)
    bool contextLost_ = false;
    bool installed_ = true;
};

}  // namespace common
