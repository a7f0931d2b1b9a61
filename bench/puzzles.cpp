// The puzzles: switching into CanvasFlip (construction, Enter and the first
// update with its first-frame wait) against decoding its five pictures and
// its video's first frame by the platform alone, pair by pair in the same
// run (limit 0.5 x, goal 0.35); and the main thread's CPU time of a tile-swap
// frame with the video playing, a swap every tenth frame (limit 2 ms median,
// hardware).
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
#include "scenes/puzzles/CanvasFlipTables.h"
#include "tests/support/PuzzleScene.h"
#include "tests/support/BenchTiming.h"

namespace {

double PlatformAlone() {
    std::vector<std::string> pictures;
    for (const CanvasFlipLayer& layer : CanvasFlipTables::Layers()) {
        if (std::string(layer.name) != CanvasFlipTables::kMovie) pictures.push_back(layer.source);
    }
    return BenchTiming::PlatformAloneMs(pictures, {{CanvasFlipTables::Layers()[2].source, true}});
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
    const BenchTiming::Rounds rounds = BenchTiming::Alternate(
        15, {[&] {
                 const double ms = BenchTiming::WallMs([&] {
                     levels.GoToLevel("CanvasFlip", "05_MagicRoom", LevelManager::kAtOnceMode);
                     levels.Update(1.0f);
                 });
                 levels.UnloadLevel();
                 levels.Update(1.0f);
                 return ms;
             },
             &PlatformAlone});
    const double ratio = rounds.Ratio(0, 1);
    std::printf("switch into CanvasFlip: median %.2f ms; its pictures and first video frame by the platform: "
                "median %.2f ms; ratio %.3f, the median of 15 pairs (limit 0.5, goal 0.35) %s\n",
                rounds.Median(0), rounds.Median(1), ratio, ratio <= 0.5 ? "ok" : "OVER");

    LayerManager* layers = Game::Instance()->GetLayerManager();
    scene.Enter("ImaginariumClubs", "11_CarnivalArena");
    std::vector<double> frames;
    for (int i = 0; i < 600; ++i) {
        if (i % 10 == 0) scene.Click(265 + 100 * (i / 10 % 6), 180 + 100 * (i / 60 % 4));
        frames.push_back(BenchTiming::LevelFrameCpuMs(levels, *layers));
        usleep(16000);  // the video keeps real time
    }
    const BenchTiming::Figures f = BenchTiming::Spread(frames);
    std::printf("tile-swap frame, main thread cpu on the %s device: median %.3f ms, 90th %.3f ms (limit 2 ms) %s\n",
                layers->IsHardware() ? "hardware" : "software", f.median, f.p90, f.median < 2.0 ? "ok" : "OVER");
    return 0;
}
