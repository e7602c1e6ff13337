// The desktop host's costs, side by side in one run:
//   BM_BusiestFrame     update and draw of the busiest moment of a board (1080 x 1920:
//                       the round end panel coming in, the celebration running, ten
//                       finished celebrations in the scene), on SDL's software renderer
//                       and on OpenGL;
//   BM_PlainSdlFloor    a plain SDL program drawing the same textured quads with the same
//                       textures, frame for frame: the floor for this renderer;
//   BM_SceneChanges     the worst frame of a walk through three scene changes;
//   BM_IdleBoard        the real play loop on a board where nothing moves: CPU time per
//                       second of wall time, and the frames presented meanwhile.
// (Start-up time and memory are start_bench's.)
// The frame-cost ratio (busiest frame over floor) is printed at the end. Both count the
// CPU time of the whole process: where OpenGL is Mesa's software rasteriser, its own
// threads do the drawing, and a main thread that waits on them costs nothing meanwhile.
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
#include "engine/resources.h"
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
        renderer_.preload(NOUGHTS_RESOURCE_DIR);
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

// Whole busy seconds, so that the frame and its floor sample the same frames; three
// runs, whose mean the ratio takes.
template <int Seconds>
void wholeBusySeconds(benchmark::internal::Benchmark* run) {
    run->Iterations(Seconds * kWindowFrames)->Repetitions(3)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
}

void BM_BusiestFrame(benchmark::State& state, Output output) {
    Stage& s = stage(output);
    s.toBusiestMoment();
    for (auto _ : state) {
        if (s.pastBusiestSecond()) {
            state.PauseTiming();
            s.toBusiestMoment();
            state.ResumeTiming();
        }
        s.frame();
    }
    state.counters["sdl_calls_per_frame"] = s.renderer().lastBatchCount();
}
BENCHMARK_CAPTURE(BM_BusiestFrame, software, Output::Software)->Apply(wholeBusySeconds<1>);
BENCHMARK_CAPTURE(BM_BusiestFrame, opengl, Output::OpenGL)->Apply(wholeBusySeconds<20>);

// The SDL calls of the busiest second, as the renderer made them.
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

// The board's few texts stay far below the text cache's limit, so every texture
// recorded here stays alive while the floor draws it.
std::vector<RecordedFrame> recordBusiestSecond(Stage& s) {
    std::vector<RecordedFrame> frames;
    s.renderer().setBatchObserver([&](const desktop::FrameRenderer::Batch& batch) {
        frames.back().batches.push_back({batch.texture, batch.blend, batch.vertices, batch.indices});
    });
    s.toBusiestMoment();
    while (!s.pastBusiestSecond()) {
        frames.emplace_back();
        s.frame();
        SDL_RenderGetClipRect(s.sdl(), &frames.back().clip);
    }
    s.renderer().setBatchObserver(nullptr);
    return frames;
}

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

void BM_PlainSdlFloor(benchmark::State& state, Output output) {
    Stage& s = stage(output);
    const std::vector<RecordedFrame> frames = recordBusiestSecond(s);
    size_t next = 0;
    for (auto _ : state) {
        drawPlainly(s.surface(), frames[next]);
        next = (next + 1) % frames.size();
    }
    state.counters["sdl_calls_per_frame"] = static_cast<double>(frames.back().batches.size());
}
BENCHMARK_CAPTURE(BM_PlainSdlFloor, software, Output::Software)->Apply(wholeBusySeconds<1>);
BENCHMARK_CAPTURE(BM_PlainSdlFloor, opengl, Output::OpenGL)->Apply(wholeBusySeconds<20>);

// Main menu -> level choice -> level 1 board -> level choice, each step waiting for
// its fade to end: the worst frame (update and draw) while a fade runs, and the mean.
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
                s.frame();
                double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                if (!director.isTransitioning()) continue;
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
}
BENCHMARK_CAPTURE(BM_SceneChanges, software, Output::Software)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneChanges, opengl, Output::OpenGL)->Iterations(3)->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A finger tap at a design point of a 540 x 960 window (fixed height: 576 x 1024 of
// the design show, from x = 96), in the window's normalised coordinates.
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

// The real play loop on SDL's dummy video driver (a software renderer) with dummy
// sound: a player opens the level 1 board, then leaves it alone for five seconds.
void BM_IdleBoard(benchmark::State& state) {
    stages().clear();  // one game, and one SDL, at a time
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string store = "/tmp/noughts-bench-" + std::to_string(getpid()) + ".txt";
    for (auto _ : state) {
        std::atomic<int> presented{0};
        double cpu = 0, wall = 0;
        int presentedIdle = 0;
        std::thread player([&] {
            auto sleep = [](double s) { std::this_thread::sleep_for(std::chrono::duration<double>(s)); };
            sleep(4.0);
            tapFinger(384, 500);  // one player
            sleep(2.0);
            tapFinger(384, 550);  // level 1
            sleep(3.0);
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
        options.screen = {540, 960};  // the taps above are placed for this screen
        options.storeFile = store;
        options.afterPresent = [&] { ++presented; };
        desktop::play(options);
        player.join();
        state.counters["idle_cpu_percent"] = cpu / wall * 100;
        state.counters["frames_presented_idle"] = presentedIdle;
    }
    std::remove(store.c_str());
}

// Keeps each run's CPU time per iteration to print the frame-cost ratio at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate) continue;
            Mean& mean = cpuPerIteration_[run.run_name.function_name];
            mean.sum += run.GetAdjustedCPUTime();
            ++mean.runs;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* output : {"software", "opengl"}) {
            auto ours = cpuPerIteration_.find(std::string("BM_BusiestFrame/") + output);
            auto floor = cpuPerIteration_.find(std::string("BM_PlainSdlFloor/") + output);
            if (ours == cpuPerIteration_.end() || floor == cpuPerIteration_.end()) continue;
            std::printf("frame cost ratio, %s (busiest frame / plain SDL floor, process CPU time): %.3f\n", output,
                        ours->second.value() / floor->second.value());
        }
    }

private:
    struct Mean {
        double sum = 0;
        int runs = 0;
        double value() const { return sum / runs; }
    };
    std::map<std::string, Mean> cpuPerIteration_;  // over the repetitions
};

}  // namespace

BENCHMARK(BM_IdleBoard)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    stages().clear();  // while SDL and the graphics driver are still loaded
    benchmark::Shutdown();
    return 0;
}
