// The browser host: the game in a web page, on WebAssembly, WebGL 1, Web Audio and
// localStorage. See hosts/web/README.md for what it supports and what it lacks.
//
// The start is cut into short pieces of work, one a task (later()), so that the page
// is never held for long: main() installs the platform (the console log, the packed
// resources, the store in localStorage, Web Audio) and starts loading the fonts; the
// next tasks make the WebGL context and the renderer's program; once the fonts are
// there the page calls web_start(), which starts the game. The pictures of its first
// frame are decoded one a task, then the frame loop starts with that frame. After it
// come the sounds (decoded by the browser in the background) and, one a task again,
// every other picture.
// The test entry points (web_pause, web_step, web_resume) are reached through
// window.noughts.
#include <GLES2/gl2.h>
#include <emscripten.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/application.h"
#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/resources.h"
#include "engine/store.h"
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
#include "hosts/web/page_notice.h"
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

// Calls web_start() once every font is loaded.
EM_JS(void, start_when_fonts_ready, (), {
    Promise.all(Module.assetLoads || []).then(() => Module["_web_start"]());
});

// Asks for one call of web_run_task() in a task of its own: after `pauseMs`, or with
// none as soon as the page is free (a message: no timer's delay).
EM_JS(void, post_task, (int pauseMs), {
    if (!Module.taskChannel) {
        Module.taskChannel = new MessageChannel();
        Module.taskChannel.port1.onmessage = () => Module["_web_run_task"]();
    }
    if (pauseMs > 0) setTimeout(() => Module["_web_run_task"](), pauseMs);
    else Module.taskChannel.port2.postMessage(0);
});

// The pieces of work waiting for a task, oldest first, and the pause before each.
struct Tasks {
    std::deque<std::function<void()>> waiting;
    int pauseMs = 0;
};
Tasks& tasks() {
    static Tasks all;
    return all;
}

void later(std::function<void()> work) {
    tasks().waiting.push_back(std::move(work));
    if (tasks().waiting.size() == 1) post_task(tasks().pauseMs);
}

// Once the game shows, the work left is paced: the GPU (or the processor drawing
// WebGL, where there is none) gets to each picture upload before the next, and the
// page's own frames, which wait for it, are not held up by a pile of them.
constexpr int kPaceAfterFirstFrameMs = 30;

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

    WebAudio* audio = nullptr;  // made when the platform is installed
    bool started = false;  // the frame loop runs (the page shows the game): the test entry points do nothing before
    bool contextLost = false;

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

// The audio player is made here and kept, to decode the sounds after the first frame.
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
    platform.quitRequested = leavePage;
    return platform;
}

// The game's pictures, each once, in the order a draw list shows them.
std::vector<const engine::Texture*> picturesOf(const engine::DrawList& list) {
    std::vector<const engine::Texture*> pictures;
    std::unordered_set<const engine::Texture*> seen;
    for (const engine::DrawItem& item : list.items()) {
        if (item.kind == engine::DrawItem::Kind::Image && item.texture && seen.insert(item.texture).second) {
            pictures.push_back(item.texture);
        }
    }
    return pictures;
}

// Decodes a picture and hands it to the GL context, unless the context is lost (a
// restored one decodes them all).
void decodePicture(const engine::Texture* texture) {
    if (!host->contextLost) host->renderer.pictures().get(*texture);
}

// What the first frame does not need: the other pictures of the running scene (those
// it has made textures of: its animation shows them soon), then every other picture.
// No warm-up draw follows: each picture is uploaded in a task of its own already, and
// drawing them all at once would hold the page's next frame while the GPU does it.
void afterFirstFrame() {
    std::unordered_set<std::string> scenes;
    for (const engine::Texture* texture : engine::TextureCache::instance().all()) {
        scenes.insert(texture->file);
        later([texture] { decodePicture(texture); });
    }
    for (const std::string& name : engine::listResources(".png")) {
        if (scenes.count(name)) continue;
        later([name] {
            if (const engine::Texture* texture = engine::TextureCache::instance().get(name)) decodePicture(texture);
        });
    }
}

void decodeSounds() {
    for (const std::string& name : engine::listResources(".mp3")) {
        std::string bytes;
        if (host->audio && engine::readResource(name, bytes)) host->audio->decode(name, bytes);
    }
}

// Draws the first frame; the loop stands still until the page shows it (web_shown),
// so that the frames after it do not pile more work on the GPU meanwhile, and the
// scene's animation begins when the player sees it.
void startFrameLoop() {
    host->loop.start();
    host->loop.pause();
    later(decodeSounds);
    tasks().pauseMs = kPaceAfterFirstFrameMs;
    later(afterFirstFrame);
}

// Starts the game; its first frame is drawn once the pictures it shows are decoded.
void startGame() {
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
    engine::DrawList first;
    engine::Director::instance().collectFrame(first);
    for (const engine::Texture* texture : picturesOf(first)) later([texture] { decodePicture(texture); });
    later(startFrameLoop);
}

void makeProgram() {
    if (host->renderer.init()) {
        start_when_fonts_ready();
    } else {
        show_error("This browser's WebGL cannot draw the game.");
    }
}

void makeContext() {
    if (host->canvas.createContext(engine::GLView::glContextAttrs())) {
        later(makeProgram);
    } else {
        show_error("This browser cannot show the game: WebGL is not available. "
                   "Try another browser, or turn on hardware acceleration.");
    }
}

void prepare() {
    recordConsoleForTests();
    host = new Host;  // lives as long as the page
    host->canvas.fit();
    engine::installPlatform(platform(host->audio, host->canvas.pixels()));
    engine::store().setNoticeListener(showPageNotice);
    engine::prepareApplication();
    // The browser loads the fonts while the context and the program are made.
    forEachResource(".ttf", [](const std::string& name, const std::string& bytes) { CanvasText::loadFont(name, bytes); });
    later(makeContext);
}

}  // namespace
}  // namespace web

int main() {
    web::prepare();
    return 0;
}

extern "C" {

// Runs the oldest piece of work waiting for a task.
EMSCRIPTEN_KEEPALIVE void web_run_task() {
    auto& tasks = web::tasks();
    if (tasks.waiting.empty()) return;
    auto work = std::move(tasks.waiting.front());
    tasks.waiting.pop_front();
    if (!tasks.waiting.empty()) web::post_task(tasks.pauseMs);
    work();
    // The GPU starts on what the work asked of it now, not when the page next composites.
    if (web::host->canvas.hasContext() && !web::host->contextLost) glFlush();
}

// Called by the page once the fonts are loaded: the game starts in a task of its own.
EMSCRIPTEN_KEEPALIVE void web_start() { web::later(web::startGame); }

// Called by the page once it shows the first frame: the frame loop runs from now on.
EMSCRIPTEN_KEEPALIVE void web_shown() {
    web::host->started = true;
    web::host->loop.resume();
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
// Something outside the game may change what it shows (another tab wrote the store).
EMSCRIPTEN_KEEPALIVE void web_wake() {
    if (web::host && web::host->started) web::host->loop.wake();
}

}  // extern "C"
