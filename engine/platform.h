// What a host gives the engine, in one place: a host fills in a Platform and installs
// it with one call, before the game starts; uninstallPlatform() undoes it.
//
// The rules every host keeps:
// - One thread. installPlatform, the application's steps (startApplication and the
//   AppLifecycle changes), Director::mainLoop, collectFrame, input dispatch and
//   uninstallPlatform all run on one thread, the host's main (GL) thread. Input that
//   arrives on another thread (a phone's UI thread) is queued and handed over there,
//   between frames. A host whose main thread is replaced (a phone's activity made
//   again gets a new GL thread) carries on from the new one once the old one has ended. Nothing in the engine locks; only the store writes on a thread of
//   its own, behind its own interface, and a host may decode pictures on threads of its
//   own, through the asset reader (which allows that).
// - Fixed steps. Every frame is Director::mainLoop(interval), interval being the
//   director's animationInterval() (which the application sets at start), never the
//   measured time between frames. Real time only decides how many such steps are due;
//   a host runs them (hosts/common/frame_pacer.h paces them for every host), and after
//   a stall it drops the excess, never lengthens a step. The traces that compare bit
//   for bit across processors rest on this.
// - Install before start. installPlatform comes before engine::startApplication():
//   the start step logs, reads the counters from the store and starts the music, and
//   lays out the view for the screen size, which setScreenSize may change until then.
//   uninstallPlatform comes after the last frame, and first ends every scene; the
//   application object and the game's globals stay (they live as long as the process),
//   so a later install and start in the same process begins again at the main menu.
//
// A host, in order:
//   1. installPlatform({...});                   log, random, assets, store, audio, screen
//   2. engine::prepareApplication(env);          the start entry; the GL context attributes
//   3. makes its GL context with GLView::glContextAttrs(), as far as it can
//   4. setScreenSize(pixels), if it learns the size only now (a phone's surface)
//   5. engine::startApplication(env);            the start step
//   6. each frame: the due mainLoop steps, then collectFrame() and draw when it changed
//   7. touches: Director::dispatchTouch (view pixels, origin top left; one id per finger,
//      hosts/common/touch_ids.h); the back key: dispatchKey(KeyCode::Back, released)
//   8. going to the background and back: AppLifecycle::enterBackground / enterForeground
//   9. the game asks to leave (requestQuit: the back key on the main menu): the host
//      ends as when its window is closed, after the frame under way
//  10. uninstallPlatform();
// hosts/common/host_session.h makes these calls in this order, and the desktop and the
// browser run on it; docs/phone.md maps them onto a phone's activity and its GL surface.
//
// What the application sets and a host reads, where it can honour it (each host's
// README says what it cannot): Director::animationInterval() (the step and the pace),
// Director::displayStats() (an on-screen frame-rate readout), GLView::glContextAttrs()
// (the colour, depth and stencil bits of the GL context).
#pragma once

#include <functional>
#include <memory>

#include "engine/audio.h"
#include "engine/geometry.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/store.h"

namespace engine {

struct Platform {
    // Where log lines go ("P/TAG: message", hosts/common/log_line.h); empty: nowhere.
    LogSink log;
    // 32-bit random values for the game's draws; empty: every draw is 0.
    RandomSource random;
    // The game's files by name; null: none can be read.
    std::unique_ptr<AssetReader> assets;
    // Opens the store on the host's medium, where the counters persist:
    // std::make_unique<KeyValueStore>(medium), or a store of the host's own kind that
    // watches what the game stores. Called once the log is installed, so that a damaged
    // or unusable medium is reported. Empty: the counters live in memory only.
    std::function<std::unique_ptr<KeyValueStore>()> openStore;
    // Opens the audio player; called once the log is installed, so that a missing sound
    // device can be reported. Empty, or a null player: every request is dropped.
    std::function<std::unique_ptr<AudioPlayer>()> openAudio;
    // The screen in pixels: the size of the view the application creates (see
    // setScreenSize for a host that learns it later).
    Size screen{768, 1024};
    // Called when the game asks to leave, as a phone's activity closes on the back key
    // of the main menu: the host ends after the frame under way, saving first, as when
    // its window is closed. Empty: the request is dropped (where the activity itself
    // answers the bridge's call).
    std::function<void()> quitRequested;
};

// Installs every part, in the order of the fields: the log first (the others may
// report as they open), the store read from its medium, the audio opened last.
void installPlatform(Platform platform);

// The game asks the host to leave (the installed quitRequested); nothing without one.
void requestQuit();

// The screen in pixels, for a host that learns it after installing (a phone, when its
// surface is made): true until the start step lays out the view, which then gets this
// size. False once the view exists: the running scenes were laid out for its size, so
// the host fits the view into a new one (the renderer's fit) and the view keeps it.
bool setScreenSize(Size pixels);

// Undoes installPlatform in the reverse order: ends every scene, closes the store
// once the last flushed counters are on the medium (changes never flushed are
// dropped: flush first to keep them), closes the audio, then drops the assets, the
// random source and, last, the log. False when the last write of the counters
// failed: the store has said so in the log.
bool uninstallPlatform();

}  // namespace engine
