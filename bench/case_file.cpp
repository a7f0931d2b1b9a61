// The open case file on the demo folder: the main thread's CPU time of a
// frame showing a page of two entries with wrapped texts, and of one showing
// the task page with 18 tasks struck through, the pointer moving over the
// buttons (limit 2 ms median each, hardware device).
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/CaseFile.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/GameDriver.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoData.h"

namespace {

using Figures = BenchTiming::Figures;

// 600 frames, the pointer sweeping across the tab and page buttons.
Figures Frames(LayerManager* layers) {
    std::vector<double> times;
    for (int i = 0; i < 600; ++i) {
        // x steps by 7 and wraps within 60 to 999, while y alternates between 710 and 70: i = 134
        // gives (998, 710), i = 135 gives (65, 70).
        GameDriver::PointerAt(60 + (i * 7) % 940, i % 2 ? 70 : 710);
        // The clock is read after the pointer has moved, so a sample covers the update, the
        // drawing and the present, but not the pointer call.
        const double before = BenchTiming::ThreadCpuMs();
        GameDriver::Levels().Update(1.0f);
        layers->BeginFrame();
        layers->DrawLayers();
        layers->EndFrame();
        layers->Present();
        times.push_back(BenchTiming::ThreadCpuMs() - before);
    }
    return BenchTiming::Spread(times);
}

// Returns 1 only when a page cannot be set up as intended; a median of 2 ms or more prints OVER
// and still returns 0.
int Run() {
    LevelManager& levels = GameDriver::Levels();
    LayerManager* layers = Game::Instance()->GetLayerManager();
    CaseFile* file = levels.GetCaseFile();
    if (!file) {
        std::printf("no case file\n");
        return 1;
    }
    levels.GoToLevel("03_MayorLounge", nullptr, LevelManager::kAtOnceMode);
    levels.Update(1.0f);
    file->AddEntry("05_ButlerKeys");
    file->AddEntry("06_ButlerLamp");
    file->SetCurrentTab("BUTLER");
    levels.GoToLevel(LevelManager::kCaseFileName, "03_MayorLounge", LevelManager::kAtOnceMode);
    levels.Update(1.0f);
    const CaseFileTab* tab = file->GetOpenTab();
    // Both halves of the page must hold an entry, or the figure would describe a lighter page than
    // the printed line claims.
    if (levels.GetCurrentLevel() != file || !tab || tab->GetName() != "BUTLER" || tab->GetShownEntryA().empty() ||
        tab->GetShownEntryB().empty()) {
        std::printf("the entries page did not show\n");
        return 1;
    }
    const Figures entries = Frames(layers);
    std::printf("case file page of two wrapped entries, main thread cpu on the %s device: median %.3f ms, "
                "90th %.3f ms (limit 2 ms) %s\n",
                layers->IsHardware() ? "hardware" : "software", entries.median, entries.p90,
                entries.median < 2.0 ? "ok" : "OVER");

    // Fills exactly one page. Ids count from 0 and rooms from 1, so Task0 asks about room 1; each
    // task is added open, then marked done.
    for (int i = 0; i < CaseFile::kTasksPerPage; ++i) {
        const std::string id = "Task" + std::to_string(i);
        const std::string text = "Ask about the lamp and the keys in room " + std::to_string(i + 1);
        file->AddTask(id.c_str(), text.c_str(), false);
        file->SetTaskDone(id.c_str(), true);
    }
    GameDriver::Click(750, 70);  // the tasks tab
    const Layer* strike = layers->FindLayer(CaseFile::kGroup, "StrikeThrough");
    // Removed slots still count in GetSlotCount, so they are subtracted: 20 slots with 2 removed
    // would give 18. A missing layer gives 0, which fails the check below.
    const int struck = strike ? strike->GetSlotCount() - strike->GetRemovedCount() : 0;
    if (!file->GetOpenTab() || file->GetOpenTab()->GetName() != CaseFile::kTasksTab ||
        struck != CaseFile::kTasksPerPage) {
        std::printf("the task page did not show its 18 struck tasks (%d)\n", struck);
        return 1;
    }
    // The same sweep as for the entries page, so the two medians can be compared.
    const Figures tasks = Frames(layers);
    std::printf("case file task page with %d tasks struck, main thread cpu on the %s device: median %.3f ms, "
                "90th %.3f ms (limit 2 ms) %s\n",
                struck, layers->IsHardware() ? "hardware" : "software", tasks.median, tasks.p90,
                tasks.median < 2.0 ? "ok" : "OVER");
    return 0;
}

}  // namespace

// Run uses Game::Instance() straight away, so it is passed as a callback instead of being called
// directly.
int main() { return BenchTiming::OnDemoGame(&Run); }
