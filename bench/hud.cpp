// The game HUD: its construction with the demo's clouds (limit 100 ms), and
// the main thread's CPU time of a frame of play with the clouds, the rain,
// the ribbon and the hint recharge running (limit: 2 ms median on the
// hardware device). A probe stands in for the rain scene "02_Street".
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/EmitterManager.h"
#include "engine/LayerManager.h"
#include "engine/VideoLayer.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/GameHUD.h"
#include "game/ui/UICanvas.h"
#include "platform/Clock.h"
#include "platform/UserFolders.h"
#include "tools/demodata/DemoData.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/BenchGame.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/ChapterSettle.h"

namespace {

// The HUD's pictures, as the platform alone reads and decodes them.
double PicturesAlone() {
    return BenchTiming::PlatformAloneMs({UICanvas::kLevelSheet, UICanvas::kFontImage, UICanvas::kMessageImage,
                                         "./data/gfx/Common/UI/Recharge.png", "./data/gfx/Anim/HintAvailable.png",
                                         "./data/gfx/Anim/EntryAdded1.png", "./data/gfx/Anim/EntryAdded2.png",
                                         "./data/gfx/Common/UI/FingerPrintCount.png", GameHUD::kRainTexture});
}

int Run(BenchGame& bench) {
    if (!bench.Start()) return 1;
    Game* game = bench.GetGame();
    LevelManager* levels = game->GetLevelManager();
    ProbeLevel::RegisterAll(*levels, &bench.ProbeLog(), false, [](ProbeLevel& probe) {
        if (probe.GetName() == "02_Street") probe.Rename("02_StreetV1");
    });
    ClockSource& clock = bench.GetClock();
    auto frame = [&] { bench.Frame(); };
    if (!bench.ToMainMenu()) return 1;
    Clock::SetSource(nullptr);

    // At the main menu no HUD exists yet: one made on its own, as the level
    // manager makes it at its first update, waiting for the clouds' first
    // frame on the real clock; each released before the next. The game makes
    // its HUD once: the first, cold figure is the one that counts.
    int polls = -1, recreations = -1;
    auto make = [&] {
        std::unique_ptr<GameHUD> made;
        const double ms = BenchTiming::WallMs([&] { made = std::make_unique<GameHUD>(); });
        polls = made->GetCloudsPolls();
        recreations = made->GetCloudsRecreations();
        return ms;
    };
    const double cold = make();
    const BenchTiming::Rounds rounds = BenchTiming::Alternate(8, {make, &PicturesAlone});
    std::printf("game HUD construction with the demo's clouds: %.2f ms cold (limit 100 ms), %d polls, %d "
                "re-creations %s; then %.2f ms median against its nine pictures read and decoded alone %.2f ms, "
                "ratio %.3f, the median of 8 pairs\n",
                cold, polls, recreations, cold < 100.0 ? "ok" : "OVER", rounds.Median(0), rounds.Median(1),
                rounds.Ratio(0, 1));

    Clock::SetSource(&clock);
    if (!bench.StartChapter()) return 1;
    levels->Update(0.0f);
    GameHUD* hud = levels->GetGameHUD();
    if (!hud) return 1;

    Clock::SetSource(&clock);
    levels->LoadMusic();
    levels->LoadAmbience();
    levels->StartMusic();
    game->GetProfileManager()->GetCurrentProfile()->SetLevelStage("HouseHOL", 3);
    levels->GoToLevel("02_Street", nullptr, 1);
    hud->StartHintRecharge();
    for (int i = 0; i < 120; ++i) frame();  // the rain fills the screen
    std::vector<double> times;
    for (int i = 0; i < 600; ++i) {
        if (hud->GetRibbonState() == GameHUD::kRibbonIdle) hud->ShowFingerprintCount(i % 17);
        const double before = BenchTiming::ThreadCpuMs();
        frame();
        times.push_back(BenchTiming::ThreadCpuMs() - before);
        // The clouds run on real time: let them deliver as at 60 frames a second.
        usleep(16000);
    }
    Clock::SetSource(nullptr);
    const BenchTiming::Figures f = BenchTiming::Spread(times);
    const bool raining = game->GetEmitterManager()->Find(hud->GetRain()) != nullptr;
    std::printf("frame of play (clouds %s, rain %s, ribbon, recharge %s), main thread cpu on the %s device: "
                "median %.3f ms, 90th %.3f ms (limit 2 ms) %s\n",
                hud->GetClouds() && hud->GetClouds()->HasFrame() ? "playing" : "NOT PLAYING",
                raining ? "falling" : "MISSING", hud->IsRecharging() ? "running" : "OVER",
                game->GetLayerManager()->IsHardware() ? "hardware" : "software", f.median, f.p90,
                f.median < 2.0 ? "ok" : "OVER");
    return 0;
}

}  // namespace

int main() { return BenchGame::Main({.player = "Bench", .takeMessages = false}, &Run); }
