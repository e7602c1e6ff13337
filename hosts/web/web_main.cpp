// The browser host: the game in a web page, on WebAssembly, WebGL 1, Web Audio and
// localStorage. See hosts/web/README.md for what it supports and what it lacks.
//
// Start: main() installs the platform (the console log, the packed resources, the
// store in localStorage, Web Audio), makes the WebGL context and the renderer, and
// starts decoding every sound and loading every font; when those are done the page
// calls web_start(), which starts the game and its frame loop. The first frame decodes
// the pictures it shows; the others are decoded after it, one a task
// (web_decode_next), so that decoding them all does not hold the page in one task.
// The test entry points (web_pause, web_step, web_resume) are reached through
// window.noughts.
#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/texture.h"
#include "hosts/common/view_fit.h"
#include "hosts/gles2/renderer.h"
#include "hosts/posix/asset_folder.h"
#include "hosts/posix/system_random.h"
#include "hosts/web/canvas.h"
#include "hosts/web/canvas_text.h"
#include "hosts/web/console_log.h"
#include "hosts/web/frame_loop.h"
#include "hosts/web/input.h"
#include "hosts/web/local_storage.h"
#include "hosts/web/page_access.h"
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

// Calls web_decode_next() in tasks of their own until it says there is no more.
EM_JS(void, decode_in_background, (), {
    const next = () => { if (Module["_web_decode_next"]()) setTimeout(next, 0); };
    setTimeout(next, 0);
});

struct Host {
    Canvas canvas;
    CanvasText text;
    gles2::Renderer renderer{text, kBackground};
    FrameLoop loop{[this](const engine::DrawList& list) { draw(list); }, [this] { mirror(); }};
    Input input{canvas,
                {.toView = [this](engine::Vec2 pixels) { return toView(pixels); },
                 .event = [this] { loop.wake(); },
                 .shown =
                     [this] {
                         loop.restartClock();
                         loop.wake();
                     },
                 .focusMoved = [this] { mirror(); }}};
    PageAccess access{input};

    bool started = false;  // the game runs: the test entry points do nothing before
    bool contextLost = false;
    std::vector<std::string> undecoded;  // pictures not decoded yet, decoded after the first frame

    void draw(const engine::DrawList& list) {
        if (!contextLost) renderer.draw(list, *engine::Director::instance().getOpenGLView(), canvas.pixels(), Canvas::kBufferAge);
    }
    // A restored context is empty: the program, the buffers and the pictures are made again.
    void restoreContext() {
        if (!renderer.init()) return;  // still nothing to draw with
        renderer.preload();
        contextLost = false;
        loop.redraw();
        loop.wake();
    }
    // The scene's access list to the page, placed where the canvas shows each element.
    void mirror() {
        const engine::GLView* view = engine::Director::instance().getOpenGLView();
        if (!view) return;
        auto fit = common::ViewFit::of(view->frameSize(), canvas.pixels());
        access.update(canvas.pixels(), [&](engine::Vec2 design) { return fit.toOutput(view->designToView(design)); });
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
    for (const std::string& name : engine::listResources(extension)) {
        std::string bytes;
        if (engine::readResource(name, bytes)) use(name, bytes);
    }
}

// The audio player is made here and kept, to decode the sounds once it is installed.
engine::Platform platform(WebAudio*& audio, engine::Size screen) {
    engine::Platform platform;
    platform.log = logToConsole;
    platform.random = posix::systemRandom;
    platform.assets = posix::openAssetFolder(kResources);
    platform.openStore = [] { return std::make_unique<engine::KeyValueStore>(openLocalStorage()); };
    platform.openAudio = [&audio] {
        auto player = std::make_unique<WebAudio>(kAnalyser);
        audio = player.get();
        // Identical effects asked for in one piece of work play once: stacked copies would clip.
        return std::make_unique<engine::OncePerFrameEffects>(std::move(player));
    };
    platform.screen = screen;
    return platform;
}

bool prepare() {
    host = new Host;  // lives as long as the page
    host->canvas.fit();
    WebAudio* audio = nullptr;
    engine::installPlatform(platform(audio, host->canvas.pixels()));
    engine::prepareApplication();
    if (!host->canvas.createContext(engine::GLView::glContextAttrs())) {
        show_error("This browser cannot show the game: WebGL is not available. "
                   "Try another browser, or turn on hardware acceleration.");
        return false;
    }
    if (!host->renderer.init()) {
        show_error("This browser's WebGL cannot draw the game.");
        return false;
    }
    // Sounds and fonts are decoded by the browser in the background; pictures from the first frame on.
    forEachResource(".mp3", [&](const std::string& name, const std::string& bytes) { audio->decode(name, bytes); });
    forEachResource(".ttf", [](const std::string& name, const std::string& bytes) { CanvasText::loadFont(name, bytes); });
    host->undecoded = engine::listResources(".png");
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
    if (!engine::startApplication()) {
        show_error("The game did not start.");
        return;
    }
    host->input.install();
    host->access.install();
    host->canvas.watch([] { host->loop.redraw(); });
    host->canvas.watchContext(
        [] {
            host->contextLost = true;
            host->renderer.forgetContext();
        },
        [] { host->restoreContext(); });
    host->loop.start();
    host->started = true;
    decode_in_background();
}

// Decodes one more picture; once all are, draws each once out of sight (the
// renderer's warm-up, which clears the canvas), draws the frame shown again and
// returns 0.
EMSCRIPTEN_KEEPALIVE int web_decode_next() {
    using namespace web;
    if (host->contextLost) return 0;  // a restored context decodes them all
    if (host->undecoded.empty()) {
        host->renderer.preload();
        host->loop.redraw();
        return 0;
    }
    if (const engine::Texture* texture = engine::TextureCache::instance().get(host->undecoded.back())) {
        host->renderer.pictures().get(*texture);
    }
    host->undecoded.pop_back();
    return 1;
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
