// The frame a player watches most: the one that ends a round, raises a counter and
// stores the counters. Two people play rounds on the two-player board (player one
// takes the bottom row) with the store on a real disk, and the time of the winning
// move plus its frame is taken for 100 round ends: median and worst, in ms. The
// same with a store that also holds a million other keys shows whether the frame's
// cost grows with the store, and with the store in memory what the frame costs
// without the disk. NOUGHTS_BENCH_STORE_DIR chooses where the store file goes
// (default /var/tmp).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/BoardScene.h"
#include "board/Player_2_Scene.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "engine/store.h"
#include "hosts/headless/headless_host.h"
#include "tests/support/game_harness.h"

namespace {

constexpr int kRoundEnds = 100;
constexpr int kMoves[] = {1, 4, 2, 5, 3};  // the last one completes the bottom row

std::filesystem::path benchFolder() {
    const char* chosen = std::getenv("NOUGHTS_BENCH_STORE_DIR");
    std::string pattern = std::string(chosen && *chosen ? chosen : "/var/tmp") + "/noughts-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) return {};
    return pattern;
}

// A store file holding `count` keys besides the game's own.
void writeLargeStore(const std::filesystem::path& file, int count) {
    engine::KeyValueStore::Entries entries;
    for (int i = 0; i < count; ++i) entries.emplace_hint(entries.end(), "OTHER_KEY_" + std::to_string(1000000 + i), i);
    std::ofstream(file, std::ios::binary) << engine::KeyValueStore::serialize(entries);
}

headless::Options optionsWith(std::string storeFile) {
    headless::Options options;
    options.storeFile = std::move(storeFile);
    return options;
}

class TwoPlayerGame {
public:
    explicit TwoPlayerGame(std::string storeFile) : host_(optionsWith(std::move(storeFile))) {
        harness::resetGlobals();
        harness::runFirstScene(&Player_2_Scene::createScene);
        board_ = dynamic_cast<BoardScene*>(engine::Director::instance().runningScene()->children().front().get());
    }

    // Plays one round to its end and on to the next one; returns the seconds that
    // the winning move and its frame took.
    double playRound() {
        waitUntil([this] { return record().boardActive && record().moveCount == 0 && !inputPaused(); });
        double winning = 0;
        for (int cell : kMoves) {
            waitUntil([this] { return !inputPaused(); });
            auto start = std::chrono::steady_clock::now();
            tapDesign(cellCentre(cell));
            host_.frame();
            winning = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        waitUntil([this] { return record().completeBackground->opacity() == 255 && !inputPaused(); });
        tapDesign({384, 212});  // the panel's start button
        host_.clearTrace();
        return winning;
    }

private:
    const BoardRecord& record() const { return board_->record(); }
    bool inputPaused() const { return board_->eventListeners().front()->isPaused(); }
    void tapDesign(DesignPoint p) { host_.tapDesign({p.x * record().designScaleX, p.y * record().designScaleY}); }
    template <class Done>
    void waitUntil(Done done) {
        while (!done()) host_.frame();
    }

    headless::HeadlessHost host_;
    BoardScene* board_ = nullptr;
};

void BM_ScoringFrame(benchmark::State& state, bool onDisk, int otherKeys) {
    std::filesystem::path folder = onDisk ? benchFolder() : std::filesystem::path();
    if (onDisk && folder.empty()) {
        state.SkipWithError("no folder for the store file");
        return;
    }
    if (otherKeys > 0) writeLargeStore(folder / "store.txt", otherKeys);
    for (auto _ : state) {
        std::vector<double> times;
        {
            TwoPlayerGame game(onDisk ? (folder / "store.txt").string() : std::string());
            for (int round = 0; round < kRoundEnds; ++round) times.push_back(game.playRound());
        }
        std::sort(times.begin(), times.end());
        state.counters["median_ms"] = 1000 * (times[kRoundEnds / 2 - 1] + times[kRoundEnds / 2]) / 2;
        state.counters["worst_ms"] = 1000 * times.back();
    }
    if (onDisk) std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_ScoringFrame, store_on_disk, true, 0)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScoringFrame, store_on_disk_with_a_million_other_keys, true, 1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ScoringFrame, store_in_memory, false, 0)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
