// The puzzles: switching into CanvasFlip (construction, Enter and the first
// update with its first-frame wait) against decoding its five pictures and
// its video's first frame by the platform alone, in the same run (limit
// 1.25 x); and the main thread's CPU time of a tile-swap frame with the
// video playing, a swap every tenth frame (limit 2 ms median, hardware).
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/LayerManager.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "platform/FileSystem.h"
#include "platform/Image.h"
#include "platform/ImageDecoder.h"
#include "platform/VideoDecoder.h"
#include "platform/VideoSink.h"
#include "scenes/puzzles/CanvasFlipTables.h"
#include "tests/support/PuzzleScene.h"
#include "tests/support/BenchTiming.h"

namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

class FirstFrame : public VideoSink {
public:
    void OnFrame(uint32_t*, int, int) override {}
};

double PlatformAlone() {
    const double start = NowMs();
    for (const CanvasFlipLayer& layer : CanvasFlipTables::Layers()) {
        if (std::string(layer.name) == CanvasFlipTables::kMovie) continue;
        std::vector<uint8_t> bytes;
        Image image;
        if (FileSystem::ReadBinary(FileSystem::Resolve(layer.source), bytes)) {
            ImageDecoder::Decode(bytes.data(), bytes.size(), image);
        }
    }
    FirstFrame sink;
    VideoDecoder video;
    // The first frame as the game takes it: presented at time 0.
    if (video.Open(FileSystem::Resolve(CanvasFlipTables::Layers()[2].source)) && video.Run(&sink, true)) {
        std::vector<uint32_t> texels;
        video.Present(0, texels);
    }
    const double ms = NowMs() - start;
    video.Stop();
    return ms;
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    PuzzleScene scene;
    if (!scene.Ready()) {
        std::printf("the game did not start\n");
        return 1;
    }
    LevelManager& levels = scene.Levels();
    std::vector<double> switches, alone;
    for (int i = 0; i < 15; ++i) {
        const double start = NowMs();
        levels.GoToLevel("CanvasFlip", "05_MagicRoom", LevelManager::kAtOnceMode);
        levels.Update(1.0f);
        switches.push_back(NowMs() - start);
        levels.UnloadLevel();
        levels.Update(1.0f);
        alone.push_back(PlatformAlone());
    }
    const double ratio = BenchTiming::Median(switches) / BenchTiming::Median(alone);
    std::printf("switch into CanvasFlip: median %.2f ms; its pictures and first video frame by the platform: "
                "median %.2f ms; ratio %.3f (limit 1.25) %s\n",
                BenchTiming::Median(switches), BenchTiming::Median(alone), ratio, ratio <= 1.25 ? "ok" : "OVER");

    LayerManager* layers = Game::Instance()->GetLayerManager();
    scene.Enter("ImaginariumClubs", "11_CarnivalArena");
    std::vector<double> frames;
    for (int i = 0; i < 600; ++i) {
        if (i % 10 == 0) scene.Click(265 + 100 * (i / 10 % 6), 180 + 100 * (i / 60 % 4));
        const double before = BenchTiming::ThreadCpuMs();
        levels.Update(1.0f);
        layers->BeginFrame();
        layers->DrawLayers();
        layers->EndFrame();
        layers->Present();
        frames.push_back(BenchTiming::ThreadCpuMs() - before);
        usleep(16000);  // the video keeps real time
    }
    const double median = BenchTiming::Median(frames);
    std::printf("tile-swap frame, main thread cpu on the %s device: median %.3f ms, 90th %.3f ms (limit 2 ms) %s\n",
                layers->IsHardware() ? "hardware" : "software", median,
                [&] { std::sort(frames.begin(), frames.end()); return frames[frames.size() * 9 / 10]; }(),
                median < 2.0 ? "ok" : "OVER");
    return 0;
}
