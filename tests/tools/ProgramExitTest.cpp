#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/DemoFolder.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The real program on a first run (no template profile, an empty user
// folder), asked to quit as a desktop asks it: it must end by itself with
// status 0 and, in the sanitized tree, with nothing reported at exit.
TEST(ProgramExit, AFirstRunQuitsCleanly) {
    ScratchFolder scratch;
    const std::string game = scratch / "game";
    ASSERT_TRUE(DemoFolder::Write(game));
    ASSERT_EQ(std::remove((game + "/data/Blank.upf").c_str()), 0);
    const std::string user = scratch / "user";
    ASSERT_EQ(::mkdir(user.c_str(), 0755), 0);
    const std::string log = scratch / "stderr.txt";
    const std::string program = std::string(MORVALENE_BUILD_DIR) + "/morvalene";

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::chdir(game.c_str()) != 0) ::_exit(120);
        ::setenv("XDG_DATA_HOME", user.c_str(), 1);
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) ::_exit(121);
        ::dup2(fd, 2);
        ::dup2(fd, 1);
        ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        ::_exit(122);
    }
    // Into the frame loop (the logos), then the quit request.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_EQ(::kill(child, SIGTERM), 0);
    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((ended = ::waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        FAIL() << "the program did not end within 60 s of the quit request";
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(WIFEXITED(status)) << "status " << status << "\n" << text.str();
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0) << text.str();
    }
    EXPECT_EQ(text.str().find("Sanitizer"), std::string::npos) << text.str();
}

}  // namespace
