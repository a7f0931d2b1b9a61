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
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/VideoWriter.h"
#include "tools/headless/HeadlessClock.h"
#include "tests/support/BenchGame.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/ChapterSettle.h"

namespace {

// The video keeps real time: frames come at most 60 a second, as the
// program paces them.
void Pace(std::chrono::steady_clock::time_point start) {
    std::this_thread::sleep_until(start + std::chrono::microseconds(16600));
}

int Run(BenchGame& bench) {
    // One line shown all along, over a 30 s video of the conversation's size.
    const ScratchFolder& scratch = bench.Scratch();
    VideoWriter::Options options;
    options.width = 640;
    options.height = 480;
    options.fps = 8;
    options.frames = 240;
    if (!VideoWriter::WriteIndexedAvi(scratch / "game/data/gfx/Videos/Characters/avi_Mayor1.AVI", options)) return 1;
    scratch.Write("game/data/gfx/Videos/Characters/avi_Mayor1.AVI.txt",
                  "1\r\nMy wife has been gone for three days, and nobody in town will say where.\r\n");
    // Ticks move by hand; sleeps are real, so the first-frame wait works.
    if (!bench.Start() || !bench.ToMainMenu() || !bench.StartChapter()) return 1;
    Game* game = bench.GetGame();
    LevelManager* levels = game->GetLevelManager();
    auto frame = [&] { bench.Frame(); };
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
    const BenchTiming::Figures f = BenchTiming::Spread(times);
    std::printf("conversation frame (640 x 480 video, %s, %zu frames), main thread cpu on the %s device: "
                "median %.3f ms, 90th %.3f ms (limit 2 ms) %s\n",
                subtitleShown ? "a subtitle" : "NO SUBTITLE", times.size(),
                game->GetLayerManager()->IsHardware() ? "hardware" : "software", f.median, f.p90,
                f.median < 2.0 ? "ok" : "OVER");
    return 0;
}

}  // namespace

int main() { return BenchGame::Main({.realSleeps = true, .takeMessages = false}, &Run); }
