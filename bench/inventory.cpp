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
#include "tools/demodata/DemoData.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/BenchGame.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/ChapterSettle.h"
#include "tests/support/DemoChapterStart.h"

namespace {

constexpr int kListed = 199;
constexpr int kInBar = 30;

int Run(BenchGame& bench) {
    // The bar loads every item file of the folder: the demo's, and ours up to
    // 199 keys over one demo picture.
    const ScratchFolder& scratch = bench.Scratch();
    int demoItems = 0;
    for (const std::string& name : FileSystem::ListFolder(scratch / "game/data/inventory", false)) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ivn") == 0) ++demoItems;
    }
    for (int i = 0; i < kListed - demoItems; ++i) {
        scratch.Write("game/data/inventory/Bench" + std::to_string(i) + ".ivn",
                      "Bench_Item Bench" + std::to_string(i) + " ./data/gfx/Inventory/Banana.png\r\n");
    }
    // A player, so that the scene's stage is 1.
    if (!bench.Start() || !bench.ToMainMenu() || !bench.StartChapter()) return 1;
    {
        Game* game = bench.GetGame();
        LevelManager* levels = game->GetLevelManager();
        Window* window = game->GetWindow();
        auto frame = [&] { bench.Frame(); };
        ProbeLevel::RegisterAll(*levels, &bench.ProbeLog());
        for (int i = 0; i < 120 && levels->IsTransitionRunning(); ++i) frame();
        levels->GoToLevel("01_House", nullptr, 1);
        if (!levels->GetCurrentLevel()) {
            std::printf("inventory: no scene\n");
            return 1;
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
        const double update = BenchTiming::Median(updates);
        const BenchTiming::Figures whole = BenchTiming::Spread(frames);
        std::printf("inventory update, %d items listed, %d in the open bar, one hovered%s: median %.4f ms "
                    "(limit 0.1 ms) %s\n",
                    bar->GetItemCount(), kInBar, ready ? "" : " (SETUP FAILED)", update, update < 0.1 ? "ok" : "OVER");
        std::printf("frame of play with the bar open and hovered, main thread cpu on the %s device: median %.3f ms, "
                    "90th %.3f ms (limit 2 ms) %s\n",
                    game->GetLayerManager()->IsHardware() ? "hardware" : "software", whole.median, whole.p90,
                    whole.median < 2.0 ? "ok" : "OVER");
    }
    return 0;
}

}  // namespace

// The chapter opens on the house, where the bar shows.
int main() { return BenchGame::Main({.openOnHouse = true}, &Run); }
