// Replay scripts with pictures: `shot` runs a script on the headless host's virtual
// clock with no display at all (a window of SDL's offscreen driver, drawn with GLES2
// through EGL) and writes the last frame as a PNG; `replay --window` shows every frame in a window,
// in real time, with sound, while the trace goes to standard output. Both draw the
// pictures at the density of the script's screen.
#include <SDL.h>

#include <cstdio>
#include <optional>

#include "engine/director.h"
#include "engine/log.h"
#include "engine/texture.h"
#include "hosts/common/density.h"
#include "hosts/common/host_session.h"
#include "hosts/desktop/desktop.h"
#include "hosts/desktop/drawing.h"
#include "hosts/desktop/mixer_audio.h"
#include "hosts/desktop/sdl_session.h"
#include "hosts/desktop/stderr_log.h"
#include "hosts/gles2/picture_decoder.h"
#include "hosts/headless/replay.h"

namespace desktop {
namespace {

constexpr int kBadScript = 2;

std::optional<headless::Script> readScript(const std::string& path) {
    std::string error;
    auto script = headless::readScriptFile(path, error);
    if (!script) std::fprintf(stderr, "%s\n", error.c_str());
    return script;
}

void drawCurrentFrame(Drawing& renderer) {
    auto& director = engine::Director::instance();
    if (!director.getOpenGLView()) return;
    engine::DrawList list;
    director.collectFrame(list);
    renderer.draw(list, *director.getOpenGLView());
}

// After each frame of a replay in a window: draw, present, and wait for its real time.
class RealTimeShow {
public:
    RealTimeShow(Window& window, Drawing& renderer) : window_(window), renderer_(renderer) {}

    void afterFrame(const headless::HeadlessHost& host) {
        if (closed_ || !keepWindowAlive()) return;
        if (start_ < 0) start_ = seconds() - host.time();
        drawCurrentFrame(renderer_);
        window_.present();
        if (!shown_) window_.show();
        shown_ = true;
        double wait = start_ + host.time() - seconds();
        if (wait > 0) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }

private:
    // Once the window is closed the rest of the script runs at once, unseen.
    bool keepWindowAlive() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            bool closing = event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE;
            if (event.type == SDL_QUIT || closing) closed_ = true;
        }
        return !closed_;
    }

    Window& window_;
    Drawing& renderer_;
    double start_ = -1;  // the real time at virtual time 0
    bool closed_ = false;
    bool shown_ = false;
};

}  // namespace

int shot(const std::string& scriptFile, const std::string& pngFile, const std::string& storeFile) {
    auto script = readScript(scriptFile);
    if (!script) return kBadScript;
    chooseOffscreenVideoDriver();
    SdlLibraries sdl(SDL_INIT_VIDEO);
    std::string problem = SDL_GetError();
    std::unique_ptr<Window> canvas =
        sdl.ok() ? Window::open(script->screen, "noughts shot", Window::Size::Exact, problem) : nullptr;
    std::unique_ptr<Drawing> renderer = canvas ? std::make_unique<Drawing>(*canvas) : nullptr;
    if (!renderer || !renderer->ok()) {
        std::fprintf(stderr, "noughts: cannot draw offscreen (OpenGL ES 2 on SDL's offscreen driver): %s\n",
                     problem.empty() ? "the context cannot draw" : problem.c_str());
        return 1;
    }
    headless::Options options;
    options.screen = script->screen;
    options.storeFile = storeFile;
    // The trace is not printed: what may make the picture other than asked is.
    options.onLog = [](engine::LogPriority priority, std::string_view tag, std::string_view message) {
        if (priority >= engine::LogPriority::Warn) logToStandardError(priority, tag, message);
    };
    headless::HeadlessHost host(std::move(options));
    engine::TextureCache::instance().setDensity(common::pictureDensity(script->screen));
    renderer->renderer().preload(gles2::PictureDecoder::workersForThisMachine());
    if (!host.start()) {
        std::fprintf(stderr, "noughts: the game did not start\n");
        return 1;
    }
    headless::runScript(*script, host);
    drawCurrentFrame(*renderer);
    SDL_Surface* picture = canvas->readPixels();
    bool saved = picture && savePng(picture, pngFile);
    if (picture) SDL_FreeSurface(picture);
    if (!saved) {
        std::fprintf(stderr, "noughts: cannot write %s: %s\n", pngFile.c_str(), SDL_GetError());
        return 1;
    }
    return 0;
}

int replayInWindow(const std::string& scriptFile, const std::string& storeFile) {
    auto script = readScript(scriptFile);
    if (!script) return kBadScript;
    if (!chooseVisibleVideoDriver()) {
        explainNoDisplay();
        return 1;
    }
    SdlLibraries sdl(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    std::string problem = sdl.ok() ? "" : SDL_GetError();
    std::unique_ptr<Window> window =
        sdl.ok() ? Window::open(script->screen, "Noughts & Crosses (replay)", Window::Size::FitDisplay, problem) : nullptr;
    if (!window) {
        explainNoWindow(problem.c_str());
        return 1;
    }
    Drawing renderer(*window);
    if (!renderer.ok()) {
        explainNoWindow("OpenGL ES 2 cannot draw in this window");
        return 1;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    engine::setLogSink(logToStandardError);  // until the host's trace takes the log over
    // The trace hears every request; the device plays identical effects of one frame once.
    std::shared_ptr<engine::AudioPlayer> audio = common::oncePerPieceOfWork(std::make_unique<MixerAudio>());
    RealTimeShow show(*window, renderer);
    headless::HeadlessHost* running = nullptr;
    headless::Options options;
    options.screen = script->screen;
    options.storeFile = storeFile;
    options.audioOut = audio;
    options.afterFrame = [&] { show.afterFrame(*running); };
    options.onTrace = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
    headless::HeadlessHost host(std::move(options));
    running = &host;
    engine::TextureCache::instance().setDensity(common::pictureDensity(script->screen));
    renderer.renderer().preload(gles2::PictureDecoder::workersForThisMachine());
    if (!host.start()) {
        std::fprintf(stderr, "noughts: the game did not start\n");
        return 1;
    }
    headless::runScript(*script, host);
    return 0;
}

}  // namespace desktop
