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

// Logical positions (1024 x 768) of what the test presses: the title screen's
// "Options" and "Exit", and on the options screen the music "+" and the close
// button.
struct Point {
    int x, y;
};
constexpr Point kOptions{385, 730};
constexpr Point kExit{875, 730};
constexpr Point kMusicUp{695, 230};
constexpr Point kClose{860, 170};
// The three volume numbers of the options screen (at x 530, y 215, 275 and
// 335), clear of the "-" buttons and of where the pointer rests.
constexpr int kNumbersLeft = 520, kNumbersTop = 205, kNumbersRight = 592, kNumbersBottom = 365;

struct Volumes {
    int music, effects, voice;
    bool operator==(const Volumes&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Volumes& v) {
    return out << v.music << " " << v.effects << " " << v.voice;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The game folder with one windowed player, "Ann", of these volumes.
bool WriteGame(const ScratchFolder& scratch, const Volumes& volumes) {
    return DemoFolder::Write(scratch / "game") && ::mkdir((scratch / "user").c_str(), 0755) == 0 &&
           DemoPlayer::Make(scratch / "game", scratch / "user", [&](Profile& ann) {
               ann.SetFullScreen(false);
               ann.SetDesktopResolution(false);
               ann.SetVolumes(volumes.music, volumes.effects, volumes.voice);
           });
}

// The current player's volumes as her profile holds them; -1 each when
// there is none.
Volumes SavedVolumes(const ScratchFolder& scratch) {
    Volumes volumes{-1, -1, -1};
    {
        WorkingFolder working(scratch / "game", scratch / "user");
        ProfileManager players;
        players.Init();
        if (working.Entered() && players.GetCurrentProfile()) {
            players.GetCurrentProfile()->GetVolumes(volumes.music, volumes.effects, volumes.voice);
        }
    }
    Game::DeleteGame();
    return volumes;
}

// With MORVALENE_KEEP_SCRATCH=1 the grabs are kept in the scratch folder.
void KeepGrab(const ScratchFolder& scratch, const Image& shot, const std::string& name) {
    const char* keep = std::getenv("MORVALENE_KEEP_SCRATCH");
    if (!keep || keep[0] != '1') return;
    const std::vector<uint8_t> png = ImageWriter::EncodePng(shot);
    scratch.Write(name + ".png", std::string(png.begin(), png.end()));
}

// One run of the real program: the player's volumes as the options show
// them, before and after one press of the music "+", and her volumes saved
// at the exit.
struct GameRun {
    std::vector<uint32_t> shownBefore;
    std::vector<uint32_t> shownAfter;
    Volumes saved{-1, -1, -1};
};

class XDesktopSound : public testing::Test {
protected:
    // The music's one step reaches 100, where a further press of its "+"
    // changes nothing: a tap that presses where the pointer was before it
    // moved (when the next place is tapped) does no harm.
    static constexpr Volumes kStart{95, 45, 85};

    void SetUp() override {
        if (!XDesktop::Installed()) GTEST_SKIP() << "Xvfb, openbox or xdotool is not installed";
    }

    // Starts the game with this OpenAL driver list, opens the options, steps
    // the music up once, closes them and exits.
    void Play(const std::string& drivers, GameRun& run) {
        ScratchFolder scratch;
        ASSERT_TRUE(WriteGame(scratch, kStart));
        ASSERT_EQ(SavedVolumes(scratch), kStart);
        XDesktop desktop;
        ASSERT_TRUE(desktop.Start()) << desktop.Problem();
        const std::string log = scratch / "stderr.txt";
        std::vector<std::string> environment = DesktopGame::Environment(scratch);
        environment.push_back("ALSOFT_DRIVERS=" + drivers);
        ASSERT_TRUE(desktop.Run(DesktopGame::Program(), scratch / "game", log, environment));

        WindowRect client;
        WindowRect frame;
        const auto framed = [&] { return desktop.FindWindow(kTitle, client, frame) && frame.top < client.top; };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Framed once: SDL may make the window anew for its GL renderer, which
        // openbox frames again a moment later.
        bool shown = false;
        while (!(shown = framed()) && desktop.Running() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        int status = -1;
        ASSERT_TRUE(shown) << (desktop.WaitForExit(0, status) ? "ended with " + std::to_string(status) : "")
                           << "\n" << ReadText(log);
        // The window is placed again once openbox has said its frame: where
        // it is is read anew for every tap and every grab.
        const auto tap = [&](Point p) {
            desktop.FindWindow(kTitle, client, frame);
            desktop.Tap(client.left + p.x * client.Width() / 1024, client.top + p.y * client.Height() / 768);
        };
        Image shot;
        const auto look = [&] { return desktop.Grab(shot) && desktop.FindWindow(kTitle, client, frame); };
        const auto numbers = [&] {
            return DesktopPicture::Crop(shot, client, kNumbersLeft, kNumbersTop, kNumbersRight, kNumbersBottom);
        };
        const auto grab = [&](const std::string& name) {
            EXPECT_TRUE(look());
            KeepGrab(scratch, shot, name);
            return numbers();
        };
        // The volume numbers once they stay as they are (the menu's cover
        // fades out over them first).
        const auto settled = [&](const std::string& name) {
            std::vector<uint32_t> last = grab(name);
            for (int i = 0; i < 40 && desktop.Running(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(250));
                std::vector<uint32_t> now = grab(name);
                if (now == last && DesktopPicture::OptionsShown(shot, client)) return now;
                last = std::move(now);
            }
            ADD_FAILURE() << name << ": the options did not settle\n" << ReadText(log);
            return last;
        };
        // Taps one place until what it does shows (the press of a tap may
        // land where the pointer was), looking for it for waitMs after each
        // tap; false when it never shows.
        const auto tapUntil = [&](Point p, int taps, int waitMs, auto done) {
            for (int i = 0; i < taps && desktop.Running(); ++i) {
                tap(p);
                for (int waited = 0; waited < waitMs; waited += 250) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(250));
                    if (!look()) return false;
                    if (done()) return true;
                }
            }
            return false;
        };

        // Taps skip the logos and the intro until the title screen shows.
        ASSERT_TRUE(tapUntil(kOptions, 60, 1500, [&] { return DesktopPicture::OptionsShown(shot, client); }))
            << "the options did not open\n" << ReadText(log);
        run.shownBefore = settled(drivers + "-before");
        EXPECT_TRUE(tapUntil(kMusicUp, 5, 5000, [&] { return numbers() != run.shownBefore; }))
            << "the music volume did not step\n" << ReadText(log);
        run.shownAfter = settled(drivers + "-after");
        EXPECT_TRUE(tapUntil(kClose, 5, 2000, [&] { return !DesktopPicture::OptionsShown(shot, client); }))
            << "the options did not close\n" << ReadText(log);
        bool ended = false;
        for (int i = 0; !ended && i < 20; ++i) {
            tap(kExit);
            ended = desktop.WaitForExit(1500, status);
        }
        ASSERT_TRUE(ended) << "the game did not end on the taps\n" << ReadText(log);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << ReadText(log);
        run.saved = SavedVolumes(scratch);
    }
};

// The volumes are the player's, whether OpenAL finds a sound device or not:
// the real program with OpenAL's null driver and with a driver list that
// opens no device shows her volumes alike, steps them alike, and saves what
// she chose at the exit.
TEST_F(XDesktopSound, WithOrWithoutASoundDeviceTheOptionsShowAndTheExitKeepsThePlayersVolumes) {
    GameRun withDevice;
    ASSERT_NO_FATAL_FAILURE(Play("null", withDevice));
    GameRun withoutDevice;
    ASSERT_NO_FATAL_FAILURE(Play("nosuchdriver", withoutDevice));

    const Volumes stepped{100, kStart.effects, kStart.voice};
    EXPECT_EQ(withDevice.saved, stepped);
    EXPECT_EQ(withoutDevice.saved, stepped);
    EXPECT_TRUE(withoutDevice.shownBefore == withDevice.shownBefore) << "the options showed other volumes";
    EXPECT_TRUE(withoutDevice.shownAfter == withDevice.shownAfter) << "the step showed other volumes";
}

}  // namespace
