#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/LayerManager.h"
#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "tests/desktop/DesktopGame.h"
#include "tests/desktop/DesktopPicture.h"
#include "tests/desktop/XDesktop.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"
#include "tools/demodata/ImageWriter.h"

namespace {

const char kTitle[] = "Morvalene - Dunmarrow Town";
// The title screen's "Exit" button, (765, 700)-(985, 760) on the logical screen.
constexpr int kExitX = 875;
constexpr int kExitY = 730;
// Just inside its bottom-left corner (the edges are open): a pointer mapped
// with a scale other than the picture's misses it.
constexpr int kExitCornerX = 767;
constexpr int kExitCornerY = 759;
// "Options" on the title screen, and two switches of the options screen.
constexpr int kOptionsX = 385;
constexpr int kOptionsY = 730;
constexpr int kFullScreenX = 255;
constexpr int kFullScreenY = 445;
constexpr int kWidescreenX = 555;
constexpr int kWidescreenY = 445;

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Black(uint32_t argb) {
    return ((argb >> 16) & 0xFF) < 8 && ((argb >> 8) & 0xFF) < 8 && (argb & 0xFF) < 8;
}

// Whether any pixel of the rectangle is not black.
bool AnyLit(const Image& shot, const WindowRect& r) {
    for (int y = r.top; y < r.bottom; y += 2) {
        for (int x = r.left; x < r.right; x += 2) {
            if (!Black(shot.texels[static_cast<size_t>(y) * shot.width + x])) {
                return true;
            }
        }
    }
    return false;
}

// With MORVALENE_KEEP_SCRATCH=1 every grab is kept in the scratch folder for a look.
void KeepGrab(const ScratchFolder& scratch, const Image& shot, int index) {
    const char* keep = std::getenv("MORVALENE_KEEP_SCRATCH");
    if (!keep || keep[0] != '1') return;
    const std::vector<uint8_t> png = ImageWriter::EncodePng(shot);
    scratch.Write("grab-" + std::to_string(index) + ".png", std::string(png.begin(), png.end()));
}

bool Inside(const WindowRect& r, const WindowRect& screen) {
    return r.left >= screen.left && r.top >= screen.top && r.right <= screen.right && r.bottom <= screen.bottom;
}

// The game folder, with one player, "Ann", whose display options are these.
bool WriteGame(const ScratchFolder& scratch, bool fullScreen, bool desktopResolution, bool withPlayer) {
    if (!DemoFolder::Write(scratch / "game") || ::mkdir((scratch / "user").c_str(), 0755) != 0) {
        return false;
    }
    return !withPlayer || DemoPlayer::Make(scratch / "game", scratch / "user", [&](Profile& ann) {
               ann.SetFullScreen(fullScreen);
               ann.SetDesktopResolution(desktopResolution);
           });
}

// Ann's display options as the game left them.
bool ReadDisplay(const ScratchFolder& scratch, bool& fullScreen, bool& desktopResolution) {
    bool read = false;
    {
        WorkingFolder working(scratch / "game", scratch / "user");
        ProfileManager players;
        if (working.Entered() && players.Init() && players.GetCurrentProfile()) {
            fullScreen = players.GetCurrentProfile()->IsFullScreen();
            desktopResolution = players.GetCurrentProfile()->IsDesktopResolution();
            read = true;
        }
    }
    Game::DeleteGame();
    return read;
}

WindowRect Screen(const XDesktop& desktop) { return WindowRect{0, 0, desktop.Width(), desktop.Height()}; }

std::string Describe(const WindowRect& client, const WindowRect& frame) {
    std::ostringstream out;
    out << "client (" << client.left << ", " << client.top << ")-(" << client.right << ", " << client.bottom
        << "), frame (" << frame.left << ", " << frame.top << ")-(" << frame.right << ", " << frame.bottom << ")";
    return out.str();
}

// Polls the game's window every 100 ms until it is as asked; false when the
// program ended or a minute went by.
template <typename Condition>
bool WaitForWindowThat(XDesktop& desktop, WindowRect& client, WindowRect& frame, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!desktop.FindWindow(kTitle, client, frame) || !condition(client, frame)) {
        if (std::chrono::steady_clock::now() >= deadline || !desktop.Running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

bool CoversTheScreen(const XDesktop& desktop, const WindowRect& client) {
    return client.left == 0 && client.top == 0 && client.Width() == desktop.Width() &&
           client.Height() == desktop.Height();
}

// Waits for the game's window to settle: covering the screen, or framed by
// the window manager and placed inside the screen.
bool WaitForWindow(XDesktop& desktop, bool fullScreen, WindowRect& client, WindowRect& frame) {
    return WaitForWindowThat(desktop, client, frame, [&](const WindowRect& c, const WindowRect& f) {
        return fullScreen ? CoversTheScreen(desktop, c) : f.top < c.top && Inside(f, Screen(desktop));
    });
}

// The client the work-area rule gives with the frame openbox drew (the
// screen is the work area: nothing reserves a part of it).
WindowPlacement RulePlacement(const XDesktop& desktop, const WindowRect& client, const WindowRect& frame) {
    FrameMetrics drawn;
    drawn.cxDlgFrame = client.left - frame.left;
    drawn.cyDlgFrame = frame.bottom - client.bottom;
    drawn.cyCaption = client.top - frame.top - drawn.cyDlgFrame;
    return LayerManager::ComputeWindowPlacement(Screen(desktop), drawn);
}

// Waits for a framed window where the rule puts it, of the client size the
// rule gives for its frame.
bool WaitForPlacedWindow(XDesktop& desktop, WindowRect& client, WindowRect& frame) {
    return WaitForWindowThat(desktop, client, frame, [&](const WindowRect& c, const WindowRect& f) {
        if (f.top >= c.top) return false;
        const WindowPlacement p = RulePlacement(desktop, c, f);
        return c.Width() == p.clientWidth && c.Height() == p.clientHeight && f.left == p.x && f.top == p.y;
    });
}

// Where the 4:3 picture lies: the client area, or in full screen the
// desktop-size picture between bars.
WindowRect PictureArea(const XDesktop& desktop, bool fullScreen, const WindowRect& client) {
    if (!fullScreen) return client;
    const DisplayMapping m =
        LayerManager::ComputeDisplayMapping(true, true, 0, 0, desktop.Width(), desktop.Height());
    return WindowRect{m.offsetX, m.offsetY, m.offsetX + static_cast<int>(1024.0f * m.scale),
                      m.offsetY + static_cast<int>(768.0f * m.scale)};
}

// A point of the logical screen on the X screen.
struct ScreenPoint {
    int x, y;
};

ScreenPoint OnScreen(const WindowRect& picture, int x, int y) {
    return {picture.left + x * picture.Width() / 1024, picture.top + y * picture.Height() / 768};
}

// A tap at a point of the logical screen.
bool TapAt(XDesktop& desktop, const WindowRect& picture, int x, int y) {
    const ScreenPoint at = OnScreen(picture, x, y);
    return desktop.Tap(at.x, at.y);
}

// The same with the pointer brought there a few frames before: a poll that
// takes a press with a move reads the press where the pointer was, which
// after a change of display mode can be on another button.
bool PointAndTapAt(XDesktop& desktop, const WindowRect& picture, int x, int y) {
    const ScreenPoint at = OnScreen(picture, x, y);
    if (!desktop.MoveTo(at.x, at.y)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    return desktop.Tap(at.x, at.y);
}

struct DisplayCase {
    const char* name;
    bool fullScreen;
    bool desktopResolution;
    // What the system says it offers: a 1024 x 768 mode that the X server
    // then does not give, so the program must see what the screen became.
    const char* modes;
};

// Names the case in the test's listing (its bytes would hold addresses).
void PrintTo(const DisplayCase& c, std::ostream* out) { *out << c.name; }

class XDesktopPlay : public testing::TestWithParam<DisplayCase> {};

// The real program on an X server with a window manager, in each display
// mode a player can choose: the picture keeps its 4:3 shape (a framed window
// of that shape inside the screen, or black bars beside it), and a tap where
// the title screen shows "Exit" ends the game.
TEST_P(XDesktopPlay, ThePictureKeepsItsShapeAndATapOnExitEndsTheGame) {
    if (!XDesktop::Installed()) {
        GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
    }
    const DisplayCase& c = GetParam();
    ScratchFolder scratch;
    ASSERT_TRUE(WriteGame(scratch, c.fullScreen, c.desktopResolution, true));
    XDesktop desktop;
    ASSERT_TRUE(desktop.Start()) << desktop.Problem();
    std::vector<std::string> environment = DesktopGame::Environment(scratch);
    if (c.modes) {
        environment.push_back(std::string("MORVALENE_DISPLAY_MODES=") + c.modes);
    }
    const std::string log = scratch / "stderr.txt";
    ASSERT_TRUE(desktop.Run(DesktopGame::Program(), scratch / "game", log, environment));

    WindowRect client;
    WindowRect frame;
    ASSERT_TRUE(WaitForWindow(desktop, c.fullScreen, client, frame)) << Describe(client, frame) << "\n"
                                                                    << ReadText(log);
    const WindowRect picture = PictureArea(desktop, c.fullScreen, client);
    if (!c.fullScreen) {
        EXPECT_LE(std::abs(client.Width() * 3 - client.Height() * 4), 4)
            << client.Width() << " x " << client.Height();
    }
    bool sawPicture = false;
    int status = -1;
    bool ended = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (int grabs = 0; !ended && std::chrono::steady_clock::now() < giveUp; ++grabs) {
        Image shot;
        ASSERT_TRUE(desktop.Grab(shot));
        KeepGrab(scratch, shot, grabs);
        if (AnyLit(shot, picture)) {
            sawPicture = true;
        }
        if (c.fullScreen) {
            ASSERT_FALSE(AnyLit(shot, WindowRect{0, 0, picture.left, picture.bottom}))
                << "the left bar shows the picture";
            ASSERT_FALSE(AnyLit(shot, WindowRect{picture.right, 0, desktop.Width(), picture.bottom}))
                << "the right bar shows the picture";
        }
        // Taps skip the logos and the intro until the title screen shows.
        ASSERT_TRUE(TapAt(desktop, picture, kExitX, kExitY)) << desktop.Problem();
        ended = desktop.WaitForExit(1500, status);
    }
    ASSERT_TRUE(ended) << "the game did not end on the taps\n" << ReadText(log);
    EXPECT_TRUE(sawPicture);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadText(log);
}

// Without a player the game asks for one: letters and Enter tapped (each a
// press and its release at once) type and create her, and the title screen
// greets her; a tap on "Exit" then ends the game.
TEST(XDesktopTyping, TappedKeysTypeANewPlayer) {
    if (!XDesktop::Installed()) {
        GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
    }
    ScratchFolder scratch;
    ASSERT_TRUE(WriteGame(scratch, false, false, false));
    XDesktop desktop;
    ASSERT_TRUE(desktop.Start()) << desktop.Problem();
    const std::string log = scratch / "stderr.txt";
    ASSERT_TRUE(desktop.Run(DesktopGame::Program(), scratch / "game", log, DesktopGame::Environment(scratch)));
    // A first run is full screen at the desktop's size.
    WindowRect client;
    WindowRect frame;
    ASSERT_TRUE(WaitForWindow(desktop, true, client, frame)) << ReadText(log);
    const WindowRect picture = PictureArea(desktop, true, client);
    int status = -1;
    bool ended = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!ended && std::chrono::steady_clock::now() < giveUp) {
        // Keys do nothing before the dialog; "Exit" shows only after it.
        // Keys that change within one poll arrive in scan-code order: these
        // letters (18, 24) come before Enter (28) either way.
        ASSERT_TRUE(desktop.TapKeys({"e", "o", "Return"})) << desktop.Problem();
        ASSERT_TRUE(TapAt(desktop, picture, kExitX, kExitY)) << desktop.Problem();
        ended = desktop.WaitForExit(1500, status);
    }
    ASSERT_TRUE(ended) << "the game did not end on the taps\n" << ReadText(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadText(log);
    std::vector<std::string> names;
    {
        WorkingFolder working(scratch / "game", scratch / "user");
        ProfileManager players;
        players.Init();
        names = players.GetNames();
    }
    Game::DeleteGame();
    // The dialog may have opened between the two letters.
    EXPECT_TRUE(names == std::vector<std::string>{"eo"} || names == std::vector<std::string>{"o"})
        << testing::PrintToString(names);
}

// Taps "Options" and then the switch at (x, y) of the options screen until
// the window has taken the form asked (the taps skip the logos and the intro
// first); false, and why, when it has not within two minutes.
template <typename Taken>
bool SwitchFromTheOptions(XDesktop& desktop, const WindowRect& picture, int x, int y, Taken taken,
                          std::string& why) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < giveUp) {
        // A pressed button acts in the next frame.
        if (!PointAndTapAt(desktop, picture, kOptionsX, kOptionsY)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        if (!PointAndTapAt(desktop, picture, x, y)) break;
        // A switch resets the device, which takes half a second or more.
        const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        WindowRect client;
        WindowRect frame;
        while (std::chrono::steady_clock::now() < settle) {
            if (desktop.FindWindow(kTitle, client, frame) && taken(client, frame)) return true;
            if (!desktop.Running()) {
                why = "the game ended";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    why = desktop.Problem().empty() ? "the window did not take the form" : desktop.Problem();
    return false;
}

// The game's window, whatever its form: SDL may make it anew for its GL
// renderer, and for a moment there is none.
bool WaitForAnyWindow(XDesktop& desktop, WindowRect& client, WindowRect& frame) {
    return WaitForWindowThat(desktop, client, frame, [](const WindowRect&, const WindowRect&) { return true; });
}

// Grabs the screen every 250 ms until what the windowed picture shows is as
// asked; false when it was not within the time given.
template <typename Shows>
bool WaitForPicture(XDesktop& desktop, int timeoutMs, Shows shows) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    Image shot;
    WindowRect client;
    WindowRect frame;
    while (desktop.Running()) {
        if (desktop.Grab(shot) && desktop.FindWindow(kTitle, client, frame) && shows(shot, client)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

// In a window, taps "Options" until its window shows, then the switch at
// (x, y) until the options go: a display switch makes the menu anew at the
// title screen. The switch before it may not have made the menu anew yet
// (the window takes its form first): its options go first. False, and why,
// when that did not happen within two minutes.
bool SwitchInTheWindow(XDesktop& desktop, int x, int y, std::string& why) {
    const auto options = [](const Image& shot, const WindowRect& c) { return DesktopPicture::OptionsShown(shot, c); };
    const auto title = [&](const Image& shot, const WindowRect& c) { return !options(shot, c); };
    if (!WaitForPicture(desktop, 30000, title)) {
        why = "the options of the switch before stayed";
        return false;
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < giveUp && desktop.Running()) {
        WindowRect client;
        WindowRect frame;
        if (!WaitForAnyWindow(desktop, client, frame)) break;
        if (!WaitForPicture(desktop, 0, options)) {
            if (!PointAndTapAt(desktop, client, kOptionsX, kOptionsY)) break;
            if (!WaitForPicture(desktop, 3000, options)) continue;
        }
        if (!WaitForAnyWindow(desktop, client, frame) || !PointAndTapAt(desktop, client, x, y)) break;
        if (WaitForPicture(desktop, 8000, title)) return true;
    }
    why = !desktop.Problem().empty() ? desktop.Problem()
          : desktop.Running()        ? "the options did not open, or the switch did not take"
                                     : "the game ended";
    return false;
}

struct FrameCase {
    const char* name;
    XDesktopSetup setup;
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

class XDesktopWindow : public testing::TestWithParam<FrameCase> {};

// A game started in a window, under openbox's own title bar and under a
// taller one: its client is what the work-area rule gives for the frame
// openbox really draws, and the frame lies on the screen; full screen and
// back, and then the widescreen switch in the window (which changes nothing
// a window shows), leave it that size; and a tap just inside the corner of
// "Exit" still ends the game, the picture and the pointer's mapping being
// the client's.
TEST_P(XDesktopWindow, TheWindowFitsKeepsItsSizeAndATapJustInsideExitEndsTheGame) {
    if (!XDesktop::Installed()) {
        GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
    }
    const FrameCase& c = GetParam();
    ScratchFolder scratch;
    ASSERT_TRUE(WriteGame(scratch, false, false, true));
    XDesktop desktop;
    ASSERT_TRUE(desktop.Start(c.setup)) << desktop.Problem();
    const std::string log = scratch / "stderr.txt";
    ASSERT_TRUE(desktop.Run(DesktopGame::Program(), scratch / "game", log, DesktopGame::Environment(scratch)));

    WindowRect client;
    WindowRect frame;
    // On: a window placed otherwise is still played, to see what it does.
    EXPECT_TRUE(WaitForPlacedWindow(desktop, client, frame)) << Describe(client, frame) << "\n" << ReadText(log);
    ASSERT_TRUE(WaitForAnyWindow(desktop, client, frame)) << ReadText(log);
    // The whole frame lies on the screen.
    EXPECT_GE(frame.left, 0) << Describe(client, frame);
    EXPECT_GE(frame.top, 0) << Describe(client, frame);
    EXPECT_LE(frame.right, desktop.Width()) << Describe(client, frame);
    EXPECT_LE(frame.bottom, desktop.Height()) << Describe(client, frame);
    const WindowRect placed = client;

    std::string why;
    ASSERT_TRUE(SwitchFromTheOptions(
        desktop, client, kFullScreenX, kFullScreenY,
        [&](const WindowRect& c, const WindowRect&) { return CoversTheScreen(desktop, c); }, why))
        << "full screen: " << why << "\n" << ReadText(log);
    ASSERT_TRUE(SwitchFromTheOptions(
        desktop, PictureArea(desktop, true, client), kFullScreenX, kFullScreenY,
        [](const WindowRect& c, const WindowRect& f) { return f.top < c.top; }, why))
        << "full screen off: " << why << "\n" << ReadText(log);
    EXPECT_TRUE(WaitForPlacedWindow(desktop, client, frame)) << Describe(client, frame);
    EXPECT_EQ(client.Width(), placed.Width()) << "after full screen";
    EXPECT_EQ(client.Height(), placed.Height()) << "after full screen";

    // The widescreen switch shows nothing in a window but the menu made anew.
    ASSERT_TRUE(SwitchInTheWindow(desktop, kWidescreenX, kWidescreenY, why))
        << "widescreen: " << why << "\n" << ReadText(log);
    EXPECT_TRUE(WaitForPlacedWindow(desktop, client, frame)) << Describe(client, frame);
    EXPECT_EQ(client.Width(), placed.Width()) << "after the widescreen switch";
    EXPECT_EQ(client.Height(), placed.Height()) << "after the widescreen switch";

    int status = -1;
    bool ended = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!ended && std::chrono::steady_clock::now() < giveUp) {
        // None when the last tap has just ended the game.
        if (WaitForAnyWindow(desktop, client, frame)) {
            ASSERT_TRUE(PointAndTapAt(desktop, client, kExitCornerX, kExitCornerY)) << desktop.Problem();
        }
        ended = desktop.WaitForExit(1500, status);
    }
    ASSERT_TRUE(ended) << "a tap just inside the corner of Exit did not end the game\n" << ReadText(log);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadText(log);
    bool fullScreen = true;
    bool desktopResolution = false;
    ASSERT_TRUE(ReadDisplay(scratch, fullScreen, desktopResolution));
    EXPECT_FALSE(fullScreen);
    EXPECT_TRUE(desktopResolution) << "the widescreen switch was not pressed";
    // One window all along: one made anew would be framed and placed again
    // where the old client was, for a moment off the screen.
    EXPECT_EQ(desktop.FramedWindows(), 1);
}

XDesktopSetup Setup(int width, int height, int titleFontPoints) {
    XDesktopSetup setup;
    setup.width = width;
    setup.height = height;
    setup.titleFontPoints = titleFontPoints;
    return setup;
}

// 22-point title fonts give openbox's frame a title bar of 41 pixels.
INSTANTIATE_TEST_SUITE_P(EachFrame, XDesktopWindow,
                         testing::Values(FrameCase{"OpenboxTitleBar", Setup(1920, 1080, 0)},
                                         FrameCase{"TallTitleBar", Setup(1920, 1080, 22)},
                                         FrameCase{"TallTitleBarOn1280x1024", Setup(1280, 1024, 22)},
                                         FrameCase{"TallTitleBarOn1024x768", Setup(1024, 768, 22)}),
                         [](const testing::TestParamInfo<FrameCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(EachDisplayMode, XDesktopPlay,
                         testing::Values(DisplayCase{"Windowed", false, false, nullptr},
                                         DisplayCase{"FullScreenAtDesktopSize", true, true, nullptr},
                                         DisplayCase{"FullScreenAt1024x768", true, false, "1024x768,1920x1080"}),
                         [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

}  // namespace
