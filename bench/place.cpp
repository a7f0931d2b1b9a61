// The place scene on the demo folder: switching into "PotionPuzzleV1"
// (construction, Enter and the first update, as the level manager does it)
// against decoding the pictures its layers show by the platform alone, pair
// by pair in the same run (limit 0.5 x, goal 0.35); and the main thread's
// CPU time of a frame with a potion carried about, and of one with the order
// test's video playing (limit 2 ms median each, hardware). The scene refuses every press while
// its test runs, so the two frames are timed in turn.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/VideoLayer.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "scenes/LevelPlace.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/GameDriver.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoData.h"

namespace {

constexpr const char* kScene = "PotionPuzzle";
constexpr const char* kStored = "PotionPuzzleV1";
constexpr const char* kEntry = "12_CarnivalWagon";

LevelManager& Levels() { return GameDriver::Levels(); }

LevelPlace* Current() { return dynamic_cast<LevelPlace*>(Levels().GetCurrentLevel()); }

// Stage 1 and no flags, so every visit starts the same scene afresh.
void ResetScene() {
    Profile* profile = Game::Instance()->GetProfileManager()->GetCurrentProfile();
    profile->SetLevelStage(kScene, 1);
    profile->SetLevelFlags(kScene, std::string(31, '0'));
}

// The pictures of the scene's image layers, as it ends up with them.
std::vector<std::string> ScenePictures() {
    std::vector<std::string> pictures;
    LayerManager* layers = Game::Instance()->GetLayerManager();
    for (int i = 0; i < LevelPlace::kLayerCount; ++i) {
        const Layer* layer = layers->FindLayer(kStored, LevelPlace::kLayerNames[i]);
        if (layer) pictures.push_back(layer->GetImagePath());
    }
    return pictures;
}



void Press() {
    Mouse* mouse = Game::Instance()->GetMouse();
    Levels().OnLeftButton(mouse, 1);
    Levels().OnLeftButton(mouse, 0);
}

// Takes the potion at bar position p: a press on its bar cell.
void Take(const LevelPlace& place, int p) {
    GameDriver::Click(static_cast<int>(place.GetBarX0() + place.GetBarStep() * (static_cast<float>(p) + 0.5f)),
                      static_cast<int>(place.GetBarY0() + place.GetBarStep() / 2));
}

// Carries potion p onto its place and presses there: the copy lies centred
// on the pointer after an update with dt 0.
void Pour(const LevelPlace& place, int p) {
    Take(place, p);
    const LevelObject& target = place.GetObject(p);
    const int half = static_cast<int>(LevelPlace::kCarriedSize / 2);
    GameDriver::PointerAt(static_cast<int>(target.x) + half, static_cast<int>(target.y) + half);
    Levels().Update(0.0f);
    Press();
}

using Figures = BenchTiming::Figures;

int Run() {
    LevelManager& levels = Levels();
    LayerManager* layers = Game::Instance()->GetLayerManager();

    std::vector<std::string> pictures;
    bool opened = true;
    const BenchTiming::Rounds switches = BenchTiming::Alternate(
        15, {[&] {
                 ResetScene();
                 const double ms = BenchTiming::WallMs([&] {
                     levels.GoToLevel(kScene, kEntry, LevelManager::kAtOnceMode);
                     levels.Update(1.0f);
                 });
                 LevelPlace* place = Current();
                 opened = opened && place && place->GetName() == kStored && place->GetSlotCount() == 4;
                 if (opened && pictures.empty()) pictures = ScenePictures();
                 levels.UnloadLevel();
                 levels.Update(1.0f);
                 return ms;
             },
             [&] { return BenchTiming::PlatformAloneMs(pictures); }});
    if (!opened) {
        std::printf("the potion scene did not open\n");
        return 1;
    }
    const double ratio = switches.Ratio(0, 1);
    std::printf("switch into %s: median %.2f ms; its %zu layer pictures by the platform: median %.2f ms; "
                "ratio %.3f, the median of 15 pairs (limit 0.5, goal 0.35) %s\n",
                kStored, switches.Median(0), pictures.size(), switches.Median(1), ratio, ratio <= 0.5 ? "ok" : "OVER");

    // A potion carried about the room.
    ResetScene();
    levels.GoToLevel(kScene, kEntry, LevelManager::kAtOnceMode);
    levels.Update(1.0f);
    LevelPlace* place = Current();
    if (!place) return 1;
    Take(*place, 0);
    if (!place->GetCarried()) {
        std::printf("no potion was taken\n");
        return 1;
    }
    std::vector<double> carried;
    for (int i = 0; i < 600 && place->GetCarried(); ++i) {
        const float a = 0.05f * static_cast<float>(i);
        GameDriver::PointerAt(512 + static_cast<int>(250.0f * std::cos(a)), 400 + static_cast<int>(150.0f * std::sin(a)));
        carried.push_back(BenchTiming::LevelFrameCpuMs(levels, *layers));
        usleep(16000);
    }

    // The order test: all four poured (in the wrong order, so the scene goes
    // to its second stage afterwards), its video timed while it plays.
    std::vector<double> testing;
    int rounds = 0;
    while (testing.size() < 600 && rounds < 12) {
        ++rounds;
        ResetScene();
        levels.GoToLevel(kScene, kEntry, LevelManager::kAtOnceMode);
        levels.Update(1.0f);
        place = Current();
        if (!place) return 1;
        for (int p = 0; p < place->GetSlotCount(); ++p) Pour(*place, p);
        if (!place->IsTesting() || !place->GetTestVideo() || !place->GetTestVideo()->HasFrame()) {
            std::printf("the test video did not start (%d placed)\n", place->GetPlacedCount());
            return 1;
        }
        while (testing.size() < 600) {
            VideoLayer* video = place->GetTestVideo();
            if (!place->IsTesting() || !video || video->IsFinished()) break;
            GameDriver::PointerAt(300 + static_cast<int>(testing.size() % 400), 400);
            const double spent = BenchTiming::LevelFrameCpuMs(levels, *layers);
            // The frame that ends the test switches scenes: not a frame of the video.
            if (Current() != place || !place->IsTesting()) break;
            testing.push_back(spent);
            usleep(16000);
        }
        levels.Update(1.0f);
    }
    const Figures c = BenchTiming::Spread(carried), t = BenchTiming::Spread(testing);
    std::printf("frame with a potion carried (%zu frames), main thread cpu on the %s device: median %.3f ms, "
                "90th %.3f ms (limit 2 ms) %s\n",
                carried.size(), layers->IsHardware() ? "hardware" : "software", c.median, c.p90,
                c.median < 2.0 ? "ok" : "OVER");
    std::printf("frame with the test video playing (%zu frames over %d tests), main thread cpu on the %s device: "
                "median %.3f ms, 90th %.3f ms (limit 2 ms) %s\n",
                testing.size(), rounds, layers->IsHardware() ? "hardware" : "software", t.median, t.p90,
                t.median < 2.0 ? "ok" : "OVER");
    return 0;
}

}  // namespace

int main() { return BenchTiming::OnDemoGame(&Run); }
