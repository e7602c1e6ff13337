// The desktop host's costs, side by side in one run:
//   BM_BusiestFrame     update and draw of the busiest moment of a board (1080 x 1920:
//                       the round end panel coming in, the celebration running, ten
//                       finished celebrations in the scene), on SDL's software renderer
//                       and on OpenGL, second by second against two floors: a plain SDL
//                       program drawing the same quads, and one drawing them from one atlas;
//   BM_SceneChanges     the worst frame of a walk through three scene changes;
//   BM_Idle             the real play loop in an X11 window, left alone on a board before
//                       and after a round and on the menus: CPU time per second of wall
//                       time, and the frames presented meanwhile.
// (Start-up time and memory are start_bench's.)
// Frame costs, and their ratios to the floors, count the CPU time of the whole process:
// where OpenGL is Mesa's software rasteriser, its own threads do the drawing, and a
// main thread that waits on them costs nothing meanwhile.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/director.h"
#include "engine/draw_list.h"
#include "hosts/desktop/desktop.h"
#include "hosts/desktop/frame_renderer.h"
#include "hosts/desktop/sdl_session.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/replay.h"

namespace {

constexpr int kWindowFrames = 60;  // the busiest second, from the script's end

headless::Script readScript(const std::string& path) {
    std::string error;
    auto script = headless::readScriptFile(path, error);
    if (!script) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return *script;
}

headless::Options onScreen(engine::Size screen) {
    headless::Options options;
    options.screen = screen;
    return options;
}

// What draws: SDL's software renderer on a picture in memory (the screenshot path, and
// a machine without graphics acceleration), or OpenGL on a hidden window of SDL's
// offscreen driver (what a window gets where GL is available; here Mesa's).
enum class Output { Software, OpenGL };

class Surface {
public:
    Surface(Output output, engine::Size pixels) : sdl_(output == Output::OpenGL ? SDL_INIT_VIDEO : 0) {
        if (output == Output::Software) {
            canvas_ = desktop::Canvas::create(pixels);
            renderer_ = canvas_ ? canvas_->renderer() : nullptr;
        } else {
            window_ = SDL_CreateWindow("bench", 0, 0, static_cast<int>(pixels.width), static_cast<int>(pixels.height),
                                       SDL_WINDOW_HIDDEN);
            renderer_ = window_ ? SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        }
        if (!sdl_.ok() || !renderer_) {
            std::fprintf(stderr, "nothing to draw on: %s\n", SDL_GetError());
            std::exit(1);
        }
    }
    ~Surface() {
        if (window_) {
            SDL_DestroyRenderer(renderer_);
            SDL_DestroyWindow(window_);
        }
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // Ends a frame as the play loop does (a window's picture goes to the screen). A
    // hidden window's swap never waits for the driver, which would queue frame after
    // frame without bound: reading one pixel first waits until this frame is drawn,
    // as a display's vertical sync would.
    void present() const {
        if (!window_) return;
        Uint32 pixel = 0;
        SDL_Rect corner{0, 0, 1, 1};
        SDL_RenderReadPixels(renderer_, &corner, SDL_PIXELFORMAT_ARGB8888, &pixel, sizeof pixel);
        SDL_RenderPresent(renderer_);
    }

private:
    desktop::SdlLibraries sdl_;
    std::unique_ptr<desktop::Canvas> canvas_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// A surface with every picture decoded, and the game brought to the busiest moment by
// the script, as often as a benchmark asks.
class Stage {
public:
    explicit Stage(Output output)
        : script_(readScript(NOUGHTS_BENCH_DIR "/busy_board.script")),
          surface_(output, script_.screen),
          renderer_(surface_.renderer()) {
        renderer_.preload();
    }

    // A new game on the script's screen, at its main menu.
    headless::HeadlessHost& newGame() {
        host_.reset();  // the old game ends before the new one starts
        host_ = std::make_unique<headless::HeadlessHost>(onScreen(script_.screen));
        host_->start();
        return *host_;
    }
    void toBusiestMoment() {
        headless::runScript(script_, newGame());
        framesSinceBusiest_ = 0;
    }
    bool pastBusiestSecond() const { return framesSinceBusiest_ >= kWindowFrames; }

    // One frame as the play loop makes it: update, collect, draw, present.
    void frame() {
        auto& director = engine::Director::instance();
        host_->frame();
        director.collectFrame(list_);
        renderer_.draw(list_, *director.getOpenGLView());
        surface_.present();
        ++framesSinceBusiest_;
    }

    desktop::FrameRenderer& renderer() { return renderer_; }
    SDL_Renderer* sdl() { return surface_.renderer(); }
    const Surface& surface() const { return surface_; }

private:
    headless::Script script_;
    Surface surface_;
    desktop::FrameRenderer renderer_;
    std::unique_ptr<headless::HeadlessHost> host_;
    engine::DrawList list_;
    int framesSinceBusiest_ = 0;
};

std::map<Output, std::unique_ptr<Stage>>& stages() {
    static std::map<Output, std::unique_ptr<Stage>> open;
    return open;
}

Stage& stage(Output output) {
    if (output == Output::OpenGL) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto& open = stages()[output];
    if (!open) open = std::make_unique<Stage>(output);
    return *open;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The SDL calls of one frame, as the renderer made them.
struct RecordedBatch {
    SDL_Texture* texture;
    SDL_BlendMode blend;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};
struct RecordedFrame {
    SDL_Rect clip;
    std::vector<RecordedBatch> batches;
};

void drawPlainly(const Surface& surface, const RecordedFrame& frame) {
    SDL_Renderer* renderer = surface.renderer();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
    SDL_RenderSetClipRect(renderer, &frame.clip);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const RecordedBatch& batch : frame.batches) {
        if (batch.texture) SDL_SetTextureBlendMode(batch.texture, batch.blend);
        SDL_RenderGeometry(renderer, batch.texture, batch.vertices.data(), static_cast<int>(batch.vertices.size()),
                           batch.indices.data(), static_cast<int>(batch.indices.size()));
    }
    surface.present();
}

// The same frames drawn with the least work: every picture of them packed into one
// atlas, so that neighbouring quads of one blend mode are one call whatever their
// picture. (The renderer's frames already leave out what cannot be seen or is
// covered, and copy opaque pictures without blending.)
class AtlasFloor {
public:
    AtlasFloor(SDL_Renderer* renderer, const std::vector<RecordedFrame>& frames) : renderer_(renderer) {
        pack(frames);
        for (const RecordedFrame& frame : frames) frames_.push_back(remap(frame));
    }
    ~AtlasFloor() {
        if (atlas_) SDL_DestroyTexture(atlas_);
    }
    AtlasFloor(const AtlasFloor&) = delete;
    AtlasFloor& operator=(const AtlasFloor&) = delete;
    const std::vector<RecordedFrame>& frames() const { return frames_; }

private:
    struct Place {
        int x, y, w, h;
    };
    static constexpr int kWidth = 2048, kGap = 2;

    // Shelves, tallest pictures first; then each picture copied into its place.
    void pack(const std::vector<RecordedFrame>& frames) {
        std::vector<std::pair<SDL_Texture*, Place>> pictures;
        for (const RecordedFrame& frame : frames) {
            for (const RecordedBatch& batch : frame.batches) {
                if (!batch.texture || places_.count(batch.texture)) continue;
                Place place{};
                SDL_QueryTexture(batch.texture, nullptr, nullptr, &place.w, &place.h);
                places_[batch.texture] = place;
                pictures.push_back({batch.texture, place});
            }
        }
        std::sort(pictures.begin(), pictures.end(), [](auto& a, auto& b) { return a.second.h > b.second.h; });
        int x = 0, y = 0, shelf = 0;
        for (auto& [texture, place] : pictures) {
            if (x + place.w > kWidth) {
                x = 0;
                y += shelf + kGap;
                shelf = 0;
            }
            place.x = x;
            place.y = y;
            places_[texture] = place;
            x += place.w + kGap;
            shelf = std::max(shelf, place.h);
        }
        height_ = y + shelf;
        atlas_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, height_);
        if (!atlas_) {
            std::fprintf(stderr, "no atlas of %d x %d: %s\n", kWidth, height_, SDL_GetError());
            std::exit(1);
        }
        SDL_SetTextureScaleMode(atlas_, SDL_ScaleModeLinear);
        SDL_SetRenderTarget(renderer_, atlas_);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        for (auto& [texture, place] : places_) {
            SDL_BlendMode was;
            SDL_GetTextureBlendMode(texture, &was);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            SDL_Rect to{place.x, place.y, place.w, place.h};
            SDL_RenderCopy(renderer_, texture, nullptr, &to);
            SDL_SetTextureBlendMode(texture, was);
        }
        // Read back into a plain texture: SDL's software renderer cannot draw geometry
        // from a render target.
        SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, kWidth, height_, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels->pixels, pixels->pitch);
        SDL_SetRenderTarget(renderer_, nullptr);
        SDL_DestroyTexture(atlas_);
        atlas_ = SDL_CreateTextureFromSurface(renderer_, pixels);
        SDL_FreeSurface(pixels);
        SDL_SetTextureScaleMode(atlas_, SDL_ScaleModeLinear);
    }

    RecordedFrame remap(const RecordedFrame& frame) const {
        RecordedFrame lean{frame.clip, {}};
        for (const RecordedBatch& batch : frame.batches) {
            SDL_Texture* texture = batch.texture ? atlas_ : nullptr;
            if (lean.batches.empty() || lean.batches.back().texture != texture || lean.batches.back().blend != batch.blend) {
                lean.batches.push_back({texture, batch.blend, {}, {}});
            }
            RecordedBatch& into = lean.batches.back();
            int first = static_cast<int>(into.vertices.size());
            for (SDL_Vertex v : batch.vertices) {
                if (batch.texture) {
                    const Place& p = places_.at(batch.texture);
                    v.tex_coord = {(static_cast<float>(p.x) + v.tex_coord.x * static_cast<float>(p.w)) / kWidth,
                                   (static_cast<float>(p.y) + v.tex_coord.y * static_cast<float>(p.h)) / static_cast<float>(height_)};
                }
                into.vertices.push_back(v);
            }
            for (int index : batch.indices) into.indices.push_back(first + index);
        }
        return lean;
    }

    SDL_Renderer* renderer_;
    SDL_Texture* atlas_ = nullptr;
    int height_ = 0;
    std::map<SDL_Texture*, Place> places_;
    std::vector<RecordedFrame> frames_;
};

// The busiest second, over and over: the game's frames (update, collect, draw,
// present), then at once the same SDL calls from a plain SDL program (the floor for
// this renderer), then the same picture with the least work (one atlas). Each pass
// starts a new game, so every pass draws the same quads; game and floors alternate
// second by second, so that the machine's mood falls on all three alike. Process CPU
// time; the worst real time of a game frame says whether each fits in 1/60 s.
void BM_BusiestFrame(benchmark::State& state, Output output) {
    Stage& s = stage(output);
    std::vector<RecordedFrame> frames;
    s.renderer().setBatchObserver([&](const desktop::FrameRenderer::Batch& batch) {
        frames.back().batches.push_back({batch.texture, batch.blend, batch.vertices, batch.indices});
    });
    double game = 0, floor = 0, lean = 0, worst = 0;
    long passes = 0;
    for (auto _ : state) {
        frames.clear();
        s.toBusiestMoment();
        double start = processCpuSeconds();
        while (!s.pastBusiestSecond()) {
            frames.emplace_back();
            auto wall = std::chrono::steady_clock::now();
            s.frame();
            worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count());
            SDL_RenderGetClipRect(s.sdl(), &frames.back().clip);
        }
        game += processCpuSeconds() - start;
        start = processCpuSeconds();
        for (const RecordedFrame& frame : frames) drawPlainly(s.surface(), frame);
        floor += processCpuSeconds() - start;
        state.PauseTiming();
        AtlasFloor atlas(s.sdl(), frames);
        state.ResumeTiming();
        start = processCpuSeconds();
        for (const RecordedFrame& frame : atlas.frames()) drawPlainly(s.surface(), frame);
        lean += processCpuSeconds() - start;
        ++passes;
    }
    s.renderer().setBatchObserver(nullptr);
    double perFrame = 1000.0 / static_cast<double>(passes * kWindowFrames);
    state.counters["game_ms"] = game * perFrame;
    state.counters["plain_floor_ms"] = floor * perFrame;
    state.counters["atlas_floor_ms"] = lean * perFrame;
    state.counters["over_plain_floor"] = game / floor;
    state.counters["over_atlas_floor"] = game / lean;
    state.counters["worst_frame_ms"] = worst * 1000;
    state.counters["fits_60Hz"] = worst <= 1.0 / 60 ? 1 : 0;
    state.counters["sdl_calls_per_frame"] = static_cast<double>(frames.back().batches.size());
}
BENCHMARK_CAPTURE(BM_BusiestFrame, software, Output::Software)->Iterations(3)->Unit(benchmark::kSecond)->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_BusiestFrame, opengl, Output::OpenGL)->Iterations(20)->Unit(benchmark::kSecond)->MeasureProcessCPUTime();

// Main menu -> level choice -> level 1 board -> level choice, each step waiting for
// its fade to end: the worst frame (update and draw) while a fade runs, the frame that
// ends it (and destroys the old scene) included, and the mean.
// The stage's pictures were decoded before its first frame, as the game does.
void BM_SceneChanges(benchmark::State& state, Output output) {
    Stage& s = stage(output);
    double worst = 0, fadeSeconds = 0;
    long fadeFrames = 0;
    for (auto _ : state) {
        headless::HeadlessHost& host = s.newGame();
        auto& director = engine::Director::instance();
        // The action (a tap, a key) runs in the first frame's time, as the play loop
        // hands input over just before a frame.
        auto step = [&](auto action, double seconds) {
            for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
                auto start = std::chrono::steady_clock::now();
                if (i == 0) action();
                bool fading = director.isTransitioning();  // this frame may end the fade
                s.frame();
                double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (!fading && !director.isTransitioning()) continue;
                worst = std::max(worst, took);
                fadeSeconds += took;
                ++fadeFrames;
            }
        };
        step([] {}, 3.0);
        step([&] { host.tapDesign({384, 500}); }, 2.0);  // one player
        step([&] { host.tapDesign({384, 550}); }, 2.0);  // level 1
        step([&] { host.key(engine::KeyCode::Back); }, 2.0);
    }
    state.counters["worst_fade_frame_ms"] = worst * 1000;
    state.counters["mean_fade_frame_ms"] = fadeFrames ? fadeSeconds / static_cast<double>(fadeFrames) * 1000 : 0;
    state.counters["fits_60Hz"] = worst <= 1.0 / 60 ? 1 : 0;
}
BENCHMARK_CAPTURE(BM_SceneChanges, software, Output::Software)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneChanges, opengl, Output::OpenGL)->Iterations(3)->Unit(benchmark::kMillisecond);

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
    stages().clear();  // one game, and one SDL, at a time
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
    stages().clear();  // while SDL and the graphics driver are still loaded
    benchmark::Shutdown();
    return 0;
}
