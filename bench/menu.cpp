// The main menu: the whole runner process from start to the first frame of
// the menu on the demo folder (the intro skipped by a click as soon as it
// shows), and on each device the main thread's CPU time of a menu frame with
// the menu video playing, as draw, draw + present and the whole frame (limit:
// 2 ms median on the hardware device), and the whole process's CPU a frame.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/LayerManager.h"
#include "game/Application.h"
#include "game/Game.h"
#include "platform/Clock.h"
#include "platform/UserFolders.h"
#include "tools/demodata/DemoData.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/BenchGame.h"
#include "tests/support/BenchTiming.h"

namespace {

// The main thread's CPU time at the frame's draw, present and input steps.
class StepTimes : public Game::FrameObserver {
public:
    void OnFrameStep(const char* step) override {
        const std::string name = step;
        if (name == "draw") draw_ = BenchTiming::ThreadCpuMs();
        if (name == "present") present_ = BenchTiming::ThreadCpuMs();
        if (name == "input") input_ = BenchTiming::ThreadCpuMs();
    }
    double Draw() const { return present_ - draw_; }
    double DrawAndPresent() const { return input_ - draw_; }

private:
    double draw_ = 0;
    double present_ = 0;
    double input_ = 0;
};

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

// At 16 ms frames the logos take about 830 frames; the click comes just after.
constexpr int kClickFrame = 835;
constexpr int kMenuFrame = 900;

void WholeProcess(const ScratchFolder& scratch) {
    scratch.Write("click.txt", std::to_string(kClickFrame) + " press left\n" + std::to_string(kClickFrame + 1) +
                                   " release left\n");
    const std::string command = std::string(MORVALENE_BUILD_DIR) + "/tools/morvalene-headless --game " +
                                scratch / "game" + " --user-dir " + scratch / "user" + " --input " +
                                scratch / "click.txt" + " --frames " + std::to_string(kMenuFrame) + " --state " +
                                scratch / "state.json";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const std::string state = scratch.Read("state.json");
    const bool menu = state.find("MAINMENU_") != std::string::npos;
    std::printf("runner, start to the main menu (%d frames, intro skipped at frame %d): %s, wall %.2f s, "
                "cpu user %.2f s + system %.2f s, peak rss %ld MB\n",
                kMenuFrame, kClickFrame, status == 0 && menu ? "menu shown" : "MENU NOT SHOWN", wall,
                Seconds(usage.ru_utime), Seconds(usage.ru_stime), usage.ru_maxrss / 1024);
}

void MenuFrames(BenchGame& bench, bool software) {
    if (software) {
        setenv("SDL_RENDER_DRIVER", "software", 1);
    } else {
        unsetenv("SDL_RENDER_DRIVER");
    }
    // Frames of 16.6 ms on a hand-driven tick counter; the video keeps real time.
    if (bench.Start(software ? "user-software" : "user-hardware") && bench.ToMainMenu()) {
        Game* game = bench.GetGame();
        auto frame = [&] { bench.Frame(); };
        for (int i = 0; i < 60; ++i) frame();  // the menu's fade-in
        StepTimes steps;
        game->SetFrameObserver(&steps);
        std::vector<double> draw, drawAndPresent, whole;
        constexpr int kFrames = 600;
        const double processBefore = BenchTiming::ProcessCpuMs();
        for (int i = 0; i < kFrames; ++i) {
            const double before = BenchTiming::ThreadCpuMs();
            frame();
            whole.push_back(BenchTiming::ThreadCpuMs() - before);
            draw.push_back(steps.Draw());
            drawAndPresent.push_back(steps.DrawAndPresent());
            // The video runs on real time: let it deliver as at 60 frames a second.
            usleep(16000);
        }
        const double processPerFrame = (BenchTiming::ProcessCpuMs() - processBefore) / kFrames;
        game->SetFrameObserver(nullptr);
        Clock::SetSource(nullptr);
        const bool hardware = game->GetLayerManager()->IsHardware();
        const double median = BenchTiming::Median(whole);
        std::printf("main-menu frame on the %s device, main thread cpu (median): draw %.3f ms, draw + present "
                    "%.3f ms, whole frame %.3f ms%s; whole process %.3f ms cpu a frame (all threads)\n",
                    hardware ? "hardware" : "software", BenchTiming::Median(draw), BenchTiming::Median(drawAndPresent), median,
                    hardware ? (median < 2.0 ? " (limit 2 ms) ok" : " (limit 2 ms) OVER") : "",
                    processPerFrame);
    }
    bench.Stop();
    unsetenv("SDL_RENDER_DRIVER");
}

int Run(BenchGame& bench) {
    WholeProcess(bench.Scratch());
    MenuFrames(bench, false);
    MenuFrames(bench, true);
    return 0;
}

}  // namespace

int main() { return BenchGame::Main({.player = "", .takeMessages = false}, &Run); }
