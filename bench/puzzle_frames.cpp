// Two puzzles on the demo folder: the main thread's CPU time of a carnival
// stall frame at its busiest (every target on the belt, a swing, a tumble
// and the banana; limit 2 ms median on the hardware device), and switching
// into the windmill's flower bed (construction, Enter and the first update
// with its first-frame wait) against decoding its four pictures and its
// video's first frame by the platform alone, pair by pair in the same run
// (limit 0.5 x, goal 0.35).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/LayerManager.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "scenes/puzzles/DuckSmash.h"
#include "scenes/puzzles/WindmillFlowerCutting.h"
#include "scenes/puzzles/WindmillFlowerTables.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/GameDriver.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoData.h"

namespace {

double PlatformAlone() {
    std::vector<std::string> pictures;
    for (const WindmillFlowerLayer& layer : WindmillFlowerTables::Layers()) pictures.push_back(layer.image);
    return BenchTiming::PlatformAloneMs(pictures, {{WindmillFlowerTables::kHeadVideo, true}});
}

using Figures = BenchTiming::Figures;

// Every target on the belt, 66 pixels apart, with the one under the hammer
// a banana until the eighth would solve the stall; then an orange.
void FillBelt(DuckSmash& stall) {
    const int under = stall.GetBananaCount() < DuckSmash::kWinningBananas - 1 ? 6 : 3;
    int slot = 0;
    for (int i = 0; i < DuckSmashTables::kTargets; ++i) {
        if (i == under) continue;
        const int at = slot < 6 ? slot : slot + 1;  // slot 6 lies in the hit window
        stall.SetTarget(i, 10.0f + 66.0f * static_cast<float>(at), true);
        ++slot;
    }
    stall.SetTarget(under, 10.0f + 66.0f * 6.0f, true);
}

int Run() {
    LevelManager& levels = GameDriver::Levels();
    LayerManager* layers = Game::Instance()->GetLayerManager();

    levels.GoToLevel("DuckSmash", "10_CarnivalStalls", LevelManager::kAtOnceMode);
    levels.Update(1.0f);
    auto* stall = dynamic_cast<DuckSmash*>(levels.GetCurrentLevel());
    if (!stall || !stall->GetBanana()) {
        std::printf("the stall did not open\n");
        return 1;
    }
    std::vector<double> all, busiest;
    int tumbles = 0, swings = 0;
    for (int i = 0; i < 1500 && busiest.size() < 400; ++i) {
        if (levels.GetCurrentLevel() != stall) {
            std::printf("the stall was left\n");
            return 1;
        }
        FillBelt(*stall);
        if (!stall->IsSwinging()) {
            GameDriver::Click(556, 380);
            ++swings;
        }
        const bool busy = stall->IsSwinging() && stall->GetTumble() != nullptr;
        const double spent = BenchTiming::LevelFrameCpuMs(levels, *layers);
        all.push_back(spent);
        if (busy) {
            busiest.push_back(spent);
            ++tumbles;
        }
    }
    const Figures b = BenchTiming::Spread(busiest), a = BenchTiming::Spread(all);
    std::printf("stall frame at its busiest (15 targets, swing, tumble, banana; %zu of %zu frames, %d swings), main "
                "thread cpu on the %s device: median %.3f ms, 90th %.3f ms (limit 2 ms) %s; every frame median "
                "%.3f ms, 90th %.3f ms\n",
                busiest.size(), all.size(), swings, layers->IsHardware() ? "hardware" : "software", b.median, b.p90,
                !busiest.empty() && b.median < 2.0 ? "ok" : "OVER", a.median, a.p90);
    (void)tumbles;

    bool opened = true;
    const BenchTiming::Rounds rounds = BenchTiming::Alternate(
        15, {[&] {
                 levels.UnloadLevel();
                 levels.Update(1.0f);
                 const double ms = BenchTiming::WallMs([&] {
                     levels.GoToLevel("WindmillFlowerCutting", "20_WindmillOutside", LevelManager::kAtOnceMode);
                     levels.Update(1.0f);
                 });
                 opened = opened && dynamic_cast<WindmillFlowerCutting*>(levels.GetCurrentLevel());
                 levels.UnloadLevel();
                 levels.Update(1.0f);
                 return ms;
             },
             &PlatformAlone});
    if (!opened) {
        std::printf("the flower bed did not open\n");
        return 1;
    }
    const double ratio = rounds.Ratio(0, 1);
    std::printf("switch into WindmillFlowerCutting: median %.2f ms; its pictures and first video frame by the "
                "platform: median %.2f ms; ratio %.3f, the median of 15 pairs (limit 0.5, goal 0.35) %s\n",
                rounds.Median(0), rounds.Median(1), ratio, ratio <= 0.5 ? "ok" : "OVER");
    return 0;
}

}  // namespace

int main() { return BenchTiming::OnDemoGame(&Run); }
