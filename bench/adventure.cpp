// The adventure scene on the demo folder, hardware device. Switching into
// "01_HouseV1", the demo's heaviest scene (two full-screen pictures, the
// clouds strip, the scissors it places, the pendulum's sheet, the initial
// movie and the fireplace video whose first frames it waits for), against
// decoding those five pictures and both first frames by the platform alone,
// pair by pair in the same run (limit 0.5 x, goal 0.35); the main thread's
// CPU time of its busiest frame: an arrow under the pointer, the bar raised
// for an item flying into it, the sparkles, the pendulum, the fire and the
// clouds (limit 2 ms median); and entering "03_MayorLoungeV1" with its pendulum clock and idle
// mayor, both first frames waited for (limit 200 ms).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/EmitterManager.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/VideoLayer.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "platform/Clock.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "scenes/LevelAdventure.h"
#include "tools/demodata/DemoAmbientSection.h"
#include "tools/demodata/DemoData.h"
#include "tests/support/BenchGame.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/DemoChapterStart.h"
#include "tests/support/ScratchFolder.h"

namespace {

constexpr const char* kHouseFolder = "./data/levels/01_House/01_HouseV1/";
constexpr const char* kHousePictures[] = {"Background.jpg", "Hiding.png", "Clouds.png"};
constexpr const char* kHouseMovie = "Arrival.avi";
// The scissors' sheet comes after the house's own three pictures.
constexpr size_t kScissorsPicture = 3;
// Inside the house's travel hotspot to the lounge (160, 120, 120 x 80).
constexpr int kArrowX = 220, kArrowY = 160;
constexpr int kSwitches = 15;
constexpr int kFrames = 600;

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

LevelAdventure* Current(LevelManager* levels) { return dynamic_cast<LevelAdventure*>(levels->GetCurrentLevel()); }

int Run(BenchGame& bench) {
    if (!bench.Start()) return 1;
    Game* game = bench.GetGame();
    LevelManager* levels = game->GetLevelManager();
    LayerManager* layers = game->GetLayerManager();
    Window* window = game->GetWindow();
    ClockSource& clock = bench.GetClock();
    auto frame = [&] { bench.Frame(); };
    if (!bench.ToMainMenu()) return 1;
    game->RequestPlay();
    // The chapter loads, its video plays on real time, then its first scene
    // (the house: the questions before it are left out) plays its movie.
    for (int i = 0; i < 2000; ++i) {
        const LevelAdventure* house = Current(levels);
        if (house && house->GetName() == "01_HouseV1" && !house->GetMovieLayer() && house->GetMovieEndings() > 0 &&
            !levels->IsTransitionRunning() && !game->IsTransitionActive()) {
            break;
        }
        frame();
        usleep(16000);
    }
    Clock::SetSource(nullptr);
    if (!Current(levels) || Current(levels)->GetName() != "01_HouseV1") {
        std::printf("the chapter did not reach the house (current: %s)\n",
                    levels->GetCurrentLevel() ? levels->GetCurrentLevel()->GetName().c_str() : "none");
        return 1;
    }
    Profile* player = game->GetProfileManager()->GetCurrentProfile();
    // Each switch is a first visit: the movie mark goes back to '0'.
    std::string firstVisit = player->GetLevelFlags("01_House");
    if (firstVisit.size() > LevelAdventure::kMovieFlag) firstVisit[LevelAdventure::kMovieFlag] = '0';

    // 1. Switching into the house, against its pictures and videos by the
    // platform: its own three, the sheet of the scissors it places, the
    // pendulum's sheet, the movie and the fireplace.
    const InventoryItem* scissors = levels->GetInventoryHUD()->FindItem("Scissors");
    if (!scissors || scissors->state != 2) {
        std::printf("the house placed no scissors\n");
        return 1;
    }
    std::vector<std::string> pictures;
    for (const char* picture : kHousePictures) pictures.push_back(std::string(kHouseFolder) + picture);
    pictures.push_back(scissors->imageFile);  // kScissorsPicture
    pictures.push_back(DemoAmbientSection::kHousePendulum);
    const std::vector<BenchTiming::Video> videos = {{std::string(kHouseFolder) + kHouseMovie, false},
                                                    {DemoAmbientSection::kFire, false}};
    levels->UnloadLevel();
    levels->Update(1.0f);
    std::vector<double> sheet;
    int withMovie = 0, withFire = 0;
    const BenchTiming::Rounds rounds = BenchTiming::Alternate(
        kSwitches, {[&] {
                        player->SetLevelFlags("01_House", firstVisit);
                        const double ms = BenchTiming::WallMs([&] {
                            levels->GoToLevel("01_House", "02_Street", LevelManager::kAtOnceMode);
                            levels->Update(1.0f);
                        });
                        if (const LevelAdventure* house = Current(levels)) {
                            if (house->GetName() == "01_HouseV1" && house->GetMovieLayer() &&
                                house->GetMovieLayer()->HasFrame()) {
                                ++withMovie;
                            }
                            if (house->GetName() == "01_HouseV1" && house->GetVideoCount() == 1) ++withFire;
                        }
                        levels->UnloadLevel();
                        levels->Update(1.0f);
                        return ms;
                    },
                    [&] {
                        std::vector<double> each;
                        const double ms = BenchTiming::PlatformAloneMs(pictures, videos, &each);
                        sheet.push_back(each[kScissorsPicture]);
                        return ms;
                    }});
    const double ratio = rounds.Ratio(0, 1);
    std::printf("switch into 01_HouseV1 (%d of %d with the movie's first frame, %d with the fire's): median %.2f ms; "
                "its five pictures and both videos' first frames by the platform: median %.2f ms (the scissors' "
                "sheet %.2f ms); ratio %.3f, the median of %d pairs (limit 0.5, goal 0.35) %s\n",
                withMovie, kSwitches, withFire, rounds.Median(0), rounds.Median(1), BenchTiming::Median(sheet), ratio,
                kSwitches, ratio <= 0.5 && withMovie == kSwitches && withFire == kSwitches ? "ok" : "OVER");

    // 3. Entering the lounge, both videos' first frames waited for.
    std::vector<double> lounge;
    int bothVideos = 0;
    for (int i = 0; i < kSwitches; ++i) {
        const double start = NowMs();
        levels->GoToLevel("03_MayorLounge", "01_House", LevelManager::kAtOnceMode);
        levels->Update(1.0f);
        lounge.push_back(NowMs() - start);
        const LevelAdventure* scene = Current(levels);
        if (scene && scene->GetName() == "03_MayorLoungeV1" && scene->GetVideoCount() == 2) ++bothVideos;
        levels->UnloadLevel();
        levels->Update(1.0f);
    }
    const double slowest = *std::max_element(lounge.begin(), lounge.end());
    std::printf("entering 03_MayorLoungeV1 (%d of %d with both videos showing): median %.2f ms, slowest %.2f ms "
                "(limit 200 ms) %s\n",
                bothVideos, kSwitches, BenchTiming::Median(lounge), slowest,
                slowest < 200.0 && bothVideos == kSwitches ? "ok" : "OVER");

    // 2. The house's busiest frame, entered as a return visit with the music on.
    Clock::SetSource(&clock);
    levels->LoadMusic();
    levels->LoadAmbience();
    levels->StartMusic();
    levels->GoToLevel("01_House", "02_Street", LevelManager::kAtOnceMode);
    LevelAdventure* house = Current(levels);
    InventoryHUD* bar = levels->GetInventoryHUD();
    InventoryItem* flying = bar ? bar->FindItem("Banana") : nullptr;
    if (!house || !flying) {
        std::printf("busiest frame: %s\n", house ? "no item to fly" : "the house was not entered");
        return 1;
    }
    // The scene reads the pointer inside the move callback, before the mouse
    // takes the new position: the arrow shows from the second step inside.
    window->InjectPointer(kArrowX - 4, kArrowY);
    frame();
    window->InjectPointer(kArrowX, kArrowY);
    // A new flight before the last one lands keeps the bar raised throughout.
    int flightAge = 0;
    auto keepFlying = [&] {
        if (flying->state != 3 || ++flightAge >= 40) {
            flying->SetState(2);
            house->HandOverItem(*flying);
            flightAge = 0;
        }
    };
    for (int i = 0; i < 90; ++i) {
        keepFlying();
        frame();
        usleep(16000);
    }
    std::vector<double> frames;
    int busy = 0;
    for (int i = 0; i < kFrames; ++i) {
        keepFlying();
        const double before = BenchTiming::ThreadCpuMs();
        frame();
        frames.push_back(BenchTiming::ThreadCpuMs() - before);
        const int barState = bar->GetBarState();
        const bool raised = (barState == InventoryHUD::kOpen || barState == InventoryHUD::kOpening) &&
                            bar->GetBarOffset() >= InventoryHUD::kOpenOffset;
        if (raised && flying->state == 3 && house->GetIndicatorAlpha() > 0.0f) ++busy;
        usleep(16000);  // the clouds and the music keep real time
    }
    Clock::SetSource(nullptr);
    const BenchTiming::Figures f = BenchTiming::Spread(frames);
    std::printf("busiest house frame (%d of %d with the arrow shown, the bar raised and the item flying; %d "
                "sprites (the sparkles and the pendulum), %d videos, %d emitters, back animation %s), main thread cpu on the %s device: median %.3f ms, "
                "90th %.3f ms (limit 2 ms) %s\n",
                busy, kFrames, house->GetSpriteCount(), house->GetVideoCount(), game->GetEmitterManager()->GetEmitterCount(),
                house->IsBackAnimationOn() ? "scrolling" : "OFF", layers->IsHardware() ? "hardware" : "software",
                f.median, f.p90, f.median < 2.0 && busy == kFrames ? "ok" : "OVER");
    return 0;
}

}  // namespace

int main() { return BenchGame::Main({.openOnHouse = true}, &Run); }
