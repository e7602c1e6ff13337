// The browser host: the game in a web page, on WebAssembly, WebGL 1, Web Audio and
// IndexedDB. See hosts/web/README.md for what it supports and what it lacks.
//
// The start is cut into short pieces of work, one a task (later()), so that the page
// is never held for long: main() reads the stored counters, then makes the host
// session, which installs the platform (the console log, the packed resources and the
// streamed ones, the store in IndexedDB, Web Audio), and starts loading the fonts; the
// next tasks make the WebGL context, the renderer's program and the one that makes
// smaller copies; once the fonts are there the page calls web_start(), which starts the
// game and the session's frame loop. The pictures of its
// first scene are fetched first, each made a texture in a task of its own once there,
// then the frame loop starts with its first frame. After it the page fetches the
// sounds and every other picture and makes each picture a texture as it comes, one a
// task again; a frame that shows a picture still on its way waits for it.
// The test entry points (web_pause, web_step, web_resume) are reached through
// window.noughts.
#include <GLES2/gl2.h>
#include <emscripten.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/director.h"
#include "engine/draw_list.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/store.h"
#include "engine/texture.h"
#include "hosts/common/density.h"
#include "hosts/common/host_session.h"
#include "hosts/common/view_fit.h"
#include "hosts/gles2/renderer.h"
#include "hosts/posix/system_random.h"
#include "hosts/web/canvas.h"
#include "hosts/web/canvas_text.h"
#include "hosts/web/console_log.h"
#include "hosts/web/frame_loop.h"
#include "hosts/web/input.h"
#include "hosts/web/indexed_store.h"
#include "hosts/web/page_notice.h"
#include "hosts/web/page_access.h"
#include "hosts/web/resource_stream.h"
#include "hosts/web/web_audio.h"

namespace web {
namespace {

constexpr const char* kResources = "/resources";  // where the packed resources are mounted, and the sounds go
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

void onArrived();
std::vector<const engine::Texture*> picturesOf(const engine::DrawList& list);

struct Host {
    ResourceStream stream{onArrived};
    Canvas canvas;
    CanvasText text;
    gles2::Renderer renderer{text, kBackground};
    FrameLoop loop{[this](const engine::DrawList& list) { return draw(list); }};
    Input input{canvas,
                {.toView = [this](engine::Vec2 pixels) { return toView(pixels); }, .focusMoved = [this] { mirror(false); }}};
    PageAccess access{input};
    std::optional<common::HostSession> session;  // from the platform's install on

    WebAudio* audio = nullptr;  // made when the platform is installed
    bool started = false;  // the frame loop runs (the page shows the game): the test entry points do nothing before
    std::vector<const engine::Texture*> firstPictures;  // those the first frame shows
    bool awaitingFirstFrame = false;  // its pictures are on their way
    std::vector<const engine::Texture*> toUpload;  // streamed after the first frame, not made textures yet
    std::vector<std::string> awaited;  // the pictures a held frame waits for
    std::unordered_set<std::string> soundsHanded;  // to the audio player

    bool contextLost() const { return session && session->contextIsLost(); }
    // A frame with a picture still on its way is not drawn: it waits, the picture first in line.
    bool draw(const engine::DrawList& list) {
        awaited.clear();
        for (const engine::Texture* texture : picturesOf(list)) {
            if (stream.state(texture->loadedFile()) == ResourceStream::State::Waiting) awaited.push_back(texture->loadedFile());
        }
        if (!awaited.empty()) {
            stream.want(awaited, true);
            return false;
        }
        renderer.draw(list, *engine::Director::instance().getOpenGLView(), canvas.pixels(), Canvas::kBufferAge);
        return true;
    }
    // The session's frame loop on this page: its frames on the canvas, the page's
    // elements mirrored after each (the page shows its own focus ring), and a restored
    // context made again (the program and the buffers, then the pictures, streamed).
    common::HostFrames frames() {
        common::HostFrames frames = loop.frames(*session);
        frames.afterCollect = [this](engine::DrawList&) { mirror(true); };
        frames.drawFocusRing = false;
        frames.forgetContext = [this] { renderer.forgetContext(); };
        frames.remakeContext = [this] { return renderer.init(); };
        frames.reloadPictures = [this] {
            stream.forgetTextures();
            streamPictures();
        };
        return frames;
    }
    void streamPictures();
    // A canvas resized across a density takes its pictures at the new one: the frames
    // wait for those they show, the rest stream in after.
    void followDensity() {
        const engine::GLView* view = engine::Director::instance().getOpenGLView();
        if (!view || contextLost()) return;
        const int density = common::pictureDensityShown(view->frameSize(), canvas.pixels());
        if (density == engine::TextureCache::instance().density()) return;
        renderer.usePictureDensity(density);
        streamPictures();
    }
    // The scene's access list to the page, placed where the canvas shows each element;
    // collected: the keys' focus has the list of the frame just collected.
    void mirror(bool collected) {
        const engine::GLView* view = engine::Director::instance().getOpenGLView();
        if (!view) return;
        if (!collected) session->followScene();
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
common::HostParts partsFor(WebAudio*& audio, engine::Size screen) {
    common::HostParts parts;
    parts.log = logToConsole;
    parts.random = posix::systemRandom;
    parts.assets = host->stream.assets(kResources);
    parts.openMedium = openIndexedStore;
    parts.openAudio = [&audio] {
        auto player = std::make_unique<WebAudio>(kAnalyser);
        audio = player.get();
        return player;
    };
    parts.screen = screen;
    parts.quitRequested = leavePage;
    return parts;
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

// Makes a picture a texture, unless the context is lost (a restored one makes them all).
void decodePicture(const engine::Texture* texture) {
    if (!host->contextLost()) host->renderer.pictures().get(*texture);
}

// The files their pictures come from, at the density they are drawn at.
std::vector<std::string> filesOf(const std::vector<const engine::Texture*>& textures) {
    std::vector<std::string> files;
    for (const engine::Texture* texture : textures) files.push_back(texture->loadedFile());
    return files;
}

// What the first frame does not need: the pictures of the other scenes, each made a
// texture in a task of its own as it comes (the running scene's first, should it have
// made more since). No warm-up draw follows: drawing
// them all at once would hold the page's next frame while the GPU does it.
void Host::streamPictures() {
    toUpload = engine::TextureCache::instance().all();
    const std::vector<std::string> sceneFiles = filesOf(toUpload);
    const std::unordered_set<std::string> scene(sceneFiles.begin(), sceneFiles.end());
    for (const std::string& name : engine::listResources(".png")) {
        if (engine::densityOf(name).second != 1) continue;  // the game's names, NAME.png
        const engine::Texture* texture = engine::TextureCache::instance().get(name);
        if (!scene.count(texture->loadedFile())) toUpload.push_back(texture);
    }
    stream.want(filesOf(toUpload));
    stream.wantedAll(engine::TextureCache::instance().density());
}

void handSounds() {
    for (const std::string& name : host->stream.sounds()) {
        std::string bytes;
        if (host->stream.state(name) != ResourceStream::State::Arrived || !host->soundsHanded.insert(name).second) continue;
        if (host->audio && engine::readResource(name, bytes)) host->audio->decode(name, bytes);
    }
}

bool onTheirWay(const std::vector<std::string>& files) {
    for (const std::string& file : files) {
        if (host->stream.state(file) == ResourceStream::State::Waiting) return true;
    }
    return false;
}

void startFrameLoop();

// Once the first frame's pictures are there: each is made a texture in a task of its
// own, then the frame loop starts.
void startFirstFrame() {
    host->awaitingFirstFrame = false;
    for (const engine::Texture* texture : host->firstPictures) later([texture] { decodePicture(texture); });
    later(startFrameLoop);
}

// A streamed file came: a sound goes to the audio player, a picture the first frame
// waits for may let it start, one a held frame waits for may let it go on, any other
// is made a texture in a task of its own.
void onArrived() {
    if (!host) return;
    handSounds();
    if (host->awaitingFirstFrame) {
        if (!onTheirWay(filesOf(host->firstPictures))) startFirstFrame();
        return;
    }
    if (host->loop.held() && !onTheirWay(host->awaited)) host->loop.release();
    auto& waiting = host->toUpload;
    for (auto texture = waiting.begin(); texture != waiting.end();) {
        if (host->stream.state((*texture)->loadedFile()) == ResourceStream::State::Waiting) {
            ++texture;
            continue;
        }
        later([picture = *texture] { decodePicture(picture); });
        texture = waiting.erase(texture);
    }
}

// Draws the first frame; the loop stands still until the page shows it (web_shown),
// so that the frames after it do not pile more work on the GPU meanwhile, and the
// scene's animation begins when the player sees it.
void startFrameLoop() {
    host->loop.start();
    host->loop.pause();
    host->stream.want(host->stream.sounds());
    tasks().pauseMs = kPaceAfterFirstFrameMs;
    later([] { host->streamPictures(); });
}

// Starts the game; its first frame is drawn once the scene's pictures are there.
void startGame() {
    if (!host->session->start(host->frames())) {
        show_error("The game did not start.");
        return;
    }
    host->input.install(host->session->input());
    host->access.install();
    host->canvas.watch([] {
        host->followDensity();
        host->loop.redraw();
    });
    host->canvas.watchContext([] { host->session->contextLost(); }, [] { host->session->contextRestored(); });
    // The first frame waits for the first scene's pictures (those it draws first), not
    // only those of that frame: the scene's entrance shows the rest at once.
    engine::DrawList first;
    engine::Director::instance().collectFrame(first);
    host->firstPictures = picturesOf(first);
    for (const engine::Texture* texture : engine::TextureCache::instance().all()) {
        if (std::find(host->firstPictures.begin(), host->firstPictures.end(), texture) == host->firstPictures.end()) {
            host->firstPictures.push_back(texture);
        }
    }
    host->awaitingFirstFrame = true;
    host->stream.want(filesOf(host->firstPictures), true);
    onArrived();
}

void makeProgram() {
    if (host->renderer.init()) {
        later([] { host->renderer.prepareGpuCopies(); });  // while the fonts load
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

#ifdef NOUGHTS_WEB_TEST
// For the page's tests, window.noughts.pictureTextures(): every picture made a texture,
// by the file it came from, as {texture, width, height, smaller} (WebGL textures, its
// smaller copies' from the largest, none when it has none yet).
EM_JS(void, install_picture_textures, (), {
    window.noughts.pictureTextures = () => {
        Module.pictureTextures = {};
        Module["_web_test_picture_textures"]();
        return Module.pictureTextures;
    };
});
EM_JS(void, picture_textures_add, (const char* file, int texture, int width, int height, const GLuint* smaller, int count), {
    const copies = Array.from(HEAPU32.subarray(smaller >> 2, (smaller >> 2) + count)).filter((name) => name !== 0);
    Module.pictureTextures[UTF8ToString(file)] = {texture: GL.textures[texture], width, height,
                                                  smaller: copies.map((name) => GL.textures[name])};
});
#endif

void prepare() {
    recordConsoleForTests();
#ifdef NOUGHTS_WEB_TEST
    install_picture_textures();
#endif
    host = new Host;  // lives as long as the page
    host->renderer.pictures().setSource([](const std::string& file) { return host->stream.picture(file); });
    host->canvas.fit();
    // The pictures at the canvas's density, before the game's first texture.
    engine::TextureCache::instance().setDensity(common::pictureDensity(host->canvas.pixels()));
    host->session.emplace(partsFor(host->audio, host->canvas.pixels()));
    engine::store().setNoticeListener(showPageNotice);
    host->session->prepare();
    // The browser loads the fonts while the context and the program are made.
    forEachResource(".ttf", [](const std::string& name, const std::string& bytes) { CanvasText::loadFont(name, bytes); });
    later(makeContext);
}

}  // namespace
}  // namespace web

int main() {
    web::loadIndexedStore(web::prepare);  // the game starts from the stored counters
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
    if (web::host->canvas.hasContext() && !web::host->contextLost()) glFlush();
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
// Before the game shows, no step runs (the page still hears that they are done).
EMSCRIPTEN_KEEPALIVE void web_step(int frames) {
    if (web::host) web::host->loop.step(web::host->started ? frames : 0);
}
EMSCRIPTEN_KEEPALIVE void web_resume() {
    if (web::host && web::host->started) web::host->loop.resume();
}
#ifdef NOUGHTS_WEB_TEST
EMSCRIPTEN_KEEPALIVE void web_test_picture_textures() {
    for (const engine::Texture* texture : engine::TextureCache::instance().all()) {
        if (!texture->hostData) continue;  // no picture made of it yet
        gles2::Pictures::Picture picture = web::host->renderer.pictures().get(*texture);
        if (!picture.texture) continue;
        web::picture_textures_add(texture->loadedFile().c_str(), static_cast<int>(picture.texture), picture.width,
                                  picture.height, picture.smaller.data(), static_cast<int>(picture.smaller.size()));
    }
}
#endif

// Something outside the game may change what it shows (another tab wrote the store).
EMSCRIPTEN_KEEPALIVE void web_wake() {
    if (web::host && web::host->started) web::host->session->wake();
}

}  // extern "C"
