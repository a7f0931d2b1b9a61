// A conversation frame: the main thread's CPU time of a game frame while a
// 640 x 480 conversation video plays under a subtitle line (limit: 2 ms
// median on the hardware device).
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/FontLayer.h"
#include "engine/LayerManager.h"
#include "engine/VideoLayer.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "platform/Clock.h"
#include "platform/UserFolders.h"
#include "scenes/LevelConversation.h"
#include "scenes/SceneCreators.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/VideoWriter.h"
#include "tools/headless/HeadlessClock.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/ChapterSettle.h"

namespace {

// The video keeps real time: frames come at most 60 a second, as the
// program paces them.
void Pace(std::chrono::steady_clock::time_point start) {
    std::this_thread::sleep_until(start + std::chrono::microseconds(16600));
}

int Run(const ScratchFolder& scratch) {
    // One line shown all along, over a 30 s video of the conversation's size.
    VideoWriter::Options options;
    options.width = 640;
    options.height = 480;
    options.fps = 8;
    options.frames = 240;
    if (!VideoWriter::WriteIndexedAvi(scratch / "game/data/gfx/Videos/Characters/avi_Mayor1.AVI", options)) return 1;
    scratch.Write("game/data/gfx/Videos/Characters/avi_Mayor1.AVI.txt",
                  "1\r\nMy wife has been gone for three days, and nobody in town will say where.\r\n");
    if (chdir((scratch / "game").c_str()) != 0) return 1;
    UserFolders::SetBaseOverride(scratch / "user");
    SceneCreators::Install();
    Application app;
    if (!app.CreateGameWindow(1024, 768)) {
        std::printf("conversation frames: the game did not start\n");
        return 1;
    }
    Game* game = Game::Instance();
    while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
    // Ticks move by hand; sleeps are real, so the first-frame wait works.
    HeadlessClock clock;
    uint32_t now = 100000;
    Clock::SetSource(&clock);
    auto frame = [&] {
        now += 17;
        clock.Set(now);
        game->Frame();
    };
    Game::OnLeftButton(1);  // skip the intro
    for (int i = 0; i < 200 && !game->GetMainMenu(); ++i) frame();
    game->RequestPlay();
    for (int i = 0; i < 200 && (game->GetMainMenu() || game->IsTransitionActive()); ++i) frame();
    LevelManager* levels = game->GetLevelManager();
    SettleChapter(*levels, frame);
    levels->GoToLevel("avi_Mayor1.AVI", "03_MayorLoungeV1", 1);
    auto* conversation = dynamic_cast<LevelConversation*>(levels->GetCurrentLevel());
    if (!conversation || !conversation->GetVideo() || !conversation->GetVideo()->HasFrame()) {
        std::printf("conversation frames: the conversation did not start with a picture\n");
        return 1;
    }
    for (int i = 0; i < 30; ++i) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        Pace(start);
    }
    // Measured while the video plays under its line; the scene goes once the
    // video ends and fades out, so the loop stops before that.
    std::vector<double> times;
    bool subtitleShown = true;
    while (times.size() < 300 && levels->GetCurrentLevel() == conversation &&
           !conversation->GetVideo()->IsFinished()) {
        const auto start = std::chrono::steady_clock::now();
        const double before = BenchTiming::ThreadCpuMs();
        frame();
        times.push_back(BenchTiming::ThreadCpuMs() - before);
        subtitleShown = subtitleShown && conversation->GetSubtitleTextId() != -1;
        Pace(start);
    }
    if (times.size() < 100) {
        std::printf("conversation frames: only %zu frames measured\n", times.size());
        return 1;
    }
    Clock::SetSource(nullptr);
    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    std::printf("conversation frame (640 x 480 video, %s, %zu frames), main thread cpu on the %s device: "
                "median %.3f ms, 90th %.3f ms (limit 2 ms) %s\n",
                subtitleShown ? "a subtitle" : "NO SUBTITLE", times.size(),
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
    int status = 0;
    {
        status = Run(scratch);
    }
    Game::DeleteGame();
    UserFolders::SetBaseOverride("");
    return status;
}
