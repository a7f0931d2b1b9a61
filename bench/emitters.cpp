// The cost of one update of a rain emitter as full as it gets (each drop is
// moved and rewritten on its layer every frame) and of a full glowing
// emitter. The rain never reaches its cap of 349: about 2.5 new drops per
// frame of dt against 50 to 79 frames of life keep it near 160, whatever the
// step. "start" is the count after filling, "live" the average while timed.
// Run with SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/Emitter.h"
#include "engine/EmitterManager.h"
#include "engine/LayerManager.h"
#include "platform/Random.h"
#include "tests/support/LayerTestScene.h"

namespace {

void UpdateFullEmitter(benchmark::State& state, int kind, int most) {
    LayerTestScene scene{LayerTestScene::Options{}};
    if (!scene.Ready()) {
        state.SkipWithError(scene.Problem().c_str());
        return;
    }
    const std::string picture = scene.WritePicture("Drop.png", LayerTestScene::Solid(32, 48, 0xC0A0C0FFu));
    EmitterManager manager(scene.Manager());
    Random::Seed(1);
    const int id = manager.Create(kind);
    manager.SetTexture(id, picture.c_str());
    manager.SetPosition(id, 0, -300);
    manager.SetArea(id, 1024, 300);
    // The longest frame step the game takes.
    for (int i = 0; i < 400 && manager.Find(id)->GetCount() < most; ++i) manager.UpdateAll(6.0f);
    state.counters["start"] = manager.Find(id)->GetCount();
    long live = 0;
    for (auto _ : state) {
        manager.UpdateAll(1.0f);
        live += manager.Find(id)->GetCount();
    }
    state.counters["live"] = benchmark::Counter(static_cast<double>(live), benchmark::Counter::kAvgIterations);
}

void BM_RainUpdate(benchmark::State& state) { UpdateFullEmitter(state, 4, 349); }
void BM_GlowingUpdate(benchmark::State& state) { UpdateFullEmitter(state, 1, 29); }

BENCHMARK(BM_RainUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlowingUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
