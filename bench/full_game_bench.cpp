// Whole games on the real board scenes through the headless host: a scripted player
// taps cells against the CPU at each level (and both sides on the two-player board),
// presses the round end panel's start button, and the virtual clock runs frame by
// frame. Reports rounds per second of wall time, and the memory after 1,000 and
// after 10,000 rounds in one visit of a board; and what a board's access list costs
// a host each frame, beside its draw list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/globals.h"
#include "board/BoardScene.h"
#include "board/Play_Scene.h"
#include "board/Play_Scene_2.h"
#include "board/Play_Scene_3.h"
#include "board/Player_2_Scene.h"
#include "engine/director.h"
#include "engine/sprite.h"
#include "hosts/common/key_focus.h"
#include "hosts/headless/headless_host.h"
#include "tests/support/game_harness.h"

namespace {

using SceneFactory = std::unique_ptr<engine::Scene> (*)();

// The person's preference: centre, corners, edges.
constexpr int kCellPreference[9] = {5, 1, 3, 7, 9, 2, 4, 6, 8};

class Game {
public:
    explicit Game(SceneFactory makeBoard) {
        harness::runFirstScene(makeBoard);
        board_ = dynamic_cast<BoardScene*>(engine::Director::instance().runningScene()->children().front().get());
    }

    // Plays until the board has been cleared for the next round; returns the frames it took.
    long playRound() {
        const int scoredBefore = roundsScored();
        long frames = 0;
        while (!nextRoundStarted(scoredBefore)) {
            actOnce(scoredBefore);
            host_.frame();
            ++frames;
        }
        host_.clearTrace();
        return frames;
    }

private:
    const BoardRecord& record() const { return board_->record(); }
    int roundsScored() const {
        const ModeCounters& c = board_->traits().counters;
        return *c.p1Wins.value + *c.p2Wins.value + *c.draws.value;
    }
    bool inputPaused() const { return board_->eventListeners().front()->isPaused(); }
    bool nextRoundStarted(int scoredBefore) const {
        return roundsScored() > scoredBefore && record().boardActive && record().moveCount == 0 && !inputPaused();
    }
    bool personToMove() const { return record().turn == 1 || !board_->traits().cpuLevel; }

    void actOnce(int scoredBefore) {
        if (inputPaused()) return;
        const BoardRecord& r = record();
        if (r.boardActive && roundsScored() == scoredBefore && personToMove()) {
            tapFirstFreeCell();
        } else if (!r.boardActive && r.completeBackground->opacity() == 255) {
            tapDesign({384, 212});  // the start button of the shown panel
        }
    }
    void tapFirstFreeCell() {
        for (int cell : kCellPreference) {
            if (!record().cellFree[cell]) continue;
            const DesignPoint centre = cellCentre(cell);
            tapDesign(centre);
            return;
        }
    }
    void tapDesign(DesignPoint p) { host_.tapDesign({p.x * record().designScaleX, p.y * record().designScaleY}); }

    headless::HeadlessHost host_;
    BoardScene* board_ = nullptr;
};

void BM_Rounds(benchmark::State& state, SceneFactory makeBoard) {
    harness::resetGlobals();
    Game game(makeBoard);
    long frames = 0;
    for (auto _ : state) frames += game.playRound();
    state.counters["rounds_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    state.counters["frames_per_round"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK_CAPTURE(BM_Rounds, level_1, &Play_Scene::createScene)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Rounds, level_2, &Play_Scene_2::createScene)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Rounds, level_3, &Play_Scene_3::createScene)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Rounds, two_players, &Player_2_Scene::createScene)->Unit(benchmark::kMicrosecond);

// What a host reads of a board in play after each frame: its draw list, and what keys
// and screen readers need besides (the access list, with the keys' focus following it).
void BM_BoardFrameLists(benchmark::State& state, bool access) {
    harness::resetGlobals();
    headless::HeadlessHost host;
    harness::runFirstScene(&Player_2_Scene::createScene);
    for (int cell : {5, 1, 9}) {
        const DesignPoint centre = cellCentre(cell);
        host.tapDesign({centre.x, centre.y});
    }
    auto& director = engine::Director::instance();
    engine::DrawList frame;
    engine::AccessList list;
    common::KeyFocus focus;
    for (auto _ : state) {
        if (access) {
            director.collectAccess(list);
            focus.update(list);
            benchmark::DoNotOptimize(focus.items().data());
        } else {
            director.collectFrame(frame);
            benchmark::DoNotOptimize(frame.items().data());
        }
    }
}
BENCHMARK_CAPTURE(BM_BoardFrameLists, draw_list, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BoardFrameLists, access_list_and_focus, true)->Unit(benchmark::kMicrosecond);

// A field of /proc/self/status in kB (VmRSS: now, VmHWM: the peak so far).
double statusKb(const char* field) {
    std::FILE* file = std::fopen("/proc/self/status", "r");
    if (!file) return 0;
    char line[256];
    double kb = 0;
    const size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, file)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') kb = std::strtod(line + length + 1, nullptr);
    }
    std::fclose(file);
    return kb;
}

// 10,000 rounds in one visit of the level 3 board; the memory must not grow with them.
void BM_TenThousandRoundsOneVisit(benchmark::State& state) {
    for (auto _ : state) {
        harness::resetGlobals();
        Game game(&Play_Scene_3::createScene);
        for (int round = 1; round <= 10000; ++round) {
            game.playRound();
            if (round == 1000) {
                state.counters["rss_kb_at_1000"] = statusKb("VmRSS");
                state.counters["peak_kb_at_1000"] = statusKb("VmHWM");
            }
        }
        state.counters["rss_kb_at_10000"] = statusKb("VmRSS");
        state.counters["peak_kb_at_10000"] = statusKb("VmHWM");
    }
}
BENCHMARK(BM_TenThousandRoundsOneVisit)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
