// Frame costs of the layers on both devices, each as draw (begin, draw, end)
// and draw + present: three full-screen translucent layers composited again
// from scratch (against SDL's own software renderer blending the same scene),
// a 128 x 128 sprite moving over a static scene (limit on the software device:
// 1 ms a frame, present included), three turned rings turning, and 50 layers
// of 200 quads written anew every frame. Run with SDL_VIDEODRIVER=offscreen.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/LayerTestScene.h"

namespace {

using Clock = std::chrono::steady_clock;

using Device = LayerTestScene::Device;

double g_spriteDrawMs = 0;
double g_spriteFrameMs = 0;

double Median(std::vector<double>& samples) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double MsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A full-screen translucent picture: varying colours and alpha 64..191.
Image TranslucentPicture(int seed) {
    Image image = LayerTestScene::Solid(1024, 768, 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint32_t a = 64u + static_cast<uint32_t>((x * 7 + y * 3 + seed * 31) % 128);
            const uint32_t r = static_cast<uint32_t>((x + seed * 50) & 0xFF);
            const uint32_t g = static_cast<uint32_t>((y + seed * 90) & 0xFF);
            const uint32_t b = static_cast<uint32_t>((x ^ y) & 0xFF);
            image.texels[static_cast<size_t>(y) * image.width + x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    return image;
}

Image OpaquePicture(int width, int height, int seed) {
    Image image = TranslucentPicture(seed);
    Image out = LayerTestScene::Solid(width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out.texels[static_cast<size_t>(y) * width + x] =
                image.texels[static_cast<size_t>(y % 768) * 1024 + x % 1024] | 0xFF000000u;
        }
    }
    return out;
}

// Medians of one frame's draw and of its draw + present.
struct FrameSamples {
    std::vector<double> draw;
    std::vector<double> frame;

    // Timed from start (the frame's quad changes included).
    void Run(LayerManager& manager, Clock::time_point start) {
        manager.BeginFrame();
        manager.DrawLayers();
        manager.EndFrame();
        draw.push_back(MsSince(start));
        manager.Present();
        frame.push_back(MsSince(start));
    }
    void Report(benchmark::State& state, double* keepDraw = nullptr, double* keepFrame = nullptr) {
        const double drawMs = Median(draw);
        const double frameMs = Median(frame);
        state.counters["draw_ms"] = drawMs;
        state.counters["draw_present_ms"] = frameMs;
        if (keepDraw) *keepDraw = drawMs;
        if (keepFrame) *keepFrame = frameMs;
    }
};

// The scene on the asked device, or the benchmark is skipped.
bool Ready(benchmark::State& state, const LayerTestScene& scene) {
    if (!scene.Ready()) {
        state.SkipWithError(scene.Problem().c_str());
        return false;
    }
    return true;
}

LayerTestScene::Options On(Device device) {
    LayerTestScene::Options options;
    options.device = device;
    return options;
}

void LabelRenderer(benchmark::State& state, LayerTestScene& scene) {
    SDL_RendererInfo info{};
    SDL_Renderer* renderer = SDL_GetRenderer(static_cast<SDL_Window*>(scene.GetWindow().NativeHandle()));
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0) {
        state.SetLabel(std::string("renderer ") + info.name);
    } else {
        state.SetLabel("window surface");
    }
}

// Three full-screen translucent layers composited again from scratch (the
// software device's masks all marked) each frame.
void BM_FullRecomposite(benchmark::State& state, Device device) {
    LayerTestScene scene(On(device));
    if (!Ready(state, scene)) return;
    Layer* first = nullptr;
    int firstId = -1;
    for (int i = 0; i < 3; ++i) {
        Layer* layer = scene.AddPictureLayer("BENCH", "Layer" + std::to_string(i), TranslucentPicture(i));
        const int id = layer->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
        if (i == 0) first = layer, firstId = id;
    }
    LayerManager& manager = scene.Manager();
    FrameSamples samples;
    int frame = 0;
    for (auto _ : state) {
        manager.GetMasks().MarkAll();
        // The hardware device leaves out a frame that would look as the last:
        // a quad alpha a step apart each frame has it draw every one.
        first->SetQuadAlpha(firstId, ++frame % 2 ? 1.0f : 0.999f);
        samples.Run(manager, Clock::now());
    }
    samples.Report(state);
    LabelRenderer(state, scene);
}
BENCHMARK_CAPTURE(BM_FullRecomposite, software, Device::Software)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_FullRecomposite, hardware, Device::Hardware)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Three full-screen translucent layers composited again from scratch by the
// software device (draw only) against the same three pictures blended by
// SDL's own software renderer into a surface (no present), one frame of each
// in turn: the median of the pair ratios, SDL over ours.
void CompareWithSdlRenderer() {
    LayerTestScene scene(On(Device::Software));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!scene.Ready() || !renderer) {
        std::printf("full recomposite against SDL's software renderer: %s\n",
                    scene.Ready() ? SDL_GetError() : scene.Problem().c_str());
        if (surface) SDL_FreeSurface(surface);
        return;
    }
    std::vector<SDL_Texture*> textures;
    for (int i = 0; i < 3; ++i) {
        const Image picture = TranslucentPicture(i);
        Layer* layer = scene.AddPictureLayer("BENCH", "Layer" + std::to_string(i), picture);
        layer->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
        SDL_Texture* texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1024, 768);
        SDL_UpdateTexture(texture, nullptr, picture.texels.data(), 1024 * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        textures.push_back(texture);
    }
    LayerManager& manager = scene.Manager();
    auto ours = [&] {
        manager.GetMasks().MarkAll();
        const auto start = Clock::now();
        manager.BeginFrame();
        manager.DrawLayers();
        manager.EndFrame();
        const double ms = MsSince(start);
        manager.Present();
        return ms;
    };
    auto sdl = [&] {
        const auto start = Clock::now();
        for (SDL_Texture* texture : textures) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
        SDL_RenderFlush(renderer);
        return MsSince(start);
    };
    const BenchTiming::Rounds rounds = BenchTiming::Alternate(200, {ours, sdl});
    // Ours must stay well ahead of the renderer it stands in for.
    const double ratio = rounds.Ratio(1, 0);
    std::printf("full recomposite, 3 translucent 1024 x 768 layers, draw: layers %.3f ms, "
                "SDL software renderer %.3f ms (medians), ratio %.2f x, the median of 200 pairs "
                "(limit at least 2.00) %s\n",
                rounds.Median(0), rounds.Median(1), ratio, ratio >= 2.0 ? "ok" : "OVER");
    for (SDL_Texture* texture : textures) SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

// One 128 x 128 sprite moving over a static full-screen scene of three
// layers. On the software device the masks limit the work to the sprite's old
// and new places, and the present copies only their rows.
void BM_MovingSprite(benchmark::State& state, Device device) {
    LayerTestScene scene(On(device));
    if (!Ready(state, scene)) return;
    Layer* back = scene.AddPictureLayer("BENCH", "BackLayer", OpaquePicture(1024, 768, 5));
    back->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
    for (int i = 0; i < 2; ++i) {
        Layer* layer = scene.AddPictureLayer("BENCH", "Static" + std::to_string(i), TranslucentPicture(i));
        layer->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
    }
    Layer* sprite = scene.AddPictureLayer("BENCH", "SpriteLayer", TranslucentPicture(9));
    const int id = sprite->AddQuad(0, 0, 128, 128, 0, 0, 0.125f, 0.166f, 0);
    LayerManager& manager = scene.Manager();
    scene.Frame();  // the whole scene once
    FrameSamples samples;
    int frame = 0;
    for (auto _ : state) {
        const float x = static_cast<float>((frame * 7) % 880);
        const float y = static_cast<float>((frame * 3) % 620);
        ++frame;
        const auto start = Clock::now();
        sprite->MoveQuad(id, x, y, x + 128, y + 128, 0);
        samples.Run(manager, start);
    }
    const bool software = device == Device::Software;
    samples.Report(state, software ? &g_spriteDrawMs : nullptr, software ? &g_spriteFrameMs : nullptr);
    LabelRenderer(state, scene);
}
BENCHMARK_CAPTURE(BM_MovingSprite, software, Device::Software)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_MovingSprite, hardware, Device::Hardware)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// An opaque ring of the given outer size and width, transparent inside and
// outside it, as the ring puzzles' pictures are.
Image RingPicture(int size, int width, int seed) {
    Image image = OpaquePicture(size, size, seed);
    const float centre = static_cast<float>(size) * 0.5f;
    const float outer = centre * centre;
    const float inner = (centre - static_cast<float>(width)) * (centre - static_cast<float>(width));
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centre;
            const float dy = static_cast<float>(y) + 0.5f - centre;
            const float d = dx * dx + dy * dy;
            if (d > outer || d < inner) image.texels[static_cast<size_t>(y) * size + x] = 0;
        }
    }
    return image;
}

// Three rings of 480, 380 and 280 pixels turning over a static background
// each frame, as a ring puzzle turns them.
void BM_TurningRings(benchmark::State& state, Device device) {
    LayerTestScene scene(On(device));
    if (!Ready(state, scene)) return;
    Layer* back = scene.AddPictureLayer("BENCH", "BackLayer", OpaquePicture(1024, 768, 5));
    back->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
    std::vector<Layer*> rings;
    std::vector<int> ids;
    const int sizes[3] = {480, 380, 280};
    for (int i = 0; i < 3; ++i) {
        Layer* layer = scene.AddPictureLayer("BENCH", "Ring" + std::to_string(i), RingPicture(sizes[i], 50, i));
        const float half = static_cast<float>(sizes[i]) * 0.5f;
        rings.push_back(layer);
        ids.push_back(layer->AddQuad(512 - half, 384 - half, 512 + half, 384 + half, 0, 0, 1, 1, 0));
    }
    LayerManager& manager = scene.Manager();
    scene.Frame();
    FrameSamples samples;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        const auto start = Clock::now();
        for (int i = 0; i < 3; ++i) {
            const float half = static_cast<float>(sizes[i]) * 0.5f;
            const float angle = static_cast<float>(frame * (i + 1)) * 0.01f * (i == 1 ? -1.0f : 1.0f);
            rings[i]->MoveQuad(ids[i], 512 - half, 384 - half, 512 + half, 384 + half, angle);
        }
        samples.Run(manager, start);
    }
    samples.Report(state);
    LabelRenderer(state, scene);
}
BENCHMARK_CAPTURE(BM_TurningRings, software, Device::Software)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_TurningRings, hardware, Device::Hardware)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// 50 layers of 200 quads of 32 x 32: every quad written again, then every
// layer drawn.
void BM_FiftyLayersOf200Quads(benchmark::State& state, Device device) {
    LayerTestScene scene(On(device));
    if (!Ready(state, scene)) return;
    std::vector<Layer*> layers;
    std::vector<std::vector<int>> ids(50);
    for (int l = 0; l < 50; ++l) {
        Layer* layer = scene.AddPictureLayer("BENCH", "Layer" + std::to_string(l), OpaquePicture(64, 64, l));
        layers.push_back(layer);
        for (int q = 0; q < 200; ++q) {
            const float x = static_cast<float>((q * 37 + l * 11) % 992);
            const float y = static_cast<float>((q * 23 + l * 17) % 736);
            ids[l].push_back(layer->AddQuad(x, y, x + 32, y + 32, 0, 0, 0.5f, 0.5f, 0));
        }
    }
    LayerManager& manager = scene.Manager();
    std::vector<double> write;
    FrameSamples samples;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        const auto start = Clock::now();
        for (int l = 0; l < 50; ++l) {
            for (int q = 0; q < 200; ++q) {
                const float x = static_cast<float>((q * 37 + l * 11 + frame) % 992);
                const float y = static_cast<float>((q * 23 + l * 17 + frame) % 736);
                layers[l]->SetQuad(ids[l][q], x, y, x + 32, y + 32, 0, 0, 0.5f, 0.5f,
                                   static_cast<float>(q % 8) * 0.1f);
            }
        }
        write.push_back(MsSince(start));
        samples.Run(manager, start);
    }
    state.counters["write_ms"] = Median(write);
    samples.Report(state);
    LabelRenderer(state, scene);
}
BENCHMARK_CAPTURE(BM_FiftyLayersOf200Quads, hardware, Device::Hardware)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_FiftyLayersOf200Quads, software, Device::Software)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    CompareWithSdlRenderer();
    if (g_spriteFrameMs > 0) {
        const bool ok = g_spriteFrameMs <= 1.0;
        std::printf("moving 128 x 128 sprite on the software device: draw %.3f ms, draw + present %.3f ms "
                    "(limit 1.000) %s\n",
                    g_spriteDrawMs, g_spriteFrameMs, ok ? "ok" : "OVER");
        return ok ? 0 : 1;
    }
    return 0;
}
