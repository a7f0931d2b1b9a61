// The video renderer's work per decoded frame on the streaming thread: the
// 24-bit bottom-up sample turned into the 32-bit buffer with softened edges,
// flags included.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/TextureRenderer.h"

namespace {

void BM_RendererFrame(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    std::atomic_flag busy;
    CTextureRenderer renderer(busy);
    if (!renderer.SetMediaType(width, height)) {
        state.SkipWithError("no buffer");
        return;
    }
    const int pitch = renderer.GetPitch();
    std::vector<uint8_t> sample(static_cast<size_t>(pitch) * height);
    for (size_t i = 0; i < sample.size(); ++i) sample[i] = static_cast<uint8_t>(i * 7);
    for (auto _ : state) {
        renderer.OnFrame(sample.data(), pitch, width, height, sample.size());
        renderer.ClearNewFrame();
        benchmark::DoNotOptimize(renderer.GetFrameBuffer()[width + 1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * pitch * height);
}

}  // namespace

BENCHMARK(BM_RendererFrame)->Args({1024, 768})->Args({640, 480})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
