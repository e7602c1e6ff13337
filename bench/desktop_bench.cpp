// The desktop host's costs, on the GLES2 renderer (on SDL's offscreen driver here:
// Mesa's llvmpipe, which fills pixels on the processor as a phone's GPU does on its own):
//   BM_Redraw        the animated scenes (the main menu's bubbles, the round end panel's
//                    turning frame) at 600 x 800 and 1080 x 1920, drawing only what
//                    changed against forced full redraws, second by second in one run:
//                    process CPU time a frame and their ratio;
//   BM_SceneChanges  the worst frame of a walk through three scene changes;
//   BM_Idle          the real play loop in an X11 window, left alone on a board before
//                    and after a round and on the menus: CPU time per second of wall
//                    time, and the frames presented meanwhile.
// (Start-up time and memory are start_bench's.)
// Frame costs count the CPU time of the whole process: llvmpipe's own threads do the
// drawing, and a main thread that waits on them costs nothing meanwhile.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <SDL.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/director.h"
#include "engine/draw_list.h"
#include "hosts/desktop/desktop.h"
#include "hosts/desktop/drawing.h"
#include "hosts/desktop/sdl_session.h"
#include "hosts/gles2/picture_decoder.h"
#include "hosts/headless/headless_host.h"

namespace {

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A hidden window of SDL's offscreen driver with its GLES2 context, and a game on it.
class Stage {
public:
    explicit Stage(engine::Size screen) : screen_(screen) {
        desktop::chooseOffscreenVideoDriver();
        std::string problem = SDL_GetError();
        if (sdl_.ok()) window_ = desktop::Window::open(screen, "bench", desktop::Window::Size::Exact, problem);
        if (window_) drawing_ = std::make_unique<desktop::Drawing>(*window_);
        if (!drawing_ || !drawing_->ok()) {
            std::fprintf(stderr, "nothing to draw on: %s\n", problem.c_str());
            std::exit(1);
        }
    }
    ~Stage() {
        host_.reset();
        drawing_.reset();
        window_.reset();
    }
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;

    // A new game on the stage's screen, at its main menu.
    headless::HeadlessHost& newGame() {
        host_.reset();  // the old game ends before the new one starts
        headless::Options options;
        options.screen = screen_;
        options.keepTrace = false;
        host_ = std::make_unique<headless::HeadlessHost>(std::move(options));
        // Every picture decoded before the first game's first frame, as the game does
        // (the host brings the asset reader).
        if (!preloaded_) drawing_->renderer().preload(gles2::PictureDecoder::workersForThisMachine());
        preloaded_ = true;
        host_->start();
        return *host_;
    }

    // One frame as the play loop makes it: update, collect, draw, present. A hidden
    // window's swap never waits for the driver, which would queue frame after frame
    // without bound: reading one pixel first waits until this frame is drawn, as a
    // display's vertical sync would.
    void frame() {
        auto& director = engine::Director::instance();
        host_->frame();
        director.collectFrame(list_);
        drawing_->draw(list_, *director.getOpenGLView());
        GLubyte pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        window_->present();
    }
    gles2::Renderer& renderer() { return drawing_->renderer(); }
    int bufferAge() const { return window_->bufferAge(); }

private:
    engine::Size screen_;
    desktop::SdlLibraries sdl_{SDL_INIT_VIDEO};
    std::unique_ptr<desktop::Window> window_;
    std::unique_ptr<desktop::Drawing> drawing_;
    std::unique_ptr<headless::HeadlessHost> host_;
    engine::DrawList list_;
    bool preloaded_ = false;
};

std::unique_ptr<Stage>& openStage() {
    static std::unique_ptr<Stage> stage;
    return stage;
}

Stage& stage(engine::Size screen) {
    static engine::Size opened;
    auto& open = openStage();
    if (!open || opened != screen) {
        open.reset();  // one SDL at a time
        open = std::make_unique<Stage>(screen);
        opened = screen;
    }
    return *open;
}

// A tap at a point of the game's 768 x 1024 layout, which stretches across any screen.
void tapLayout(headless::HeadlessHost& host, engine::Size screen, engine::Vec2 layout) {
    host.tap({layout.x * screen.width / 768, (1024 - layout.y) * screen.height / 1024});
}

// Where a scene is left to animate on its own.
enum class Scene { MainMenu, RoundEndPanel };

void bringTo(Scene scene, headless::HeadlessHost& host, engine::Size screen) {
    host.advance(3);  // the main menu's entrance
    if (scene == Scene::MainMenu) return;
    tapLayout(host, screen, {384, 300});  // two players: player one takes the bottom row
    host.advance(2);
    for (engine::Vec2 cell : {engine::Vec2{184, 312}, {184, 512}, {384, 312}, {384, 512}, {584, 312}}) {
        tapLayout(host, screen, cell);
        host.advance(0.3);
    }
    host.advance(8);  // the panel comes in, the celebration ends
}

// The scene left alone: a second drawing only what changed, a second redrawing the
// whole view through the kept picture, a second drawing it whole straight onto the
// output as without a kept picture; over and over in one run, so that the machine's
// mood falls on all three alike. Process CPU time a frame, and the worst real time.
void BM_Redraw(benchmark::State& state, Scene scene, engine::Size screen) {
    using gles2::Redraws;
    constexpr Redraws kModes[] = {Redraws::Changed, Redraws::Whole, Redraws::Direct};
    Stage& s = stage(screen);
    bringTo(scene, s.newGame(), screen);
    for (int i = 0; i < 60; ++i) s.frame();  // the target made and settled
    double cpu[3] = {0, 0, 0}, worst[3] = {0, 0, 0}, redrawnShare = 0;
    long frames = 0, partialFrames = 0, boxes = 0;
    for (auto _ : state) {
        for (int mode = 0; mode < 3; ++mode) {
            s.renderer().setRedraws(kModes[mode]);
            double start = processCpuSeconds();
            for (int i = 0; i < 60; ++i) {
                double wall = wallSeconds();
                s.frame();
                worst[mode] = std::max(worst[mode], wallSeconds() - wall);
                if (mode != 0) continue;
                const gles2::Redrawn& redrawn = s.renderer().lastRedrawn();
                partialFrames += redrawn.whole ? 0 : 1;
                boxes += redrawn.boxes;
                redrawnShare += static_cast<double>(redrawn.pixels) / static_cast<double>(screen.width * screen.height);
            }
            cpu[mode] += processCpuSeconds() - start;
        }
        frames += 60;
    }
    s.renderer().setRedraws(Redraws::Changed);
    auto perFrame = [&](int mode) { return cpu[mode] / static_cast<double>(frames) * 1000; };
    state.counters["changed_cpu_ms"] = perFrame(0);
    state.counters["whole_cpu_ms"] = perFrame(1);
    state.counters["direct_cpu_ms"] = perFrame(2);
    state.counters["cpu_ratio"] = cpu[0] / cpu[2];  // against drawing every frame whole straight onto the output
    state.counters["cpu_ratio_whole"] = cpu[0] / cpu[1];
    state.counters["changed_worst_ms"] = worst[0] * 1000;
    state.counters["direct_worst_ms"] = worst[2] * 1000;
    state.counters["partial_frames_share"] = static_cast<double>(partialFrames) / static_cast<double>(frames);
    state.counters["redrawn_pixels_share"] = redrawnShare / static_cast<double>(frames);
    state.counters["boxes_per_frame"] = static_cast<double>(boxes) / static_cast<double>(frames);
    state.counters["buffer_age"] = s.bufferAge();
}
const engine::Size kDesktop{600, 800}, kPhone{1080, 1920};
BENCHMARK_CAPTURE(BM_Redraw, main_menu_600x800, Scene::MainMenu, kDesktop)->Iterations(6)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Redraw, main_menu_1080x1920, Scene::MainMenu, kPhone)->Iterations(6)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Redraw, round_end_panel_600x800, Scene::RoundEndPanel, kDesktop)->Iterations(6)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Redraw, round_end_panel_1080x1920, Scene::RoundEndPanel, kPhone)->Iterations(6)->Unit(benchmark::kSecond);

// Main menu -> level choice -> level 1 board -> level choice, each step waiting for
// its fade to end: the worst frame (update and draw) while a fade runs, the frame that
// ends it (and destroys the old scene) included, and the mean; at a phone's 1080 x 1920.
// The stage's pictures were decoded before its first frame, as the game does.
void BM_SceneChanges(benchmark::State& state) {
    Stage& s = stage(kPhone);
    double worst = 0, fadeSeconds = 0;
    long fadeFrames = 0;
    for (auto _ : state) {
        headless::HeadlessHost& host = s.newGame();
        auto& director = engine::Director::instance();
        // The action (a tap, a key) runs in the first frame's time, as the play loop
        // hands input over just before a frame.
        auto step = [&](auto action, double seconds) {
            for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
                double start = wallSeconds();
                if (i == 0) action();
                bool fading = director.isTransitioning();  // this frame may end the fade
                s.frame();
                double took = wallSeconds() - start;
                if (!fading && !director.isTransitioning()) continue;
                worst = std::max(worst, took);
                fadeSeconds += took;
                ++fadeFrames;
            }
        };
        step([] {}, 3.0);
        step([&] { tapLayout(host, kPhone, {384, 500}); }, 2.0);  // one player
        step([&] { tapLayout(host, kPhone, {384, 550}); }, 2.0);  // level 1
        step([&] { host.key(engine::KeyCode::Back); }, 2.0);
    }
    state.counters["worst_fade_frame_ms"] = worst * 1000;
    state.counters["mean_fade_frame_ms"] = fadeFrames ? fadeSeconds / static_cast<double>(fadeFrames) * 1000 : 0;
    state.counters["fits_60Hz"] = worst <= 1.0 / 60 ? 1 : 0;
}
BENCHMARK(BM_SceneChanges)->Iterations(3)->Unit(benchmark::kMillisecond);

// The idle benchmarks' window: 540 x 960 (fixed height: 576 x 1024 of the design
// show, from x = 96).
const engine::Size kIdleScreen{540, 960};

// A finger tap at a design point of that window, in its normalised coordinates.
void tapFinger(float designX, float designY) {
    for (Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        SDL_Event event{};
        event.tfinger.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = 1;
        event.tfinger.x = (designX - 96) / 576;
        event.tfinger.y = (1024 - designY) / 1024;
        SDL_PushEvent(&event);
    }
}

// What a player does before leaving the game alone: taps at design points, each
// followed by a wait in seconds.
struct Tap {
    float x, y, waitAfter;
};
const std::vector<Tap> kToLevelOneBoard{{384, 500, 2.0f}, {384, 550, 3.0f}};
// Two players: player one takes the bottom row, the panel comes and is sent away,
// the celebration ends.
const std::vector<Tap> kAfterARound{{384, 300, 2.0f}, {184, 312, 0.3f}, {184, 512, 0.3f}, {384, 312, 0.3f},
                                    {384, 512, 0.3f}, {584, 312, 2.5f}, {384, 212, 5.0f}};
const std::vector<Tap> kMainMenu{};
const std::vector<Tap> kToLevelChoice{{384, 500, 3.0f}};

// The real play loop in a window of the X11 driver (on Xvfb here), music on (SDL's
// dummy sound driver mixes it as a device would): a player goes somewhere, then leaves
// the game alone for five seconds, measured. The menus' bubbles float for ever, so
// they go on drawing.
void BM_Idle(benchmark::State& state, const std::vector<Tap>& taps) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs an X display: run under xvfb-run -a");
        for (auto _ : state) {
        }
        return;
    }
    openStage().reset();  // one game, and one SDL, at a time
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string store = "/tmp/noughts-bench-" + std::to_string(getpid()) + ".txt";
    for (auto _ : state) {
        std::remove(store.c_str());
        std::atomic<int> presented{0};
        double cpu = 0, wall = 0;
        int presentedIdle = 0;
        std::thread player([&] {
            auto sleep = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
            sleep(4.0);  // the main menu's entrance
            for (const Tap& tap : taps) {
                tapFinger(tap.x, tap.y);
                sleep(tap.waitAfter);
            }
            int before = presented;
            double cpu0 = processCpuSeconds();
            auto wall0 = std::chrono::steady_clock::now();
            sleep(5.0);
            cpu = processCpuSeconds() - cpu0;
            wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
            presentedIdle = presented - before;
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        });
        desktop::PlayOptions options;
        options.screen = kIdleScreen;
        options.storeFile = store;
        options.afterPresent = [&] { ++presented; };
        desktop::play(options);
        player.join();
        state.counters["idle_cpu_percent"] = cpu / wall * 100;
        state.counters["frames_presented_idle"] = presentedIdle;
    }
    std::remove(store.c_str());
}
BENCHMARK_CAPTURE(BM_Idle, board_before_a_round, kToLevelOneBoard)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Idle, board_after_a_round, kAfterARound)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Idle, main_menu, kMainMenu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Idle, level_choice, kToLevelChoice)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    openStage().reset();  // while SDL and the graphics driver are still loaded
    benchmark::Shutdown();
    return 0;
}
