// Resident memory of the game on each device: at the main menu, and in the
// scenes of the demo that hold the most (the boxes, the house, its search and
// the flower bed; the busiest of them is named), each 300 frames after it
// came up, when pictures nothing drew have left the driver. Every figure
// comes from a process of its own (the game started afresh as the program
// starts it, sounds through OpenAL), read from /proc/self/status: resident
// then and the peak so far. It reports and sets no limit.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "game/Application.h"
#include "game/Game.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/ProfileManager.h"
#include "platform/Clock.h"
#include "platform/Window.h"
#include "scenes/SceneCreators.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"
#include "tools/demodata/DemoData.h"

namespace {

// At 100 ms frames the logos end near frame 135: the intro is skipped at
// 140, the menu is up by 170; Start Game is clicked at 171 and the
// sequence's only scene comes up near 182.
constexpr int kSkipFrame = 140;
constexpr int kStartFrame = 171;
constexpr int kMenuFrame = 470;
constexpr int kSceneFrame = 490;

struct Figure {
    long residentKb = -1;
    long peakKb = -1;
    char scene[64] = "";  // the scene current then, if any
};

Figure ReadStatus() {
    Figure figure;
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key) {
        if ((key == "VmRSS:" || key == "VmHWM:") && status >> value) {
            (key == "VmRSS:" ? figure.residentKb : figure.peakKb) = value;
        }
    }
    return figure;
}

// Plays the frames: the clock at 100 ms a frame, the intro skipped, Start
// Game pressed when asked, the figure read after the last frame.
class Frames : public Application::Hooks {
public:
    Frames(bool start, int last) : start_(start), last_(last) {}
    void BeforeFrame(int frame, Window& window) override {
        clock_.Advance(100);
        // A button takes a press only once hovered.
        if (frame == kStartFrame - 1) window.InjectPointer(140, 730);
        if (frame == kSkipFrame || (start_ && frame == kStartFrame)) window.InjectButton(0, true);
        if (frame == kSkipFrame + 1 || (start_ && frame == kStartFrame + 1)) window.InjectButton(0, false);
        if (frame == kStartFrame + 2) window.InjectPointer(600, 300);
    }
    void AfterFrame(int frame, Window& window) override {
        if (frame < last_) return;
        figure_ = ReadStatus();
        const LevelManager* levels = Game::Instance()->GetLevelManager();
        const Level* scene = levels ? levels->GetCurrentLevel() : nullptr;
        if (scene) std::snprintf(figure_.scene, sizeof figure_.scene, "%s", scene->GetName().c_str());
        window.Destroy();
    }
    ManualClock& GetClock() { return clock_; }
    const Figure& Result() const { return figure_; }

private:
    bool start_;
    int last_;
    ManualClock clock_{1000};
    Figure figure_;
};

// One game in a child process: the menu, or the scene the game folder's
// sequence names. The figure, or -1s when the child failed.
Figure Measure(const std::string& game, const std::string& user, bool software, bool scene) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        close(pipeFds[0]);
        if (software) setenv("SDL_RENDER_DRIVER", "software", 1);
        Figure figure;
        {
            WorkingFolder working(game, user);
            ProfileManager players;
            players.Init();
            Frames frames(scene, scene ? kSceneFrame : kMenuFrame);
            Clock::SetSource(&frames.GetClock());
            SceneCreators::Install();
            Application app;
            if (working.Entered() && players.SelectOrCreate("Ann") && app.CreateGameWindow(1024, 768)) {
                app.Run(&frames);
                figure = frames.Result();
            }
            Clock::SetSource(nullptr);
        }
        const ssize_t written = write(pipeFds[1], &figure, sizeof figure);
        _exit(written == sizeof figure ? 0 : 1);
    }
    close(pipeFds[1]);
    Figure figure;
    if (read(pipeFds[0], &figure, sizeof figure) != sizeof figure) figure = Figure{};
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return figure;
}

void Report(const char* device, const std::string& where, const Figure& figure) {
    if (figure.residentKb < 0) {
        std::printf("%s device, %s: NOT MEASURED (the game did not get there)\n", device, where.c_str());
        return;
    }
    std::printf("%s device, %s: resident %ld MB, peak %ld MB%s%s\n", device, where.c_str(), figure.residentKb / 1024,
                figure.peakKb / 1024, figure.scene[0] ? " in " : "", figure.scene);
}

}  // namespace

int main() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ScratchFolder scratch;
    if (!DemoData::Generate(scratch / "menu").ok) {
        std::printf("demo folder could not be written\n");
        return 1;
    }
    const std::vector<std::string> scenes = {"./data/levels/BoxesAndKeys01.lvl", "01_House", "HouseHOL",
                                             "WindmillFlowerCutting"};
    for (size_t i = 0; i < scenes.size(); ++i) {
        const std::string game = "scene" + std::to_string(i);
        if (!DemoData::Generate(scratch / game).ok ||
            !scratch.Write(game + "/GameSequence.msf", "LEVEL_BEGIN File " + scenes[i] + " 1 LEVEL_END\r\n")) {
            std::printf("demo folder could not be written\n");
            return 1;
        }
    }
    for (const bool software : {false, true}) {
        const char* device = software ? "software" : "hardware";
        int run = 0;
        const auto user = [&] { return scratch / ("user" + std::to_string(run++) + device); };
        Report(device, "main menu", Measure(scratch / "menu", user(), software, false));
        Figure busiest;
        std::string busiestName;
        for (size_t i = 0; i < scenes.size(); ++i) {
            const Figure figure = Measure(scratch / ("scene" + std::to_string(i)), user(), software, true);
            Report(device, "scene " + scenes[i], figure);
            if (figure.residentKb > busiest.residentKb) {
                busiest = figure;
                busiestName = scenes[i];
            }
        }
        Report(device, "busiest scene (" + busiestName + ")", busiest);
    }
    return 0;
}
