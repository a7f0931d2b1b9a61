// The inventory bar: InventoryHUD::Update with 199 items listed, 30 of them
// in the bar, the bar open and an item hovered (limit 0.1 ms median), and the
// whole frame of play around it on the hardware device (limit 2 ms median),
// on the demo folder with a probe scene standing in for "01_House".
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/LayerManager.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ProfileManager.h"
#include "game/ui/InventoryHUD.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "scenes/SceneCreators.h"
#include "tools/demodata/DemoData.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/ChapterSettle.h"
#include "tests/support/DemoChapterStart.h"

namespace {

constexpr int kListed = 199;
constexpr int kInBar = 30;

void Run(const ScratchFolder& scratch) {
    // The bar loads every item file of the folder: the demo's, and ours up to
    // 199 keys over one demo picture.
    int demoItems = 0;
    for (const std::string& name : FileSystem::ListFolder(scratch / "game/data/inventory", false)) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ivn") == 0) ++demoItems;
    }
    for (int i = 0; i < kListed - demoItems; ++i) {
        scratch.Write("game/data/inventory/Bench" + std::to_string(i) + ".ivn",
                      "Bench_Item Bench" + std::to_string(i) + " ./data/gfx/Inventory/Banana.png\r\n");
    }
    char buf[4096];
    const std::string old = getcwd(buf, sizeof buf) ? buf : ".";
    if (chdir((scratch / "game").c_str()) != 0) return;
    UserFolders::SetBaseOverride(scratch / "user");
    {
        ProfileManager players;  // a player, so that the scene's stage is 1
        players.Init();
        players.SelectOrCreate("Ann");
    }
    Game::DeleteGame();
    {
        SceneCreators::Install();
        Application app;
        if (!app.CreateGameWindow(1024, 768)) {
            std::printf("inventory: the game did not start\n");
            return;
        }
        Game* game = Game::Instance();
        while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
        ManualClock clock(100000);
        Clock::SetSource(&clock);
        Window* window = game->GetWindow();
        // One window message a frame, as the main loop takes them.
        auto frame = [&] {
            WindowMessage message;
            window->PeekMessage(message);
            clock.Advance(17);
            game->Frame();
        };
        Game::OnLeftButton(1);
        for (int i = 0; i < 200 && game->GetIntroVideo(); ++i) frame();
        game->ReturnToMainMenu();
        game->RequestPlay();
        for (int i = 0; i < 120 && (game->GetMainMenu() || game->IsTransitionActive()); ++i) frame();
        LevelManager* levels = game->GetLevelManager();
        SettleChapter(*levels, frame);
        ProbeLevel::Log log;
        ProbeLevel::RegisterAll(*levels, &log);
        for (int i = 0; i < 120 && levels->IsTransitionRunning(); ++i) frame();
        levels->GoToLevel("01_House", nullptr, 1);
        if (!levels->GetCurrentLevel()) {
            std::printf("inventory: no scene\n");
            return;
        }
        InventoryHUD* bar = levels->GetInventoryHUD();
        for (int i = 0; i < kInBar && i < bar->GetItemCount(); ++i) {
            bar->GetItem(i)->Show();
            bar->GetItem(i)->SetState(4);
        }
        window->InjectPointer(300, 740);
        for (int i = 0; i < 60; ++i) frame();
        window->InjectPointer(200, 700);
        for (int i = 0; i < 30; ++i) frame();
        const bool ready = bar->GetBarState() == InventoryHUD::kOpen && bar->GetHoveredItem() != nullptr &&
                           bar->GetItemCount() == kListed;

        std::vector<double> updates;
        for (int i = 0; i < 2000; ++i) {
            const double before = BenchTiming::ThreadCpuMs();
            bar->Update(16.0f / 16.6f);
            updates.push_back(BenchTiming::ThreadCpuMs() - before);
        }
        std::vector<double> frames;
        for (int i = 0; i < 600; ++i) {
            const double before = BenchTiming::ThreadCpuMs();
            frame();
            frames.push_back(BenchTiming::ThreadCpuMs() - before);
        }
        Clock::SetSource(nullptr);
        const double update = BenchTiming::Median(updates), whole = BenchTiming::Median(frames);
        std::printf("inventory update, %d items listed, %d in the open bar, one hovered%s: median %.4f ms "
                    "(limit 0.1 ms) %s\n",
                    bar->GetItemCount(), kInBar, ready ? "" : " (SETUP FAILED)", update, update < 0.1 ? "ok" : "OVER");
        std::printf("frame of play with the bar open and hovered, main thread cpu on the %s device: median %.3f ms, "
                    "90th %.3f ms (limit 2 ms) %s\n",
                    game->GetLayerManager()->IsHardware() ? "hardware" : "software", whole,
                    [&] { std::sort(frames.begin(), frames.end()); return frames[frames.size() * 9 / 10]; }(),
                    whole < 2.0 ? "ok" : "OVER");
        game->Shutdown();
    }
    Game::DeleteGame();
    UserFolders::SetBaseOverride("");
    if (chdir(old.c_str()) != 0) return;
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ScratchFolder scratch;
    // The chapter opens on the house, where the bar shows.
    if (!DemoData::Generate(scratch / "game").ok || !DemoChapterStart::OpenOnHouse(scratch / "game")) {
        std::printf("demo folder could not be written\n");
        return 1;
    }
    Run(scratch);
    return 0;
}
