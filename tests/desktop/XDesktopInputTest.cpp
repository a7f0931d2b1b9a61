#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/Game.h"
#include "game/ProfileManager.h"
#include "tests/desktop/DesktopGame.h"
#include "tests/desktop/DesktopPicture.h"
#include "tests/desktop/XDesktop.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

namespace {

// The title screen's buttons (220 x 60 at y 700) by their centres, and the
// options screen's close button, on the logical screen.
constexpr int kButtonsY = 730;
constexpr int kOptionsX = 385;
constexpr int kExitX = 875;
constexpr int kCloseX = 860, kCloseY = 170;

std::string Log(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The demo game with one player, "Ann", as the new-player dialog makes her:
// full screen at the desktop's size.
bool WriteGame(const ScratchFolder& scratch) {
    if (!DemoFolder::Write(scratch / "game") || ::mkdir((scratch / "user").c_str(), 0755) != 0) return false;
    bool made = false;
    {
        WorkingFolder working(scratch / "game", scratch / "user");
        ProfileManager players;
        players.Init();
        made = working.Entered() && players.SelectOrCreate("Ann") && players.SaveList();
    }
    Game::DeleteGame();
    return made;
}

// Where a logical point of the 4:3 picture lies on the 1920 x 1080 screen:
// the picture fills the height between two bars of 240.
int ScreenX(int x) { return 240 + x * 1440 / 1024; }
int ScreenY(int y) { return y * 1080 / 768; }

// The title picture's gold lettering shows in the band above the buttons
// once the cover over the menu has faded: the title screen is up.
bool TitleShown(const Image& shot) {
    for (int y = ScreenY(0); y < ScreenY(120); y += 2) {
        for (int x = ScreenX(0); x < ScreenX(1024); x += 2) {
            const uint32_t t = shot.texels[static_cast<size_t>(y) * shot.width + x];
            const int r = static_cast<int>(t >> 16 & 0xFF), g = static_cast<int>(t >> 8 & 0xFF);
            const int b = static_cast<int>(t & 0xFF);
            if (std::abs(r - 0xF0) < 12 && std::abs(g - 0xD8) < 12 && std::abs(b - 0x90) < 12) return true;
        }
    }
    return false;
}

// The real program on an X server: with the pointer resting on "Exit", a
// tap on "Options" that moves and clicks at once (a touch screen, a remote
// desktop, xdotool) opens the options; it does not end the game. On the
// options screen "Exit" is gone, so a tap there does nothing; the close
// button brings the title back, and "Exit" then ends the game.
TEST(XDesktopInput, ATapOnOptionsWithThePointerRestingOnExitOpensTheOptions) {
    if (!XDesktop::Installed()) {
        GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
    }
    ScratchFolder scratch;
    ASSERT_TRUE(WriteGame(scratch));
    XDesktop desktop;
    ASSERT_TRUE(desktop.Start()) << desktop.Problem();
    const std::string log = scratch / "stderr.txt";
    ASSERT_TRUE(desktop.Run(DesktopGame::Program(), scratch / "game", log, DesktopGame::Environment(scratch)));

    // Taps on an empty place of the title skip the logos and the intro.
    bool title = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!title && desktop.Running() && std::chrono::steady_clock::now() < giveUp) {
        desktop.Tap(ScreenX(512), ScreenY(400));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        Image shot;
        ASSERT_TRUE(desktop.Grab(shot));
        ASSERT_EQ(shot.width, XDesktop::kWidth);
        title = TitleShown(shot);
    }
    ASSERT_TRUE(title) << "the title screen did not show\n" << Log(log);

    // Whether the options show, looked at every 250 ms for up to ten seconds.
    const WindowRect picture{ScreenX(0), ScreenY(0), ScreenX(1024), ScreenY(768)};
    const auto optionsBecome = [&](bool shown) {
        for (int i = 0; i < 40 && desktop.Running(); ++i) {
            Image shot;
            if (desktop.Grab(shot) && DesktopPicture::OptionsShown(shot, picture) == shown) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    };

    desktop.MoveTo(ScreenX(kExitX), ScreenY(kButtonsY));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int status = -1;
    desktop.Tap(ScreenX(kOptionsX), ScreenY(kButtonsY));
    ASSERT_TRUE(optionsBecome(true)) << "the tap on Options did not open the options\n" << Log(log);
    ASSERT_FALSE(desktop.WaitForExit(0, status)) << "the tap on Options ended the game\n" << Log(log);
    desktop.Tap(ScreenX(kExitX), ScreenY(kButtonsY));
    ASSERT_FALSE(desktop.WaitForExit(3000, status)) << "no options screen: Exit was still there\n" << Log(log);

    bool closed = false;
    for (int i = 0; i < 5 && !closed; ++i) {
        desktop.Tap(ScreenX(kCloseX), ScreenY(kCloseY));
        closed = optionsBecome(false);
    }
    ASSERT_TRUE(closed) << "the close button did not close the options\n" << Log(log);
    bool ended = false;
    for (int i = 0; i < 10 && !ended; ++i) {
        desktop.Tap(ScreenX(kExitX), ScreenY(kButtonsY));
        ended = desktop.WaitForExit(2000, status);
    }
    ASSERT_TRUE(ended) << "Exit on the title again did not end the game\n" << Log(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << Log(log);
}

}  // namespace
