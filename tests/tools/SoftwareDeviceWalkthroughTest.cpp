#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/RunnerLegs.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Legs = RunnerLegs;
using Leg = RunnerLegs::Leg;

// At 100 ms frames the logos end near frame 135: the intro is skipped at 140
// and Start Game clicked at 171; the sequence's only scene comes up near 182.
std::string Started() { return Legs::Press(140) + Legs::Click(171, 140, 730) + Legs::Move(173, 600, 300); }

std::string RightPress(int frame) {
    return std::to_string(frame) + " press right\n" + std::to_string(frame + 1) + " release right\n";
}

// A knob pressed at its centre and dragged right two frames, 5 pixels each.
std::string Drag(int frame, int x, int y) {
    return Legs::Move(frame - 1, x, y) + std::to_string(frame) + " press left\n" + Legs::Move(frame + 1, x + 5, y) +
           Legs::Move(frame + 2, x + 10, y) + std::to_string(frame + 3) + " release left\n";
}

uint32_t TexelAt(const Image& image, int x, int y) {
    return image.texels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
}

// Pixels of `a` inside the rectangle whose colour lies outside what the
// pixels of `b` within a step of it span (6 either side): where a piece lies
// on one device and not on the other. A blend of neighbours, as a linear
// filter makes at an edge, is within the span. -1 for pictures of different
// sizes.
int PixelsWithoutMatch(const Image& a, const Image& b, int left, int top, int right, int bottom) {
    if (a.width != b.width || a.height != b.height) return -1;
    constexpr int kSlack = 6;
    int without = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const uint32_t pa = TexelAt(a, x, y);
            bool outside = false;
            for (int shift = 0; shift < 24 && !outside; shift += 8) {
                int low = 255;
                int high = 0;
                for (int by = std::max(y - 1, 0); by <= std::min(y + 1, b.height - 1); ++by) {
                    for (int bx = std::max(x - 1, 0); bx <= std::min(x + 1, b.width - 1); ++bx) {
                        const int channel = static_cast<int>((TexelAt(b, bx, by) >> shift) & 0xFFu);
                        low = std::min(low, channel);
                        high = std::max(high, channel);
                    }
                }
                const int channel = static_cast<int>((pa >> shift) & 0xFFu);
                outside = channel < low - kSlack || channel > high + kSlack;
            }
            without += outside ? 1 : 0;
        }
    }
    return without;
}

class SoftwareDeviceWalkthrough : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DemoFolder::Write(scratch_ / "demo"));
        for (const char* scene : {"MagicRoomLockRotate", "MagicPicture", "ChestRingClickRotate", "EvilEye"}) {
            std::error_code ec;
            std::filesystem::copy(scratch_ / "demo", scratch_ / scene, std::filesystem::copy_options::recursive, ec);
            ASSERT_FALSE(ec) << ec.message();
            ASSERT_TRUE(scratch_.Write(std::string(scene) + "/GameSequence.msf",
                                       "LEVEL_BEGIN File " + std::string(scene) + " 1 LEVEL_END\r\n"));
        }
    }

    ScratchFolder scratch_;
    RunnerLegs legs_{scratch_ / "legs"};
};

// The turned pieces of the ring puzzles, the heart lock and the turning
// picture land on the software device where the hardware device draws them:
// the same play on both, their screenshots alike but for a pixel or two at
// the edges of what is drawn.
TEST_F(SoftwareDeviceWalkthrough, TurnedPiecesLandWhereTheHardwareDeviceDrawsThem) {
    // The lock: its halves start turned (1.2 and -0.5); each knob is then
    // turned by a drag, the pointer resting well away from every piece.
    std::string lock = Started() + Legs::Move(180, 900, 650);
    const int knobs[4][2] = {{550, 660}, {826, 380}, {196, 390}, {557, 100}};
    for (int i = 0; i < 4; ++i) lock += Drag(192 + 6 * i, knobs[i][0], knobs[i][1]);
    lock += Legs::Move(217, 900, 650);
    // The picture: its intro closed at 200; each piece taken from the bar,
    // turned as its place asks (0 to 3 quarter turns) and placed; the last
    // one is held turned at frame 273.
    const auto barX = [](int p) { return 50 + 75 * p + 37; };
    const auto placeX = [](int p) { return 312 + 200 * (p % 2) + 128; };
    const auto placeY = [](int p) { return 184 + 200 * (p / 2) + 128; };
    std::string picture = Started() + Legs::Click(200, 400, 462);
    for (int p = 0, frame = 220; p < 4; ++p, frame += 15) {
        picture += Legs::Click(frame, barX(p), 80);
        for (int turn = 0; turn < p; ++turn) picture += RightPress(frame + 2 + 2 * turn);
        picture += Legs::Click(frame + 10, placeX(p), placeY(p));
    }
    picture += Legs::Move(276, 900, 700);
    // The rings: scrambled and at rest at frame 220, then the outer one
    // clicked (the others turn with it) and at rest again by frame 250; the
    // pointer away for the shots.
    const std::string chest = Started() + Legs::Move(180, 980, 700) + Legs::Click(226, 510, 562) +
                              Legs::Move(228, 980, 700);
    const std::string eye = Started() + Legs::Move(180, 980, 700) + Legs::Click(226, 508, 580) +
                            Legs::Move(228, 980, 700);
    struct Case {
        const char* name;
        const char* game;
        const std::string& input;
        int frames;
        std::vector<int> shots;
        // Where the turned pieces lie.
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {"lock", "MagicRoomLockRotate", lock, 222, {189, 220}, 150, 30, 880, 720},
        {"picture", "MagicPicture", picture, 279, {273, 278}, 40, 20, 720, 600},
        {"chest", "ChestRingClickRotate", chest, 252, {220, 250}, 272, 105, 752, 585},
        {"eye", "EvilEye", eye, 252, {220, 250}, 283, 155, 734, 606},
    };
    std::vector<Leg> legs;
    for (const Case& c : cases) {
        for (const char* device : {"software", "hardware"}) {
            legs.push_back({std::string(c.name) + "-" + device, scratch_ / c.game, c.input, c.frames, c.shots, "", 100,
                            std::string("--device ") + device});
        }
    }
    ASSERT_TRUE(legs_.Run(legs));
    for (const Leg& leg : legs) ASSERT_EQ(leg.status, 0) << leg.name << ": " << leg.output;
    for (const Case& c : cases) {
        const std::string software = std::string(c.name) + "-software";
        const std::string hardware = std::string(c.name) + "-hardware";
        EXPECT_TRUE(legs_.Has(software, "state.json", "\"device\": \"software\"")) << c.name;
        EXPECT_TRUE(legs_.Has(hardware, "state.json", "\"device\": \"hardware\"")) << c.name;
        for (int shot : c.shots) {
            SCOPED_TRACE(std::string(c.name) + " at frame " + std::to_string(shot));
            const std::string file = std::to_string(shot) + ".png";
            const Image fromSoftware = HeadlessRun::Picture(legs_.At(software, file));
            const Image fromHardware = HeadlessRun::Picture(legs_.At(hardware, file));
            ASSERT_EQ(fromSoftware.width, 1024);
            ASSERT_EQ(fromHardware.width, 1024);
            // Both ways: nothing drawn on one device is missing on the other.
            // The software device leaves out an unturned quad's last row, a
            // line along the picture's placed pieces.
            const int area = (c.right - c.left) * (c.bottom - c.top);
            EXPECT_LE(PixelsWithoutMatch(fromSoftware, fromHardware, c.left, c.top, c.right, c.bottom), area / 1000);
            EXPECT_LE(PixelsWithoutMatch(fromHardware, fromSoftware, c.left, c.top, c.right, c.bottom), area / 1000);
        }
    }
    // The pieces did turn between the shots.
    for (const Case& c : cases) {
        const std::string leg = std::string(c.name) + "-software";
        const Image first = HeadlessRun::Picture(legs_.At(leg, std::to_string(c.shots[0]) + ".png"));
        const Image second = HeadlessRun::Picture(legs_.At(leg, std::to_string(c.shots[1]) + ".png"));
        EXPECT_GT(HeadlessRun::DifferingTexels(first, second, c.left, c.top, c.right, c.bottom), 1000) << c.name;
    }
}

}  // namespace
