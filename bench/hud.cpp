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
#include "platform/FileSystem.h"
#include "platform/Image.h"
#include "platform/ImageDecoder.h"
#include "platform/UserFolders.h"
#include "scenes/SceneCreators.h"
#include "tools/demodata/DemoData.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/ChapterSettle.h"

namespace {

int Run(const ScratchFolder& scratch) {
    {
        ProfileManager players;
        players.Init();
        if (!players.SelectOrCreate("Bench")) return 1;
        players.SaveList();
    }
    Game::DeleteGame();
    SceneCreators::Install();
    Application app;
    if (!app.CreateGameWindow(1024, 768)) {
        std::printf("the game did not start\n");
        return 1;
    }
    Game* game = Game::Instance();
    LevelManager* levels = game->GetLevelManager();
    ProbeLevel::Log log;
    ProbeLevel::RegisterAll(*levels, &log, false, [](ProbeLevel& probe) {
        if (probe.GetName() == "02_Street") probe.Rename("02_StreetV1");
    });
    while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
    if (game->GetIntroVideo()) game->GetIntroVideo()->Stop();
    ManualClock clock(100000);
    Clock::SetSource(&clock);
    auto frame = [&] {
        clock.Advance(17);
        game->Frame();
    };
    for (int i = 0; i < 200 && !game->GetMainMenu(); ++i) frame();
    Clock::SetSource(nullptr);

    // At the main menu no HUD exists yet: one made on its own, as the level
    // manager makes it at its first update, waiting for the clouds' first
    // frame on the real clock. Five of them, each released before the next.
    std::vector<double> makes;
    int polls = -1, recreations = -1;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto made = std::make_unique<GameHUD>();
        makes.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        polls = made->GetCloudsPolls();
        recreations = made->GetCloudsRecreations();
    }
    // What the platform alone spends on the same pictures: read and decoded.
    std::vector<double> alone;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        for (const char* path : {UICanvas::kLevelSheet, UICanvas::kFontImage, "./data/gfx/Common/UI/Recharge.png",
                                 "./data/gfx/Anim/HintAvailable.png", "./data/gfx/Anim/EntryAdded1.png",
                                 "./data/gfx/Anim/EntryAdded2.png", "./data/gfx/Common/UI/FingerPrintCount.png",
                                 GameHUD::kRainTexture}) {
            std::vector<uint8_t> bytes;
            Image image;
            if (FileSystem::ReadBinary(path, bytes)) ImageDecoder::Decode(bytes.data(), bytes.size(), image);
        }
        alone.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("the HUD's eight pictures read and decoded alone: %.2f ms median of 5\n", BenchTiming::Median(alone));
    // The game makes its HUD once: the first, cold figure is the one that counts.
    const double made = makes.front();
    std::printf("game HUD construction with the demo's clouds: %.2f ms (limit 100 ms), then %.2f ms median of 4 more, "
                "%d polls, %d re-creations %s\n",
                made, BenchTiming::Median({makes.begin() + 1, makes.end()}), polls, recreations,
                made < 100.0 ? "ok" : "OVER");

    Clock::SetSource(&clock);
    game->RequestPlay();
    for (int i = 0; i < 200 && (game->GetMainMenu() || game->IsTransitionActive()); ++i) frame();
    SettleChapter(*levels, frame);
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
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const bool raining = game->GetEmitterManager()->Find(hud->GetRain()) != nullptr;
    std::printf("frame of play (clouds %s, rain %s, ribbon, recharge %s), main thread cpu on the %s device: "
                "median %.3f ms, 90th %.3f ms (limit 2 ms) %s\n",
                hud->GetClouds() && hud->GetClouds()->HasFrame() ? "playing" : "NOT PLAYING",
                raining ? "falling" : "MISSING", hud->IsRecharging() ? "running" : "OVER",
                game->GetLayerManager()->IsHardware() ? "hardware" : "software", median,
                times[times.size() * 9 / 10], median < 2.0 ? "ok" : "OVER");
    game->Shutdown();
    return 0;
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ScratchFolder scratch;
    if (!DemoData::Generate(scratch / "game").ok) {
        std::printf("demo folder could not be written\n");
        return 1;
    }
    char buf[4096];
    const std::string old = getcwd(buf, sizeof buf) ? buf : ".";
    if (chdir((scratch / "game").c_str()) != 0) return 1;
    UserFolders::SetBaseOverride(scratch / "user");
    const int result = Run(scratch);
    Game::DeleteGame();
    UserFolders::SetBaseOverride("");
    if (chdir(old.c_str()) != 0) return 1;
    return result;
}
