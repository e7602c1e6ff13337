// The browser host: the game in a web page, on WebAssembly, WebGL 1, Web Audio and
// localStorage. See hosts/web/README.md for what it supports and what it lacks.
//
// Start: main() makes the WebGL context and the renderer, starts decoding every
// sound and loading every font, and decodes every picture; when those are done the
// page calls web_start(), which installs the platform and starts the game and its
// frame loop. The test entry points (web_pause, web_step, web_resume) are reached
// through window.noughts.
#include <emscripten.h>

#include <filesystem>
#include <memory>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/resources.h"
#include "engine/store.h"
#include "hosts/common/view_fit.h"
#include "hosts/gles2/renderer.h"
#include "hosts/posix/system_random.h"
#include "hosts/web/canvas.h"
#include "hosts/web/canvas_text.h"
#include "hosts/web/console_log.h"
#include "hosts/web/frame_loop.h"
#include "hosts/web/input.h"
#include "hosts/web/local_storage.h"
#include "hosts/web/web_audio.h"

namespace web {
namespace {

constexpr const char* kResources = "/resources";  // where the packed resources are mounted
constexpr engine::Color4B kBackground{20, 18, 74, 255};  // the page's and the art's own dark blue
#ifdef NOUGHTS_WEB_TEST
constexpr bool kAnalyser = true;
#else
constexpr bool kAnalyser = false;
#endif

EM_JS(void, show_error, (const char* message), {
    if (Module.showError) Module.showError(UTF8ToString(message));
});

// Calls web_start() once every sound is decoded and every font loaded.
EM_JS(void, start_when_assets_ready, (), {
    Promise.all(Module.assetLoads || []).then(() => Module["_web_start"]());
});

struct Host {
    Canvas canvas;
    CanvasText text;
    gles2::Renderer renderer{text, kBackground};
    FrameLoop loop{[this](const engine::DrawList& list) { draw(list); }};
    Input input{canvas,
                {.toView = [this](engine::Vec2 pixels) { return toView(pixels); },
                 .event = [this] { loop.wake(); },
                 .shown =
                     [this] {
                         loop.restartClock();
                         loop.wake();
                     }}};

    bool started = false;  // the game runs: the test entry points do nothing before
    bool contextLost = false;

    void draw(const engine::DrawList& list) {
        if (!contextLost) renderer.draw(list, *engine::Director::instance().getOpenGLView(), canvas.pixels());
    }
    // A restored context is empty: the program, the buffers and the pictures are made again.
    void restoreContext() {
        if (!renderer.init()) return;  // still nothing to draw with
        renderer.preload(kResources);
        contextLost = false;
        loop.redraw();
        loop.wake();
    }
    engine::Vec2 toView(engine::Vec2 pixels) const {
        const engine::GLView* view = engine::Director::instance().getOpenGLView();
        if (!view) return pixels;
        return common::ViewFit::of(view->frameSize(), canvas.pixels()).toView(pixels);
    }
};

Host* host = nullptr;

// Every file of a kind in the resources, by file name, with its bytes.
template <typename Use>
void forEachResource(const char* extension, Use use) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kResources, error)) {
        if (entry.path().extension() != extension) continue;
        std::string name = entry.path().filename().string(), bytes;
        if (engine::readResource(name, bytes)) use(name, bytes);
    }
}

bool prepare() {
    engine::setLogSink(logToConsole);
    engine::setResourceRoot(kResources);
    host = new Host;  // lives as long as the page
    if (!host->canvas.createContext()) {
        show_error("This browser cannot show the game: WebGL is not available. "
                   "Try another browser, or turn on hardware acceleration.");
        return false;
    }
    host->canvas.fit();
    if (!host->renderer.init()) {
        show_error("This browser's WebGL cannot draw the game.");
        return false;
    }
    // Sounds and fonts are decoded by the browser in the background, the pictures meanwhile here.
    auto audio = std::make_unique<WebAudio>(kAnalyser);
    forEachResource(".mp3", [&](const std::string& name, const std::string& bytes) { audio->decode(name, bytes); });
    forEachResource(".ttf", [](const std::string& name, const std::string& bytes) { CanvasText::loadFont(name, bytes); });
    engine::setAudioPlayer(std::make_unique<engine::OncePerFrameEffects>(std::move(audio)));
    host->renderer.preload(kResources);
    return true;
}

}  // namespace
}  // namespace web

int main() {
    if (web::prepare()) web::start_when_assets_ready();
    return 0;
}

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_start() {
    using namespace web;
    engine::setRandomSource(posix::systemRandom);
    engine::setStore(std::make_unique<engine::KeyValueStore>(openLocalStorage()));
    engine::GLView::setDefaultFrameSize(host->canvas.pixels());
    if (!engine::startApplication()) {
        show_error("The game did not start.");
        return;
    }
    host->input.install();
    host->canvas.watch([] { host->loop.redraw(); });
    host->canvas.watchContext(
        [] {
            host->contextLost = true;
            host->renderer.forgetContext();
        },
        [] { host->restoreContext(); });
    host->loop.start();
    host->started = true;
}

EMSCRIPTEN_KEEPALIVE void web_pause() {
    if (web::host && web::host->started) web::host->loop.pause();
}
EMSCRIPTEN_KEEPALIVE void web_step(int frames) {
    if (web::host && web::host->started) web::host->loop.step(frames);
}
EMSCRIPTEN_KEEPALIVE void web_resume() {
    if (web::host && web::host->started) web::host->loop.resume();
}

}  // extern "C"
