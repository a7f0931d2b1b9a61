#include "tests/desktop/XDesktop.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ScratchFolder.h"

namespace {

// A program for Run: a shell script of these lines.
std::string Script(const ScratchFolder& scratch, const std::string& name, const std::string& lines) {
    const std::string path = scratch / name;
    if (!scratch.Write(name, "#!/bin/sh\n" + lines + "\n") || ::chmod(path.c_str(), 0755) != 0) {
        return "";
    }
    return path;
}

template <typename Condition>
bool Within(int timeoutMs, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Running() that saw the program end keeps its status for WaitForExit, and
// nothing is left to signal.
TEST(XDesktopProgram, TheExitStatusOutlivesRunningSeeingTheEnd) {
    ScratchFolder scratch;
    const std::string program = Script(scratch, "three.sh", "exit 3");
    ASSERT_FALSE(program.empty());
    XDesktop desktop;
    ASSERT_TRUE(desktop.Run(program, scratch.Path(), scratch / "log.txt", {}));
    ASSERT_TRUE(Within(10000, [&] { return !desktop.Running(); }));
    int status = -1;
    ASSERT_TRUE(desktop.WaitForExit(0, status)) << "the status went with the reaping";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
    EXPECT_FALSE(desktop.Running());
    EXPECT_EQ(desktop.Children()[2], 0) << "the program's id is still kept";
}

// The children live in a home of their own, with the variables the test
// scripts set for Mesa, whatever the test program was started with.
TEST(XDesktopProgram, ChildrenGetAScratchHomeAndMesasVariables) {
    ScratchFolder scratch;
    const std::string program =
        Script(scratch, "env.sh", "echo \"$HOME|$XDG_CONFIG_HOME|$LP_NUM_THREADS|$MESA_SHADER_CACHE_DISABLE\"");
    ASSERT_FALSE(program.empty());
    XDesktop desktop;
    ASSERT_TRUE(desktop.Run(program, scratch.Path(), scratch / "log.txt", {}));
    int status = -1;
    ASSERT_TRUE(desktop.WaitForExit(10000, status));
    const char* home = std::getenv("HOME");
    ASSERT_FALSE(desktop.Home().empty());
    EXPECT_NE(desktop.Home(), home ? home : "");
    EXPECT_EQ(scratch.Read("log.txt"), desktop.Home() + "|" + desktop.Home() + "/.config|0|true\n");
}

// A tap that xdotool could not send says so (here: no server to send it to).
TEST(XDesktopProgram, AFailedTapIsReported) {
    if (!XDesktop::Installed()) {
        GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
    }
    XDesktop desktop;
    EXPECT_FALSE(desktop.Tap(10, 10));
    EXPECT_NE(desktop.Problem().find("xdotool mousemove 10 10 click 1"), std::string::npos) << desktop.Problem();
    EXPECT_FALSE(desktop.TapKeys({"Return"}));
    EXPECT_NE(desktop.Problem().find("xdotool key Return"), std::string::npos) << desktop.Problem();
}

// A test program killed with its desktop running takes the server, the
// window manager and the program with it. The killed one is a fork of this
// test; its orphans come here (a subreaper) to be counted.
TEST(XDesktopProgram, ChildrenEndWhenTheTestProgramIsKilled) {
    if (!XDesktop::Installed()) {
        GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
    }
    ScratchFolder scratch;
    const std::string program = Script(scratch, "sleeper.sh", "exec sleep 600");
    ASSERT_FALSE(program.empty());
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct NoSubreaperAfter {
        ~NoSubreaperAfter() { ::prctl(PR_SET_CHILD_SUBREAPER, 0); }
    } noSubreaperAfter;
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t harness = ::fork();
    ASSERT_GE(harness, 0);
    if (harness == 0) {
        ::close(fds[0]);
        // Its scratch home is left behind by the kill: under this test's.
        ::setenv("TMPDIR", scratch.Path().c_str(), 1);
        XDesktop desktop;
        if (!desktop.Start() || !desktop.Run(program, scratch.Path(), "", {})) {
            ::_exit(1);
        }
        const std::vector<pid_t> children = desktop.Children();
        const ssize_t size = static_cast<ssize_t>(children.size() * sizeof(pid_t));
        if (::write(fds[1], children.data(), static_cast<size_t>(size)) != size) {
            ::_exit(1);
        }
        for (;;) {
            ::pause();
        }
    }
    ::close(fds[1]);
    pid_t children[3] = {0, 0, 0};
    pollfd reader{fds[0], POLLIN, 0};
    const bool told = ::poll(&reader, 1, 120000) > 0 && ::read(fds[0], children, sizeof children) == sizeof children;
    ::close(fds[0]);
    ::kill(harness, SIGTERM);
    int status = 0;
    ::waitpid(harness, &status, 0);
    ASSERT_TRUE(told) << "the desktop did not start in the forked test program";

    const char* names[3] = {"Xvfb", "openbox", "the program"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_GT(children[i], 0) << names[i];
        const pid_t child = children[i];
        const bool ended = Within(10000, [&] { return ::waitpid(child, &status, WNOHANG) == child; });
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
        }
        EXPECT_TRUE(ended) << names[i] << " ran on after the test program was killed";
    }
}

}  // namespace
