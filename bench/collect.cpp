// The hidden-object scene "HouseHOLV1" of the demo folder: making, entering
// and updating it once through the level manager's factory against decoding
// the pictures it loads by the platform alone, in the same run (limit
// 1.25 x); and the main thread's CPU time of its busiest frame: six finds
// flying, the penalty's spinning cursor and the back animation drifting
// (limit 2 ms median on the hardware device).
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
#include "platform/Image.h"
#include "platform/ImageDecoder.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "scenes/LevelCollect.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelFileReader.h"
#include "scenes/SceneCreators.h"
#include "tools/demodata/DemoCollectSection.h"
#include "tools/demodata/DemoData.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/ChapterSettle.h"
#include "tests/support/ScratchFolder.h"

namespace {

constexpr const char* kEntry = "01_House";
constexpr int kFinds = 6;
// Clear of the objects, the HUD and the exit zone.
constexpr int kMisses[3][2] = {{990, 250}, {990, 300}, {990, 350}};

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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

// -1 when a picture did not decode.
double DecodeAlone(const std::vector<std::string>& pictures) {
    const double start = NowMs();
    for (const std::string& picture : pictures) {
        std::vector<uint8_t> bytes;
        Image image;
        if (!FileSystem::ReadBinary(FileSystem::Resolve(picture), bytes) ||
            !ImageDecoder::Decode(bytes.data(), bytes.size(), image)) {
            return -1.0;
        }
    }
    return NowMs() - start;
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

int Run() {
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
    while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
    if (game->GetIntroVideo()) game->GetIntroVideo()->Stop();
    ManualClock clock(100000);
    Clock::SetSource(&clock);
    auto frame = [&] {
        clock.Advance(17);
        game->Frame();
    };
    for (int i = 0; i < 200 && !game->GetMainMenu(); ++i) frame();
    game->RequestPlay();
    for (int i = 0; i < 200 && (game->GetMainMenu() || game->IsTransitionActive()); ++i) frame();
    SettleChapter(*levels, frame);
    Clock::SetSource(nullptr);
    levels->Update(0.0f);  // the game HUD
    levels->UnloadLevel();
    levels->Update(1.0f);
    Profile* profile = game->GetProfileManager()->GetCurrentProfile();
    const std::string noFlags(Profile::kStateTextCapacity, '0');

    const std::vector<std::string> pictures = ScenePictures();
    std::vector<double> makes, alone;
    bool made = true;
    for (int i = 0; i < 15; ++i) {
        const double start = NowMs();
        levels->GoToLevel(DemoCollectSection::kScene, kEntry, LevelManager::kAtOnceMode);
        levels->Update(1.0f);
        makes.push_back(NowMs() - start);
        const LevelCollect* scene = CurrentScene(levels);
        made = made && scene && scene->GetName() == "HouseHOLV1" && scene->GetObjectCount() == 13;
        levels->UnloadLevel();
        levels->Update(1.0f);
        alone.push_back(DecodeAlone(pictures));
    }
    const bool decoded = std::none_of(alone.begin(), alone.end(), [](double ms) { return ms < 0.0; });
    const double make = BenchTiming::Median(makes), decode = BenchTiming::Median(alone);
    const double ratio = decode > 0.0 ? make / decode : 0.0;
    const bool makeOk = made && decoded && ratio <= 1.25;
    std::printf("make, enter and update HouseHOLV1%s: median %.2f ms; its %zu pictures decoded alone%s: "
                "median %.2f ms; ratio %.3f (limit 1.25) %s\n",
                made ? "" : " (NOT MADE)", make, pictures.size(), decoded ? "" : " (NOT DECODED)", decode, ratio,
                makeOk ? "ok" : "OVER");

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
    const double median = BenchTiming::Median(times);
    std::sort(times.begin(), times.end());
    const bool frameOk = median < 2.0;
    std::printf("busiest frame (%d finds flying, penalty cursor spinning in %d of %zu, back animation moving in %d), "
                "main thread cpu on the %s device: median %.3f ms, 90th %.3f ms (limit 2 ms) %s\n",
                kFinds, penaltyFrames, times.size(), backFrames,
                game->GetLayerManager()->IsHardware() ? "hardware" : "software", median,
                times[times.size() * 9 / 10], frameOk ? "ok" : "OVER");
    game->Shutdown();
    return makeOk && frameOk ? 0 : 1;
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
    const int result = Run();
    Game::DeleteGame();
    UserFolders::SetBaseOverride("");
    if (chdir(old.c_str()) != 0) return 1;
    return result;
}
