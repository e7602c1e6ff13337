// The headless frame loop on a busy scene: 100 sprites with running actions and an
// endless particle system. Reports frames per second of wall time.
#include <benchmark/benchmark.h>

#include "engine/director.h"
#include "engine/particle_system.h"
#include "engine/resources.h"
#include "engine/sprite.h"
#include "hosts/posix/asset_folder.h"

using namespace engine;

namespace {

std::unique_ptr<Scene> busyScene() {
    auto scene = Scene::create();
    auto* layer = scene->addChild(std::make_unique<Layer>());
    for (int i = 0; i < 100; ++i) {
        auto* sprite = layer->addChild(Sprite::create(i % 2 ? "Player1_1.png" : "Player2_1.png"), i % 3);
        // Ten columns 70 apart and ten rows 90 apart: sprite 0 lies at (50, 100), sprite 99 at
        // (680, 910), all within 768 x 1024.
        sprite->setPosition(static_cast<float>(50 + (i % 10) * 70), static_cast<float>(100 + (i / 10) * 90));
        // Two endless actions run side by side on each sprite: a full turn every 2 s, and a scale
        // cycle of 1 s that ends at 1.0, where the next one begins without a jump.
        sprite->runAction(RepeatForever::create(RotateBy::create(2.0f, 360)));
        sprite->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.5f, 0.8f, 0.8f), ScaleTo::create(0.5f, 1.0f, 1.0f))));
    }
    auto* bubbles = layer->addChild(ParticleSystem::create("Bubble_BG_Part.plist"));
    bubbles->setPosition(384, 512);
    return scene;
}

void BM_BusySceneFrame(benchmark::State& state) {
    // The reader is set before busyScene() asks for its pictures and the particle file.
    setAssetReader(posix::openAssetFolder(NOUGHTS_RESOURCE_DIR));
    Director& director = Director::instance();
    // The director is one shared instance, so it is reset before the run and again after it.
    director.reset();
    director.setOpenGLView(GLView::create("bench"));
    director.runWithScene(busyScene());
    // 600 steps of 1/60 s are ten simulated seconds, spent outside the timed loop.
    for (int i = 0; i < 600; ++i) director.mainLoop(1.0f / 60);  // let the particles fill up
    // One list serves all iterations, so the loop does not construct a new one for each frame.
    DrawList list;
    for (auto _ : state) {
        director.mainLoop(1.0f / 60);
        director.collectFrame(list);
        benchmark::DoNotOptimize(list.items().data());
    }
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                             benchmark::Counter::kIsRate);
    // Counts the items of the last collected frame, not an average.
    state.counters["draw_items"] = static_cast<double>(list.items().size());
    director.reset();
}
BENCHMARK(BM_BusySceneFrame);

}  // namespace
