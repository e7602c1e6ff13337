// The noughts program from process start to its first presented frame, ten starts of
// each kind, and its peak resident memory on the main menu:
//   BM_StartToFirstFrame/first_run   SDL's offscreen video driver (GLES2 from Mesa's
//   BM_StartToFirstFrame/later       EGL); the first run has no store file yet and
//                                    writes the first-run defaults, a later start
//                                    reads the file;
//   BM_PeakResidentOnMenu            five seconds on the menu.
// Each start is timed until the program logs "first frame presented" on standard
// error; then it is asked to end (SIGTERM is a quit request to SDL). The counters give
// the median, the best and the worst start of the ten.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr int kStarts = 10;

enum class Store { FirstRun, Later };

// A running noughts program whose standard error is read until a line shows up.
class Program {
public:
    explicit Program(const std::string& store) {
        std::vector<std::string> words{NOUGHTS_PROGRAM, "--store", store};
        std::vector<std::string> env{"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
        for (char** e = environ; *e; ++e) {
            if (!std::string_view(*e).starts_with("SDL_VIDEODRIVER=") && !std::string_view(*e).starts_with("SDL_AUDIODRIVER=")) {
                env.emplace_back(*e);
            }
        }
        int pipeFds[2];
        if (pipe(pipeFds) != 0) std::abort();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        std::vector<char*> argv = pointers(words), envp = pointers(env);
        if (posix_spawn(&child_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) std::abort();
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        stderr_ = pipeFds[0];
    }
    ~Program() {
        kill(child_, SIGTERM);
        char buffer[512];
        while (read(stderr_, buffer, sizeof buffer) > 0) {
        }
        close(stderr_);
        int status = 0;
        waitpid(child_, &status, 0);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // False when the program ended without saying it.
    bool waitForLine(const std::string& line) {
        char buffer[512];
        ssize_t got = 0;
        while (seen_.find(line) == std::string::npos && (got = read(stderr_, buffer, sizeof buffer)) > 0) {
            seen_.append(buffer, static_cast<size_t>(got));
        }
        return seen_.find(line) != std::string::npos;
    }

    // The peak resident memory in kB (its VmHWM). The child's own figure: a spawned
    // child's rusage also counts the parent it was cloned from.
    double peakResidentKb() const {
        std::ifstream status("/proc/" + std::to_string(child_) + "/status");
        for (std::string line; std::getline(status, line);) {
            if (line.starts_with("VmHWM:")) return std::stod(line.substr(6));
        }
        return 0;
    }

private:
    static std::vector<char*> pointers(std::vector<std::string>& words) {
        std::vector<char*> list;
        for (auto& w : words) list.push_back(w.data());
        list.push_back(nullptr);
        return list;
    }

    pid_t child_ = 0;
    int stderr_ = -1;
    std::string seen_;
};

std::string storePath(const char* kind) {
    return "/tmp/noughts-start-bench-" + std::string(kind) + "-" + std::to_string(getpid()) + ".txt";
}

void BM_StartToFirstFrame(benchmark::State& state, Store store) {
    const std::string file = storePath(store == Store::FirstRun ? "first" : "later");
    if (store == Store::Later) {
        Program once(file);  // writes the first-run defaults
        once.waitForLine("first frame presented");
    }
    std::vector<double> starts;
    for (auto _ : state) {
        if (store == Store::FirstRun) std::remove(file.c_str());
        auto begin = std::chrono::steady_clock::now();
        Program program(file);
        if (!program.waitForLine("first frame presented")) {
            state.SkipWithError("the program ended before its first frame");
            break;
        }
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        state.SetIterationTime(took);
        starts.push_back(took * 1000);
    }
    std::remove(file.c_str());
    if (starts.empty()) return;
    std::sort(starts.begin(), starts.end());
    size_t n = starts.size();
    state.counters["median_ms"] = n % 2 ? starts[n / 2] : (starts[n / 2 - 1] + starts[n / 2]) / 2;
    state.counters["best_ms"] = starts.front();
    state.counters["worst_ms"] = starts.back();
}
void tenStarts(benchmark::internal::Benchmark* run) {
    run->Iterations(kStarts)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK_CAPTURE(BM_StartToFirstFrame, first_run, Store::FirstRun)->Apply(tenStarts);
BENCHMARK_CAPTURE(BM_StartToFirstFrame, later, Store::Later)->Apply(tenStarts);

void BM_PeakResidentOnMenu(benchmark::State& state) {
    const std::string file = storePath("memory");
    double peakKb = 0;
    for (auto _ : state) {
        Program program(file);
        program.waitForLine("first frame presented");
        std::this_thread::sleep_for(std::chrono::seconds(5));
        peakKb = std::max(peakKb, program.peakResidentKb());
    }
    std::remove(file.c_str());
    state.counters["peak_rss_kb"] = peakKb;
}
BENCHMARK(BM_PeakResidentOnMenu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
