/*
 * Measures work in milliseconds and reduces the samples to a few figures. CPU clocks time the
 * frames and a steady wall clock times whole calls; Alternate collects samples from callbacks that
 * time themselves. The reducing methods sort copies, so the run order kept in Rounds survives for
 * pairing. OnDemoGame puts a running game around a bench.
 */
#include "tests/support/BenchTiming.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/LayerManager.h"
#include "game/Application.h"
#include "game/LevelManager.h"
#include "platform/FileSystem.h"
#include "platform/Image.h"
#include "platform/ImageDecoder.h"
#include "platform/VideoDecoder.h"
#include "platform/VideoSink.h"
#include "tests/support/GameDriver.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoData.h"

namespace {

// 2 s and 500000000 ns give 2500. Only the difference of two readings measures a piece of work.
double Ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

class IgnoredFrames : public VideoSink {
public:
    void OnFrame(uint32_t*, int, int) override {}
};

}  // namespace

double BenchTiming::ThreadCpuMs() { return Ms(CLOCK_THREAD_CPUTIME_ID); }
double BenchTiming::ProcessCpuMs() { return Ms(CLOCK_PROCESS_CPUTIME_ID); }

double BenchTiming::Median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    // An even count takes the upper middle without averaging: 1, 2, 3, 4 gives 3.
    return samples[samples.size() / 2];
}

BenchTiming::Figures BenchTiming::Spread(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    // With 20 samples the second figure is index 18, the second largest; with 10 or fewer it is
    // the largest.
    return {samples[samples.size() / 2], samples[samples.size() * 9 / 10]};
}

double BenchTiming::WallMs(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double BenchTiming::Rounds::Median(size_t side) const {
    return side < ms.size() ? BenchTiming::Median(ms[side]) : 0.0;
}

// Divides within each round before taking the median, so drift between rounds cancels out. Sides
// of 10, 40, 30 and 5, 10, 30 give 2, 4, 1 and so 2, where dividing the medians would give 3.
double BenchTiming::Rounds::Ratio(size_t a, size_t b) const {
    if (a >= ms.size() || b >= ms.size()) return 0.0;
    std::vector<double> ratios;
    for (size_t i = 0; i < ms[a].size() && i < ms[b].size(); ++i) {
        // A round whose divisor measured zero is left out, since it has no usable ratio.
        if (ms[b][i] > 0.0) ratios.push_back(ms[a][i] / ms[b][i]);
    }
    return BenchTiming::Median(ratios);
}

BenchTiming::Rounds BenchTiming::Alternate(int rounds, const std::vector<std::function<double()>>& sides) {
    Rounds out;
    out.ms.resize(sides.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t side = 0; side < sides.size(); ++side) out.ms[side].push_back(sides[side]());
    }
    return out;
}

double BenchTiming::PlatformAloneMs(const std::vector<std::string>& pictures, const std::vector<Video>& videos,
                                    std::vector<double>* pictureMs, bool* allDecoded) {
    if (pictureMs) pictureMs->clear();
    if (allDecoded) *allDecoded = true;
    IgnoredFrames sink;
    // Made outside the timed call and stopped after it, so neither construction nor stopping
    // counts. The videos opened earlier stay open while later ones start.
    std::vector<VideoDecoder> decoders(videos.size());
    const double ms = WallMs([&] {
        for (const std::string& picture : pictures) {
            Image image;
            bool decoded = false;
            // This time is also part of the total; releasing the image falls only into the total.
            const double one = WallMs([&] { decoded = ImageDecoder::DecodeFile(picture, image); });
            if (pictureMs) pictureMs->push_back(one);
            if (allDecoded && !decoded) *allDecoded = false;
        }
        for (size_t i = 0; i < videos.size(); ++i) {
            // A video that fails to open or run is passed over and does not change allDecoded,
            // which speaks for pictures alone.
            if (decoders[i].Open(FileSystem::Resolve(videos[i].path)) && decoders[i].Run(&sink, videos[i].loop)) {
                std::vector<uint32_t> texels;
                decoders[i].Present(0, texels);
            }
        }
    });
    for (VideoDecoder& video : decoders) video.Stop();
    return ms;
}

double BenchTiming::LevelFrameCpuMs(LevelManager& levels, LayerManager& layers) {
    const double before = ThreadCpuMs();
    levels.Update(1.0f);
    layers.BeginFrame();
    layers.DrawLayers();
    layers.EndFrame();
    layers.Present();
    return ThreadCpuMs() - before;
}

int BenchTiming::OnDemoGame(int (*bench)()) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ScratchFolder scratch;
    if (!DemoData::Generate(scratch / "game").ok) {
        std::printf("demo folder could not be written\n");
        return 1;
    }
    // Declared before game so that it is destroyed after it, as the game is given its address.
    ProbeLevel::Log log;
    GameDriver game;
    if (!game.Start(scratch / "game", scratch / "user", &log)) {
        std::printf("the game did not start\n");
        return 1;
    }
    return bench();
}
