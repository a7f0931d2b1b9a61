// A zooming cinematic frame on the demo folder: the first shot of the demo
// cinematic zooming in under its first line, with the NEXT and SKIP buttons,
// the bars and the background loop. Main-thread CPU of the whole frame, of
// its draw and present, and of the cinematic's own update (limit: 2 ms median
// for the frame on the hardware device).
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/LayerManager.h"
#include "game/Application.h"
#include "game/CinematicPlayer.h"
#include "game/CinematicSequence.h"
#include "game/Game.h"
#include "game/ProfileManager.h"
#include "platform/Clock.h"
#include "platform/UserFolders.h"
#include "scenes/SceneCreators.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoCinematicSection.h"
#include "tools/demodata/DemoData.h"
#include "tests/support/BenchTiming.h"

namespace {

// Times the draw step: from "draw" to "input".
class DrawTimer : public Game::FrameObserver {
public:
    void OnFrameStep(const char* step) override {
        if (std::strcmp(step, "draw") == 0) start_ = BenchTiming::ThreadCpuMs();
        if (std::strcmp(step, "input") == 0) last = BenchTiming::ThreadCpuMs() - start_;
    }
    double last = 0;

private:
    double start_ = 0;
};

struct Figures {
    double median = 0, p90 = 0;
};

Figures Of(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times[times.size() * 9 / 10]};
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ScratchFolder scratch;
    // The demo's sequence opens on the chapter: this one on the cinematic.
    if (!DemoData::Generate(scratch / "game").ok ||
        !scratch.Write("game/GameSequence.msf", std::string("CINEMATIC_BEGIN\r\nFile ") +
                                                    DemoCinematicSection::kScriptPath + " 2\r\nCINEMATIC_END\r\n") ||
        chdir((scratch / "game").c_str()) != 0) {
        std::printf("demo folder could not be written\n");
        return 1;
    }
    UserFolders::SetBaseOverride(scratch / "user");
    {
        SceneCreators::Install();
        Application app;
        if (!app.CreateGameWindow(1024, 768)) {
            std::printf("the game did not start\n");
            return 1;
        }
        Game* game = Game::Instance();
        while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
        ManualClock clock(100000);
        Clock::SetSource(&clock);
        auto frame = [&] {
            clock.Advance(17);
            game->Frame();
        };
        Game::OnLeftButton(1);
        for (int i = 0; i < 200 && !game->GetMainMenu(); ++i) frame();
        game->GetProfileManager()->SelectOrCreate("Ann");
        game->RequestPlay();
        CinematicPlayer* player = game->GetCinematicPlayer();
        for (int i = 0; i < 400 && !(player->IsActive() && player->GetSequence()->GetCurrentLine() == 0); ++i) {
            frame();
        }
        CinematicSequence* sequence = player->IsActive() ? player->GetSequence() : nullptr;
        if (!sequence || sequence->GetCurrentLine() != 0 || sequence->GetEffect() != kZoomInRight) {
            std::printf("the zooming shot did not show\n");
            return 1;
        }
        DrawTimer draw;
        game->SetFrameObserver(&draw);
        std::vector<double> frames, draws, updates;
        const float left = sequence->GetImageRect()[0];
        for (int i = 0; i < 600; ++i) {
            const double before = BenchTiming::ThreadCpuMs();
            frame();
            frames.push_back(BenchTiming::ThreadCpuMs() - before);
            draws.push_back(draw.last);
        }
        // The cinematic's update alone, on the same shot.
        for (int i = 0; i < 600; ++i) {
            const double before = BenchTiming::ThreadCpuMs();
            player->Update(1.0f);
            updates.push_back(BenchTiming::ThreadCpuMs() - before);
        }
        game->SetFrameObserver(nullptr);
        const bool zoomed = sequence->GetImageRect()[0] < left;
        Clock::SetSource(nullptr);
        const Figures f = Of(frames), d = Of(draws), u = Of(updates);
        std::printf("zooming cinematic frame (%s), main thread cpu on the %s device: median %.3f ms, 90th %.3f ms "
                    "(limit 2 ms) %s; draw + present median %.3f ms, 90th %.3f ms; cinematic update median "
                    "%.4f ms\n",
                    zoomed ? "zoomed in" : "DID NOT ZOOM", game->GetLayerManager()->IsHardware() ? "hardware" : "software",
                    f.median, f.p90, f.median < 2.0 ? "ok" : "OVER", d.median, d.p90, u.median);
        game->Shutdown();
    }
    Game::DeleteGame();
    UserFolders::SetBaseOverride("");
    return 0;
}
