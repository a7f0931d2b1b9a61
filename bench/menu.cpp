// The main menu: the whole runner process from start to the first frame of
// the menu on the demo folder (the intro skipped by a click as soon as it
// shows), and the main thread's CPU time of a menu frame with the menu video
// playing (limit: 2 ms median on the hardware device).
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

namespace {

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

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

void MenuFrames(const ScratchFolder& scratch) {
    char buf[4096];
    const std::string old = getcwd(buf, sizeof buf) ? buf : ".";
    if (chdir((scratch / "game").c_str()) != 0) return;
    UserFolders::SetBaseOverride(scratch / "user2");
    {
        Application app;
        if (!app.CreateGameWindow(1024, 768)) {
            std::printf("menu frames: the game did not start\n");
            return;
        }
        Game* game = Game::Instance();
        while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
        // Frames of 16.6 ms on a hand-driven tick counter; the video keeps real time.
        ManualClock clock(100000);
        Clock::SetSource(&clock);
        auto frame = [&] {
            clock.Advance(17);
            game->Frame();
        };
        Game::OnLeftButton(1);
        for (int i = 0; i < 200 && !game->GetMainMenu(); ++i) frame();
        if (!game->GetMainMenu()) {
            std::printf("menu frames: the menu did not open\n");
            return;
        }
        for (int i = 0; i < 60; ++i) frame();  // the menu's fade-in
        std::vector<double> times;
        for (int i = 0; i < 600; ++i) {
            const double before = ThreadCpuMs();
            frame();
            times.push_back(ThreadCpuMs() - before);
            // The video runs on real time: let it deliver as at 60 frames a second.
            usleep(16000);
        }
        Clock::SetSource(nullptr);
        std::sort(times.begin(), times.end());
        const double median = times[times.size() / 2];
        std::printf("main-menu frame, main thread cpu on the %s device: median %.3f ms, 90th %.3f ms "
                    "(limit 2 ms) %s\n",
                    game->GetLayerManager()->IsHardware() ? "hardware" : "software", median,
                    times[times.size() * 9 / 10], median < 2.0 ? "ok" : "OVER");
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
    if (!DemoData::Generate(scratch / "game").ok) {
        std::printf("demo folder could not be written\n");
        return 1;
    }
    WholeProcess(scratch);
    MenuFrames(scratch);
    return 0;
}
