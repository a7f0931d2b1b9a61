// Starting the game on the demo folder. The real program, from exec to its
// first frame on the window (a preloaded shim notes the first present and
// ends the process there), on each device; and through the headless runner,
// a chapter start: Start Game pressed on the menu to the chapter's first
// scene (the loading screen, the chapter video skipped), as the difference
// between a run that stops at the press and one that stops at the scene.
// Each "--against DIR" measures the program and the runner of another build's
// tree too, round by round in the same run, with the ratio of each pair.
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/ProfileManager.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"
#include "tools/demodata/DemoData.h"

namespace {

constexpr int kRounds = 7;
// Each runner figure is the difference of two runs of a few seconds.
constexpr int kRunnerRounds = 9;
// At 100 ms frames the logos end near frame 135 and the intro is skipped at
// 140; Start Game is pressed at 171 and released at 172; Skip Story at 258
// leads to the chapter's first scene, shown from 262.
constexpr int kPressFrame = 172;
constexpr int kSceneFrame = 262;
constexpr const char* kScript =
    "140 press left\n141 release left\n170 move 140 730\n171 press left\n172 release left\n173 move 600 300\n"
    "257 move 899 50\n258 press left\n259 release left\n260 move 600 300\n";

double MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Exec of the program in the game folder to its first present, in a fresh
// per-user folder each run; -1 when it did not show a frame within 60 s.
double ExecToFirstFrameMs(const std::string& program, const std::string& game, const std::string& user,
                          bool software) {
    int fds[2];
    if (pipe(fds) != 0) return -1.0;
    const double start = MonotonicMs();
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (chdir(game.c_str()) != 0) _exit(2);
        // The per-user folders of the run, never the player's own.
        setenv("XDG_DATA_HOME", (user + "/data").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", (user + "/documents").c_str(), 1);
        setenv("XDG_STATE_HOME", (user + "/state").c_str(), 1);
        setenv("LD_PRELOAD", MORVALENE_FIRST_PRESENT, 1);
        setenv("MORVALENE_FIRST_PRESENT_FD", std::to_string(fds[1]).c_str(), 1);
        if (software) {
            setenv("SDL_RENDER_DRIVER", "software", 1);
        } else {
            unsetenv("SDL_RENDER_DRIVER");
        }
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(2);
    }
    close(fds[1]);
    double shownAt = -1.0;
    pollfd wait{fds[0], POLLIN, 0};
    if (child > 0 && poll(&wait, 1, 60000) == 1) {
        char line[64] = {};
        const ssize_t n = read(fds[0], line, sizeof line - 1);
        long long sec = 0;
        long nsec = 0;
        if (n > 0 && std::sscanf(line, "%lld %ld", &sec, &nsec) == 2) {
            shownAt = static_cast<double>(sec) * 1000.0 + static_cast<double>(nsec) / 1e6;
        }
    }
    close(fds[0]);
    if (child > 0) {
        if (shownAt < 0) kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return shownAt < 0 ? -1.0 : shownAt - start;
}

// Wall milliseconds of one runner process over the given frames at 100 ms a
// frame, the player "Ann" new each run; -1 when it failed.
double RunnerMs(const std::string& runner, const ScratchFolder& scratch, int frames) {
    const std::string user = scratch / "runner-user";
    const std::string command = "rm -rf '" + user + "' && cp -r '" + scratch / "player" + "' '" + user + "' && '" +
                                runner + "' --game '" + scratch / "game" +
                                "' --user-dir '" + user + "' --input '" + scratch / "start.txt" +
                                "' --frame-ms 100 --frames " + std::to_string(frames) + " --state '" +
                                scratch / "state.json" + "' > /dev/null 2>&1";
    int status = 0;
    const double ms = BenchTiming::WallMs([&] { status = std::system(command.c_str()); });
    return status == 0 ? ms : -1.0;
}

struct Build {
    std::string name;
    std::string dir;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    std::vector<Build> builds = {{"this build", MORVALENE_BUILD_DIR}};
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc || std::strcmp(argv[i], "--against") != 0) {
            std::fprintf(stderr, "usage: bench_start [--against BUILD_DIR]...\n");
            return 2;
        }
        builds.push_back({argv[i + 1], argv[i + 1]});
    }
    ScratchFolder scratch;
    if (!DemoData::Generate(scratch / "game").ok || !scratch.Write("start.txt", kScript)) {
        std::printf("demo folder could not be written\n");
        return 1;
    }
    {
        // The runner's player, made from the demo's template once and copied.
        WorkingFolder working(scratch / "game", scratch / "player");
        ProfileManager players;
        players.Init();
        if (!working.Entered() || !players.SelectOrCreate("Ann")) {
            std::printf("the player could not be made\n");
            return 1;
        }
        players.SaveList();
    }
    int run = 0;
    for (const bool software : {false, true}) {
        std::vector<std::function<double()>> sides;
        for (const Build& build : builds) {
            sides.push_back([&, build] {
                return ExecToFirstFrameMs(build.dir + "/morvalene", scratch / "game",
                                          scratch / ("user" + std::to_string(run++)), software);
            });
        }
        const BenchTiming::Rounds rounds = BenchTiming::Alternate(kRounds, sides);
        for (size_t i = 0; i < builds.size(); ++i) {
            std::printf("program, exec to its first frame on the %s device (%s): median %.0f ms of %d (limit "
                        "500 ms)\n",
                        software ? "software" : "hardware", builds[i].name.c_str(), rounds.Median(i), kRounds);
        }
        for (size_t i = 1; i < builds.size(); ++i) {
            std::printf("  ratio this build / %s %.3f, the median of %d pairs\n", builds[i].name.c_str(),
                        rounds.Ratio(0, i), kRounds);
        }
    }
    std::vector<std::function<double()>> sides;
    for (const Build& build : builds) {
        const std::string runner = build.dir + "/tools/morvalene-headless";
        sides.push_back([&scratch, runner] {
            const double press = RunnerMs(runner, scratch, kPressFrame);
            const double scene = RunnerMs(runner, scratch, kSceneFrame);
            const bool shown =
                scratch.Read("state.json").find("\"scene\": {\"name\": \"ModeQuestionLevelV1\"") != std::string::npos;
            return press < 0 || scene < 0 || !shown ? -1.0 : scene - press;
        });
    }
    const BenchTiming::Rounds rounds = BenchTiming::Alternate(kRunnerRounds, sides);
    for (size_t i = 0; i < builds.size(); ++i) {
        std::printf("runner, Start Game to the chapter's first scene (frames %d to %d at 100 ms, %s): median %.0f ms "
                    "of %d%s\n",
                    kPressFrame, kSceneFrame, builds[i].name.c_str(), rounds.Median(i), kRunnerRounds,
                    std::count(rounds.ms[i].begin(), rounds.ms[i].end(), -1.0) ? " (A RUN FAILED)" : "");
    }
    for (size_t i = 1; i < builds.size(); ++i) {
        std::printf("  ratio this build / %s %.3f, the median of %d pairs\n", builds[i].name.c_str(),
                    rounds.Ratio(0, i), kRunnerRounds);
    }
    return 0;
}
