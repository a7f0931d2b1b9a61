#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/DemoFolder.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The GL libraries a process may map: the dispatch libraries, Mesa's DRI
// drivers and its software rasteriser.
bool MapsGl(const std::string& maps) {
    for (const char* name : {"/libGL", "/libEGL", "libglapi", "_dri.so", "llvmpipe", "libgallium"}) {
        if (maps.find(name) != std::string::npos) return true;
    }
    return false;
}

std::string ReadMaps(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// SDL's offscreen driver writes a picture of the window surface into the
// working folder each time it is shown.
bool ShowedASurface(const std::string& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("SDL_window", 0) == 0) return true;
    }
    return false;
}

// The real program in the demo folder, killed once `ready` holds (at most
// 60 s); the maps of the process at that moment.
template <typename Ready>
std::string RunProgramUntil(const ScratchFolder& scratch, const char* renderDriver, Ready ready) {
    const std::string game = scratch / "game";
    const std::string user = scratch / "user";
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(game.c_str()) != 0) _exit(127);
        setenv("XDG_DATA_HOME", user.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_VIDEO_OFFSCREEN_SAVE_FRAMES", "1", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        if (renderDriver) {
            setenv("SDL_RENDER_DRIVER", renderDriver, 1);
        } else {
            unsetenv("SDL_RENDER_DRIVER");
        }
        unsetenv("MORVALENE_ALLOW_SOFTWARE_RENDERER");
        const std::string program = std::string(MORVALENE_BUILD_DIR) + "/morvalene";
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) return "<no process>";
    // Until the exec the child is a copy of this test program, with whatever
    // libraries earlier tests in it loaded.
    const std::string program = std::string(MORVALENE_BUILD_DIR) + "/morvalene";
    std::string maps;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool done = false;
    while (!done && std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return "<the program ended>";
        maps = ReadMaps(pid);
        done = maps.find(program) != std::string::npos && ready(maps);
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return done ? maps : "<timed out>";
}

TEST(ProgramLibraries, TheSoftwareDeviceShowsItsFramesWithoutLoadingGl) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    const std::string game = scratch / "game";
    // Once a frame was shown, the device and its window are all made.
    const std::string maps =
        RunProgramUntil(scratch, "software", [&](const std::string&) { return ShowedASurface(game); });
    ASSERT_NE(maps.find("libSDL2"), std::string::npos) << maps;
    EXPECT_FALSE(MapsGl(maps)) << maps;
}

// The check itself: the hardware device's process does map GL, and shows no
// window surface.
TEST(ProgramLibraries, TheHardwareDeviceLoadsGl) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    const std::string maps = RunProgramUntil(scratch, nullptr, MapsGl);
    ASSERT_NE(maps.find("libSDL2"), std::string::npos) << maps;
    EXPECT_FALSE(ShowedASurface(scratch / "game"));
}

}  // namespace
