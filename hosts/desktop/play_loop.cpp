// Playing for real, on the host session (hosts/common/host_session.h): the parts a
// player's machine gives (log on standard error, the C library's random source, the
// resources folder, the store in the per-user data folder, the sound device), then the
// session's frame loop in real time, paced by the shared frame pacer: a frame is drawn
// and presented (with vertical sync) only when the picture changed, and when nothing on
// screen moves the loop blocks until an event comes or the next timer is due. Each
// frame collected carries the keys' focus ring (the focus follows the scene's access
// list), and what a screen reader would say goes to the log ("I/access: ...").
#include <SDL.h>
#include <signal.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "hosts/common/host_session.h"
#include "hosts/desktop/desktop.h"
#include "hosts/desktop/drawing.h"
#include "hosts/desktop/input.h"
#include "hosts/desktop/mixer_audio.h"
#include "hosts/desktop/sdl_session.h"
#include "hosts/desktop/stderr_log.h"
#include "hosts/desktop/window_notice.h"
#include "hosts/gles2/picture_decoder.h"
#include "hosts/posix/asset_folder.h"
#include "hosts/posix/file_store.h"
#include "hosts/posix/resource_root.h"
#include "hosts/posix/system_random.h"

namespace desktop {
namespace {

constexpr double kUploadSeconds = 0.003;  // of picture uploads between two frames, while any are left
constexpr const char* kTitle = "Noughts & Crosses";
constexpr double kExitNoticeSeconds = 20;  // at most, of a notice that the last write failed
constexpr const char* kNoStoreSentence =
    "Your scores are not being saved: there is no home folder to keep them in. They are kept until the game closes.";

// The store's file: the one asked for, else the per-user one; none (the counters in
// memory) when there is no home folder to keep it in.
std::unique_ptr<engine::StoreMedium> openStore(const PlayOptions& options) {
    std::optional<std::string> path =
        options.storeFile.empty() ? posix::defaultStorePath() : std::optional(options.storeFile);
    if (path) return posix::openFileStore(*path);
    engine::logPrint(engine::LogPriority::Error, engine::kEngineLogTag,
                     "store: no home folder (HOME is unset or not absolute, and the user database has none); "
                     "counters kept in memory only");
    return nullptr;
}

common::HostParts partsFor(const PlayOptions& options, std::unique_ptr<engine::AssetReader> assets) {
    common::HostParts parts;
    parts.log = playerLog(options.verbose);
    parts.random = posix::systemRandom;
    parts.assets = std::move(assets);
    parts.openMedium = [&options] { return openStore(options); };
    parts.openAudio = [] { return std::make_unique<MixerAudio>(); };
    parts.screen = options.screen;
    // The game leaving (the back key on the main menu) closes the window as the player would.
    parts.quitRequested = [] {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    };
    return parts;
}

// SDL turns SIGTERM (a logout, `kill`) into its quit event, as it does a window
// closed; this notes that the signal came, so that a game asked to end that way ends
// at once rather than holding its window up for a notice nobody may see.
volatile std::sig_atomic_t terminated = 0;
void (*sdlTermination)(int) = nullptr;

void noteTermination(int signal) {
    terminated = 1;
    sdlTermination(signal);
}

void watchForTermination() {
    struct sigaction sdls {};
    if (sigaction(SIGTERM, nullptr, &sdls) != 0 || (sdls.sa_flags & SA_SIGINFO) != 0 || sdls.sa_handler == SIG_DFL ||
        sdls.sa_handler == SIG_IGN) {
        return;  // SDL left the signal alone: it ends the game as it always does
    }
    sdlTermination = sdls.sa_handler;
    struct sigaction mine = sdls;
    mine.sa_handler = noteTermination;
    sigaction(SIGTERM, &mine, nullptr);
}

// Blocks until the time has passed or an event is waiting (it stays queued).
void waitForEvent(double seconds) {
    if (std::isinf(seconds)) {
        SDL_WaitEvent(nullptr);
        return;
    }
    int milliseconds = static_cast<int>(std::ceil(seconds * 1000));
    if (milliseconds > 0) SDL_WaitEventTimeout(nullptr, milliseconds);
}

// Another copy of the game wrote the store: an event of its own wakes the resting
// loop, whose next frame shows the counters that copy stored.
std::function<void()> wakeWhenStoreChanged() {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type == static_cast<Uint32>(-1)) return nullptr;
    return [type] {
        SDL_Event event{};
        event.type = type;
        SDL_PushEvent(&event);
    };
}

// A click, a touch, a key or a controller button puts a notice away (and still reaches the game).
bool endsNotice(const SDL_Event& event) {
    return event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_FINGERDOWN || event.type == SDL_KEYDOWN ||
           event.type == SDL_CONTROLLERBUTTONDOWN;
}

// There is no screen reader to speak to here: the log says what one would say.
void say(const std::string& said) { engine::logPrint(engine::LogPriority::Info, "access", "say %s", said.c_str()); }
void sayFocus(const std::string& spoken) { engine::logPrint(engine::LogPriority::Info, "access", "focus %s", spoken.c_str()); }

class PlayLoop {
public:
    PlayLoop(Window& window, Drawing& renderer, const PlayOptions& options, common::HostSession& session)
        : window_(window), renderer_(renderer), options_(options), session_(session), input_(session.input()) {}
    ~PlayLoop() {
        engine::store().setWakeUp(nullptr);
        engine::store().setNoticeListener(nullptr);
    }

    // The start step, then the store's notices on the window; false when the game did not start.
    bool start() {
        if (!session_.start({.now = seconds,
                             .wait = waitForEvent,
                             .draw = [this](const engine::DrawList& list) { present(list); },
                             .afterCollect = [this](engine::DrawList& list) { notice_.addTo(list); }})) {
            return false;
        }
        engine::store().setNoticeListener([this](const std::string& sentence) {
            notice_.show(sentence);
            session_.invalidate();
        });
        engine::store().setWakeUp(wakeWhenStoreChanged());
        // With no store at all (no home folder) there was nothing to refuse: said here.
        if (!engine::store().persists() && !notice_.showing()) notice_.show(kNoStoreSentence);
        return true;
    }

    void run() {
        while (handleEvents() && (options_.frames == 0 || session_.pacer().framesDrawn() < options_.frames)) {
            // Pictures still decoding upload between frames, and keep the loop from resting.
            if (uploading_ && session_.pacer().framesDrawn() > 0) {
                uploading_ = renderer_.renderer().uploadDecoded(kUploadSeconds);
            }
            session_.turn(uploading_);
            session_.tellAccess({.announce = say, .focused = sayFocus});  // after the picture that shows it
        }
    }

    // Waits for the last write while the window is still up. When it failed, the store's
    // sentence stays over the last picture, the window brought to the front and the
    // sounds paused, until a click, a key, another request to close or
    // kExitNoticeSeconds; not in a run of a set number of frames, which nobody watches,
    // nor when the game was asked to end by SIGTERM.
    // False then: this session's counters were not saved.
    bool closeStore() {
        engine::store().flush();
        if (engine::store().close()) return true;
        if (options_.frames == 0 && terminated == 0) holdExitNotice();
        return false;
    }

private:
    void holdExitNotice() {
        engine::audio().pauseBackgroundMusic();
        engine::audio().pauseAllEffects();
        SDL_RestoreWindow(window_.sdl());
        SDL_RaiseWindow(window_.sdl());
        notice_.show("Click or press a key to close the game.");
        session_.pacer().drawNow();
        engine::logPrint(engine::LogPriority::Info, "desktop", "the exit notice is shown until a click or a key");
        const double until = seconds() + kExitNoticeSeconds;
        SDL_Event event;
        for (double left; (left = until - seconds()) > 0;) {
            if (!SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(left * 1000)))) continue;
            if (event.type == SDL_QUIT || endsNotice(event)) {
                engine::logPrint(engine::LogPriority::Info, "desktop", "the exit notice was put away");
                return;
            }
            if (event.type == SDL_WINDOWEVENT) session_.pacer().drawNow();  // uncovered, restored or resized
        }
    }

    // False when the program is asked to end.
    bool handleEvents() {
        SDL_Event event;
        engine::Size view = engine::Director::instance().getOpenGLView()->frameSize();
        while (SDL_PollEvent(&event)) {
            engine::Size window = window_.size();
            auto effect = input_.handle(event, common::ViewFit::of(view, window), window);
            if (effect == InputMapper::Effect::Quit) return false;
            if (effect == InputMapper::Effect::ToggleFullScreen) window_.toggleFullScreen();
            if (endsNotice(event) && notice_.dismiss()) session_.invalidate();
            // A window uncovered, restored or resized gets the current picture at once;
            // a touch may change the picture without starting anything that moves.
            if (effect == InputMapper::Effect::Redraw) {
                followDensity(view);
                session_.invalidate();
            } else if (effect != InputMapper::Effect::Unheard) {
                session_.wake();
            }
        }
        return true;
    }

    // A window resized across a density takes its pictures at the new one.
    void followDensity(engine::Size view) {
        const int density = renderer_.pictureDensity(view);
        if (density == engine::TextureCache::instance().density()) return;
        renderer_.renderer().usePictureDensity(density, gles2::PictureDecoder::workersForThisMachine());
        uploading_ = false;
        engine::logPrint(engine::LogPriority::Debug, "desktop", "pictures at %dx", density);
    }

    void present(const engine::DrawList& list) {
        renderer_.draw(list, *engine::Director::instance().getOpenGLView());
        window_.present();
        if (session_.pacer().framesDrawn() == 0) {
            window_.show();  // with its picture: the window's uncovering asks for it again at once
            engine::logPrint(engine::LogPriority::Info, "desktop", "first frame presented");
        }
        if (options_.afterPresent) options_.afterPresent();
    }

    Window& window_;
    Drawing& renderer_;
    const PlayOptions& options_;
    common::HostSession& session_;
    InputMapper input_;
    WindowNotice notice_;
    bool uploading_ = true;  // pictures are still decoded in the background
};

}  // namespace

int play(const PlayOptions& options) {
    if (!chooseVisibleVideoDriver()) {
        explainNoDisplay();
        return 1;
    }
    SdlLibraries sdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    watchForTermination();
    // The pictures decode while the window and its renderer are made and the first
    // scene is built; the first frame waits only for the ones it shows. The reader
    // they come through is the one the platform installs.
    // Their density is the screen's, unless the window shows it larger or smaller.
    std::unique_ptr<engine::AssetReader> assets = posix::openAssetFolder(posix::resourceFolder());
    auto& textures = engine::TextureCache::instance();
    textures.setDensity(common::pictureDensity(options.screen));
    auto decoder = std::make_unique<gles2::PictureDecoder>(*assets, gles2::PictureDecoder::workersForThisMachine());
    // The platform comes once the window is there: what stops a game without one is
    // all a player is told.
    std::string problem = sdl.ok() ? "" : SDL_GetError();
    std::unique_ptr<Window> window = sdl.ok() ? Window::open(options.screen, kTitle, Window::Size::FitDisplay, problem) : nullptr;
    if (!window) {
        explainNoWindow(problem.c_str());
        return 1;
    }
    auto renderer = std::make_unique<Drawing>(*window);
    if (!renderer->ok()) {
        explainNoWindow("OpenGL ES 2 cannot draw in this window");
        return 1;
    }
    if (int density = renderer->pictureDensity(options.screen); density != textures.density()) {
        textures.setDensity(density);
        decoder = std::make_unique<gles2::PictureDecoder>(*assets, gles2::PictureDecoder::workersForThisMachine());
    }
    common::HostSession session(partsFor(options, std::move(assets)));
    // Controllers are a bonus: without them the game plays on.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::logPrint(engine::LogPriority::Warn, "desktop", "no game controllers (%s)", SDL_GetError());
    }
    int status = 0;
    renderer->renderer().decodeInBackground(std::move(decoder));
    if (PlayLoop loop(*window, *renderer, options, session); loop.start()) {
        loop.run();
        if (!loop.closeStore()) status = 1;
    } else {
        std::fprintf(stderr, "noughts: the game did not start\n");
        status = 1;
    }
    renderer.reset();  // its decoder reads through the platform's assets
    if (!session.finish()) status = 1;
    return status;
}

}  // namespace desktop
