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

#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "tests/desktop/XDesktop.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"
#include "tools/demodata/ImageWriter.h"

namespace {

const char kTitle[] = "Morvalene - Dunmarrow Town";
// The title screen's "Exit" button, (765, 700)-(985, 760) on the logical screen.
constexpr int kExitX = 875;
constexpr int kExitY = 730;

std::string Program() { return std::string(MORVALENE_BUILD_DIR) + "/morvalene"; }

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

// The game folder with one player, "Ann", whose display options are these.
bool WriteGame(const ScratchFolder& scratch, bool fullScreen, bool desktopResolution, bool withPlayer) {
    if (!DemoFolder::Write(scratch / "game") || ::mkdir((scratch / "user").c_str(), 0755) != 0) {
        return false;
    }
    if (!withPlayer) {
        return true;
    }
    bool made = false;
    {
        WorkingFolder working(scratch / "game", scratch / "user");
        ProfileManager players;
        players.Init();
        if (working.Entered() && players.SelectOrCreate("Ann")) {
            Profile* ann = players.GetCurrentProfile();
            ann->SetFullScreen(fullScreen);
            ann->SetDesktopResolution(desktopResolution);
            made = players.SaveCurrent() && players.SaveList();
        }
    }
    Game::DeleteGame();
    return made;
}

// The program's variables on the X desktop. SDL's X11 video loads libdbus,
// which keeps one buffer LeakSanitizer reports at exit in the sanitized tree:
// a system library's, not the game's.
std::vector<std::string> ProgramEnvironment(const ScratchFolder& scratch) {
    const std::string suppressions = scratch / "lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    return {"XDG_DATA_HOME=" + scratch / "user", "SDL_VIDEODRIVER=x11", "LSAN_OPTIONS=suppressions=" + suppressions};
}

// Waits for the game's window to settle: covering the screen, or framed by
// the window manager and placed inside the screen.
bool WaitForWindow(XDesktop& desktop, bool fullScreen, WindowRect& client, WindowRect& frame) {
    const WindowRect screen{0, 0, XDesktop::kWidth, XDesktop::kHeight};
    const auto settled = [&] {
        if (!desktop.FindWindow(kTitle, client, frame)) return false;
        if (fullScreen) return client.left == 0 && client.top == 0 && client.Width() == XDesktop::kWidth &&
                               client.Height() == XDesktop::kHeight;
        return frame.top < client.top && Inside(frame, screen);
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!settled()) {
        if (std::chrono::steady_clock::now() >= deadline || !desktop.Running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

// Where the 4:3 picture lies: the client area, or the screen's height
// between bars.
WindowRect PictureArea(bool fullScreen, const WindowRect& client) {
    return fullScreen ? WindowRect{240, 0, 1680, 1080} : client;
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
    std::vector<std::string> environment = ProgramEnvironment(scratch);
    if (c.modes) {
        environment.push_back(std::string("MORVALENE_DISPLAY_MODES=") + c.modes);
    }
    const std::string log = scratch / "stderr.txt";
    ASSERT_TRUE(desktop.Run(Program(), scratch / "game", log, environment));

    WindowRect client;
    WindowRect frame;
    ASSERT_TRUE(WaitForWindow(desktop, c.fullScreen, client, frame))
        << "client (" << client.left << ", " << client.top << ")-(" << client.right << ", " << client.bottom
        << "), frame (" << frame.left << ", " << frame.top << ")-(" << frame.right << ", " << frame.bottom << ")\n"
        << ReadText(log);
    const WindowRect picture = PictureArea(c.fullScreen, client);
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
            ASSERT_FALSE(AnyLit(shot, WindowRect{0, 0, 240, 1080})) << "the left bar shows the picture";
            ASSERT_FALSE(AnyLit(shot, WindowRect{1680, 0, 1920, 1080})) << "the right bar shows the picture";
        }
        // Taps skip the logos and the intro until the title screen shows.
        ASSERT_TRUE(desktop.Tap(picture.left + kExitX * picture.Width() / 1024,
                                picture.top + kExitY * picture.Height() / 768))
            << desktop.Problem();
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
    ASSERT_TRUE(desktop.Run(Program(), scratch / "game", log, ProgramEnvironment(scratch)));
    // A first run is full screen at the desktop's size.
    WindowRect client;
    WindowRect frame;
    ASSERT_TRUE(WaitForWindow(desktop, true, client, frame)) << ReadText(log);
    const WindowRect picture = PictureArea(true, client);
    int status = -1;
    bool ended = false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!ended && std::chrono::steady_clock::now() < giveUp) {
        // Keys do nothing before the dialog; "Exit" shows only after it.
        // Keys that change within one poll arrive in scan-code order: these
        // letters (18, 24) come before Enter (28) either way.
        ASSERT_TRUE(desktop.TapKeys({"e", "o", "Return"})) << desktop.Problem();
        ASSERT_TRUE(desktop.Tap(picture.left + kExitX * picture.Width() / 1024,
                                picture.top + kExitY * picture.Height() / 768))
            << desktop.Problem();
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

INSTANTIATE_TEST_SUITE_P(EachDisplayMode, XDesktopPlay,
                         testing::Values(DisplayCase{"Windowed", false, false, nullptr},
                                         DisplayCase{"FullScreenAtDesktopSize", true, true, nullptr},
                                         DisplayCase{"FullScreenAt1024x768", true, false, "1024x768,1920x1080"}),
                         [](const testing::TestParamInfo<DisplayCase>& info) { return info.param.name; });

}  // namespace
