// The hidden-object scene "HouseHOLV1" of the demo folder: making, entering
// and updating it once through the level manager's factory against decoding
// the pictures it loads by the platform alone, pair by pair in the same run
// (limit 0.5 x, goal 0.35); and the main thread's CPU time of its busiest
// frame: six finds flying, the penalty's spinning cursor and the back
// animation drifting (limit 2 ms median on the hardware device).
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/VideoLayer.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "scenes/LevelCollect.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelFileReader.h"
#include "tools/demodata/DemoCollectSection.h"
#include "tools/demodata/DemoData.h"
#include "tests/support/BenchGame.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/ChapterSettle.h"
#include "tests/support/ScratchFolder.h"

namespace {

constexpr const char* kEntry = "01_House";
constexpr int kFinds = 6;
// Clear of the objects, the HUD and the exit zone.
constexpr int kMisses[3][2] = {{990, 250}, {990, 300}, {990, 350}};

// The image loads of the scene, in its order: the objects sheet twice (the
// objects and the layer they fly on), the clue font too.
std::vector<std::string> ScenePictures() {
    const std::string path = DemoCollectSection::Levels()[0].path;
    LevelFile file;
    if (LevelFileReader::Read(path, LevelFileLayout::Collect, file) != LevelFileStatus::Ok) return {};
    const std::string folder = LevelFile::LevelFolder(path, file.sceneName);
    std::vector<std::string> pictures;
    for (const std::string& name : {file.backgroundImage, file.objectsImage, file.objectsImage, file.hidingImage,
                                    file.backAnimationImage, std::string("Hint.png")}) {
        std::string picture;
        if (LevelFile::JoinFolder(folder, name, picture)) pictures.push_back(picture);
    }
    pictures.emplace_back(LevelCollect::kClueFont);
    return pictures;
}

LevelCollect* CurrentScene(LevelManager* levels) { return dynamic_cast<LevelCollect*>(levels->GetCurrentLevel()); }

// A press and a release at (x, y) as the window delivers them.
void Click(Game* game, int x, int y) {
    Window* window = game->GetWindow();
    window->InjectPointer(x, y);
    WindowMessage message;
    while (window->PeekMessage(message)) {
    }
    Mouse* mouse = game->GetMouse();
    mouse->Update();
    LevelManager* levels = game->GetLevelManager();
    levels->OnMouseMove(mouse, 0, 0);
    levels->OnLeftButton(mouse, 1);
    levels->OnLeftButton(mouse, 0);
}

int Run(BenchGame& bench) {
    if (!bench.Start() || !bench.ToMainMenu() || !bench.StartChapter()) return 1;
    Game* game = bench.GetGame();
    LevelManager* levels = game->GetLevelManager();
    ClockSource& clock = bench.GetClock();
    auto frame = [&] { bench.Frame(); };
    Clock::SetSource(nullptr);
    levels->Update(0.0f);  // the game HUD
    levels->UnloadLevel();
    levels->Update(1.0f);
    Profile* profile = game->GetProfileManager()->GetCurrentProfile();
    const std::string noFlags(Profile::kStateTextCapacity, '0');

    const std::vector<std::string> pictures = ScenePictures();
    bool made = true, decoded = true;
    const BenchTiming::Rounds rounds = BenchTiming::Alternate(
        15, {[&] {
                 const double ms = BenchTiming::WallMs([&] {
                     levels->GoToLevel(DemoCollectSection::kScene, kEntry, LevelManager::kAtOnceMode);
                     levels->Update(1.0f);
                 });
                 const LevelCollect* scene = CurrentScene(levels);
                 made = made && scene && scene->GetName() == "HouseHOLV1" && scene->GetObjectCount() == 13;
                 levels->UnloadLevel();
                 levels->Update(1.0f);
                 return ms;
             },
             [&] {
                 bool all = false;
                 const double ms = BenchTiming::PlatformAloneMs(pictures, {}, nullptr, &all);
                 decoded = decoded && all;
                 return ms;
             }});
    const double ratio = rounds.Ratio(0, 1);
    const bool makeOk = made && decoded && ratio <= 0.5;
    std::printf("make, enter and update HouseHOLV1%s: median %.2f ms; its %zu pictures decoded alone%s: "
                "median %.2f ms; ratio %.3f, the median of 15 pairs (limit 0.5, goal 0.35) %s\n",
                made ? "" : " (NOT MADE)", rounds.Median(0), pictures.size(), decoded ? "" : " (NOT DECODED)",
                rounds.Median(1), ratio, makeOk ? "ok" : "OVER");

    // Each round enters the scene afresh, closes the intro, finds six objects
    // and misses three times; its frames count while all six still fly.
    Clock::SetSource(&clock);
    std::vector<double> times;
    int penaltyFrames = 0, backFrames = 0;
    for (int round = 0; round < 40 && times.size() < 600; ++round) {
        profile->SetLevelFlags("HouseHOLV1", noFlags);
        levels->GoToLevel(DemoCollectSection::kScene, kEntry, LevelManager::kAtOnceMode);
        frame();
        LevelCollect* scene = CurrentScene(levels);
        if (!scene) break;
        Click(game, 512, 400);  // closes the intro
        for (int i = 0; i < 10; ++i) frame();
        for (int i = 0; i < kFinds; ++i) {
            int x = 0, y = 0;
            DemoCollectSection::ObjectCentre(i, x, y);
            Click(game, x, y);
        }
        for (const auto& miss : kMisses) Click(game, miss[0], miss[1]);
        if (scene->GetFlightCount() != kFinds || !scene->IsPenaltyOn()) {
            std::printf("the round did not start: %d flights, penalty %s\n", scene->GetFlightCount(),
                        scene->IsPenaltyOn() ? "on" : "off");
            break;
        }
        while (CurrentScene(levels) == scene && scene->GetFlightCount() == kFinds) {
            const float back = scene->GetBackAnimationPosition();
            const double before = BenchTiming::ThreadCpuMs();
            frame();
            times.push_back(BenchTiming::ThreadCpuMs() - before);
            if (scene->IsPenaltyOn() && game->GetCursorRotation() != 0.0f) ++penaltyFrames;
            if (scene->GetBackAnimationPosition() != back) ++backFrames;
            usleep(16000);  // the HUD's clouds keep real time
        }
        levels->UnloadLevel();
        frame();
    }
    Clock::SetSource(nullptr);
    if (times.empty()) return 1;
    const BenchTiming::Figures f = BenchTiming::Spread(times);
    const bool frameOk = f.median < 2.0;
    std::printf("busiest frame (%d finds flying, penalty cursor spinning in %d of %zu, back animation moving in %d), "
                "main thread cpu on the %s device: median %.3f ms, 90th %.3f ms (limit 2 ms) %s\n",
                kFinds, penaltyFrames, times.size(), backFrames,
                game->GetLayerManager()->IsHardware() ? "hardware" : "software", f.median, f.p90,
                frameOk ? "ok" : "OVER");
    return makeOk && frameOk ? 0 : 1;
}

}  // namespace

int main() { return BenchGame::Main({.player = "Bench", .takeMessages = false}, &Run); }
