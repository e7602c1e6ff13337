// Playing for real: the platform services a player's machine gives (log on standard
// error, the C library's random source, the store in the per-user data folder, the
// sound device), then the frame loop in real time. A frame of 1/60 s runs each time
// one is due; it is drawn and presented (with vertical sync) only when the picture
// changed. When nothing on screen moves the loop rests: it blocks until an event comes
// or the next timer is due, runs no frame meanwhile and draws nothing.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/store.h"
#include "hosts/desktop/desktop.h"
#include "hosts/desktop/frame_renderer.h"
#include "hosts/desktop/input.h"
#include "hosts/desktop/mixer_audio.h"
#include "hosts/desktop/sdl_session.h"
#include "hosts/desktop/stderr_log.h"
#include "hosts/posix/file_store.h"
#include "hosts/posix/system_random.h"

namespace desktop {
namespace {

constexpr double kFrame = 1.0 / 60;
constexpr long long kMostFramesAtOnce = 4;  // after a stall, later frames are dropped, not raced through
constexpr double kUploadSeconds = 0.003;    // of picture uploads between two frames, while any are left
constexpr double kTimerMargin = 1e-6;       // a timer runs in the frame that reaches its due time within this
constexpr const char* kTitle = "Noughts & Crosses";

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

void installPlatform(const PlayOptions& options) {
    engine::setLogSink(logToStandardError);
    engine::setRandomSource(posix::systemRandom);
    engine::setStore(std::make_unique<engine::KeyValueStore>(openStore(options)));
    engine::GLView::setDefaultFrameSize(options.screen);
}

// False when this session's counters could not be saved (the store says so).
bool removePlatform() {
    engine::store().flush();
    bool saved = engine::store().close();
    engine::Director::instance().reset();
    engine::setAudioPlayer(nullptr);
    engine::setStore(nullptr);
    engine::setRandomSource(nullptr);
    return saved;
}

class PlayLoop {
public:
    PlayLoop(Window& window, FrameRenderer& renderer, const PlayOptions& options)
        : window_(window), renderer_(renderer), options_(options) {}

    void run() {
        start_ = seconds() - kFrame;  // the first frame is due at once
        while (handleEvents() && (options_.frames == 0 || presented_ < options_.frames)) {
            if (exposed_ && !input_.inBackground()) present();
            if (uploading_ && presented_ > 0) uploading_ = renderer_.uploadDecoded(kUploadSeconds);
            auto& director = engine::Director::instance();
            if (!director.isAnimating()) {
                SDL_WaitEventTimeout(nullptr, 100);
                start_ = seconds() - static_cast<double>(framesRun_) * kFrame;  // no catching up afterwards
                continue;
            }
            long long due = framesDue();
            long long timer = timerFrame();
            bool restful = !uploading_ && director.isIdle() && !redraw_;  // uploads go on between frames
            if (restful && (timer < 0 || timer > due)) {
                rest(timer);
                continue;
            }
            if (due <= framesRun_) {
                waitForNextFrame();
                continue;
            }
            framesRun_ = std::max(framesRun_, due - kMostFramesAtOnce);
            runDueFrames(due);
        }
    }

private:
    // False when the program is asked to end.
    bool handleEvents() {
        SDL_Event event;
        engine::Size view = engine::Director::instance().getOpenGLView()->frameSize();
        while (SDL_PollEvent(&event)) {
            engine::Size window = window_.size();
            auto effect = input_.handle(event, WindowFit::of(view, window), window);
            if (effect == InputMapper::Effect::Quit) return false;
            exposed_ = exposed_ || effect == InputMapper::Effect::Redraw;
            // A touch may change the picture without starting anything that moves.
            if (effect == InputMapper::Effect::Redraw || event.type != SDL_MOUSEMOTION) redraw_ = true;
        }
        return true;
    }

    void waitForNextFrame() {
        double next = start_ + static_cast<double>(framesRun_ + 1) * kFrame;
        int milliseconds = static_cast<int>((next - seconds()) * 1000) + 1;
        SDL_WaitEventTimeout(nullptr, std::max(milliseconds, 1));
    }

    // The frame (counted as framesRun_ is) in which the next timer runs; -1 when none is pending.
    long long timerFrame() const {
        auto& director = engine::Director::instance();
        double untilDue = director.nextTimerDue() - director.time();
        if (std::isinf(untilDue)) return -1;
        return framesRun_ + std::max(1LL, static_cast<long long>(std::ceil((untilDue - kTimerMargin) / kFrame)));
    }

    // Blocks until an event comes or the next timer's frame is due. Frames that fall in
    // the rest before that one run undrawn, so that what runs out of sight keeps step
    // with the timer; the timer's frame is the loop's to run and draw. With no timer
    // pending, virtual time stands still while the game rests.
    void rest(long long timer) {
        if (timer < 0) {
            SDL_WaitEvent(nullptr);
            start_ = seconds() - static_cast<double>(framesRun_ + 1) * kFrame;  // a frame is due at once
            return;
        }
        int milliseconds = static_cast<int>(std::ceil((start_ + static_cast<double>(timer) * kFrame - seconds()) * 1000));
        if (milliseconds > 0) SDL_WaitEventTimeout(nullptr, milliseconds);
        long long before = std::min(framesDue(), timer - 1);
        auto& director = engine::Director::instance();
        for (; framesRun_ < before; ++framesRun_) director.mainLoop(static_cast<float>(kFrame));
    }

    long long framesDue() const { return static_cast<long long>((seconds() - start_) / kFrame); }

    // Runs the frames due and presents the result when it changed.
    void runDueFrames(long long due) {
        auto& director = engine::Director::instance();
        for (; framesRun_ < due; ++framesRun_) director.mainLoop(static_cast<float>(kFrame));
        director.collectFrame(frame_);
        if (!redraw_ && frame_.items() == shown_.items()) return;
        present();
    }

    // Draws and presents the collected frame; a window that was uncovered, restored or
    // resized gets the current picture at once, not a frame later.
    void present() {
        auto& director = engine::Director::instance();
        if (exposed_) director.collectFrame(frame_);
        renderer_.draw(frame_, *director.getOpenGLView());
        SDL_RenderPresent(window_.renderer());
        if (presented_ == 0) {
            window_.show();  // with its picture: the window's uncovering asks for it again at once
            engine::logPrint(engine::LogPriority::Info, "desktop", "first frame presented");
        }
        std::swap(shown_, frame_);
        redraw_ = exposed_ = false;
        ++presented_;
        if (options_.afterPresent) options_.afterPresent();
    }

    Window& window_;
    FrameRenderer& renderer_;
    const PlayOptions& options_;
    InputMapper input_;
    engine::DrawList frame_, shown_;
    double start_ = 0;
    long long framesRun_ = 0;
    int presented_ = 0;
    bool redraw_ = true;
    bool exposed_ = false;    // a window event asks for the picture now
    bool uploading_ = true;   // pictures are still decoded in the background
};

}  // namespace

int play(const PlayOptions& options) {
    if (!chooseVisibleVideoDriver()) {
        explainNoDisplay();
        return 1;
    }
    SdlLibraries sdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // The pictures decode while the window and its renderer are made and the first
    // scene is built; the first frame waits only for the ones it shows.
    auto decoder = std::make_unique<PictureDecoder>(engine::resourceRoot(), PictureDecoder::workersForThisMachine());
    std::unique_ptr<Window> window = sdl.ok() ? Window::open(options.screen, kTitle) : nullptr;
    if (!window) {
        explainNoWindow(SDL_GetError());
        return 1;
    }
    installPlatform(options);
    FrameRenderer renderer(window->renderer());
    renderer.decodeInBackground(std::move(decoder));
    // Identical effects asked for in one frame play once: stacked copies would clip.
    engine::setAudioPlayer(std::make_unique<engine::OncePerFrameEffects>(std::make_unique<MixerAudio>()));
    int status = 0;
    if (engine::startApplication()) {
        PlayLoop(*window, renderer, options).run();
    } else {
        std::fprintf(stderr, "noughts: the game did not start\n");
        status = 1;
    }
    if (!removePlatform()) status = 1;
    return status;
}

}  // namespace desktop
