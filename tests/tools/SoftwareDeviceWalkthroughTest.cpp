#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Image.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/RunnerLegs.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoStallLockSection.h"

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

// A quad's picture as the software compositor lays it unturned, texel for
// texel (every quad here is as large as its texels): each opaque texel of
// the rectangle (the last row and column left out, as the compositor does)
// is the shot's pixel at its place, unless `covered` says something lies
// over it. Returns the texels that are missing.
template <typename Covered>
int MissingTexels(const Image& shot, const Image& picture, int texelTop, int left, int top, int width, int height,
                  Covered covered) {
    int missing = 0;
    for (int k = 0; k < height - 1; ++k) {
        for (int n = 0; n < width - 1; ++n) {
            const uint32_t texel = TexelAt(picture, n, texelTop + k);
            if (texel >> 24 != 0xFFu || covered(left + n, top + k)) continue;
            missing += TexelAt(shot, left + n, top + k) != texel ? 1 : 0;
        }
    }
    return missing;
}

class SoftwareDeviceWalkthrough : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DemoFolder::Write(scratch_ / "demo"));
        for (const char* scene : {"MagicRoomLockRotate", "MagicPicture"}) {
            std::error_code ec;
            std::filesystem::copy(scratch_ / "demo", scratch_ / scene, std::filesystem::copy_options::recursive, ec);
            ASSERT_FALSE(ec) << ec.message();
            ASSERT_TRUE(scratch_.Write(std::string(scene) + "/GameSequence.msf",
                                       "LEVEL_BEGIN File " + std::string(scene) + " 1 LEVEL_END\r\n"));
        }
    }

    Image Picture(const std::string& game, const std::string& file) const {
        return HeadlessRun::Picture(scratch_ / (game + "/" + file));
    }

    ScratchFolder scratch_;
    RunnerLegs legs_{scratch_ / "legs"};
};

// The software device ignores a quad's turn and draws it as its unturned
// rectangle: the heart lock's turned halves and knobs, and the turning
// picture's turned pieces, show whole there.
TEST_F(SoftwareDeviceWalkthrough, TurnedPiecesShowWholeOnTheSoftwareDevice) {
    // The lock: its halves start turned (1.2 and -0.5); each knob is then
    // turned by a drag, the pointer resting well away from every piece.
    std::string lock = Started() + Legs::Move(180, 900, 650);
    const int knobs[4][2] = {{550, 660}, {826, 380}, {196, 390}, {557, 100}};
    for (int i = 0; i < 4; ++i) lock += Drag(192 + 6 * i, knobs[i][0], knobs[i][1]);
    lock += Legs::Move(217, 900, 650);
    // The picture: its intro closed at 200; each piece taken from the bar,
    // turned as its place asks (0 to 3 quarter turns) and placed.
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
    const std::string software = "--device software";
    std::vector<Leg> legs = {
        {"lock", scratch_ / "MagicRoomLockRotate", lock, 222, {189, 220}, "", 100, software},
        {"picture", scratch_ / "MagicPicture", picture, 279, {278}, "", 100, software},
    };
    ASSERT_TRUE(legs_.Run(legs));
    for (const Leg& leg : legs) ASSERT_EQ(leg.status, 0) << leg.name << ": " << leg.output;
    EXPECT_TRUE(legs_.Has("lock", "state.json", "\"scene\": {\"name\": \"MagicRoomLockRotate\", \"kind\": 5}"));
    EXPECT_TRUE(legs_.Has("lock", "state.json", "\"device\": \"software\""));

    // The halves at the start: A at (374, 277), B at (409, 200), 230 x 150
    // each from the top and bottom halves of their picture; B is drawn over A.
    const std::string folder = std::string("MagicRoomLockRotate/") + DemoStallLockSection::kLockFolder;
    const Image halves = Picture(folder.c_str(), "HeartPieces_LR.png");
    const Image keys = Picture(folder.c_str(), "Keys_LR.png");
    ASSERT_EQ(halves.width, 230);
    ASSERT_EQ(keys.width, 44);
    const Image start = HeadlessRun::Picture(legs_.At("lock", "189.png"));
    ASSERT_EQ(start.width, 1024);
    const auto underB = [](int x, int y) { return x >= 409 && x < 639 && y >= 200 && y < 350; };
    const auto nothing = [](int, int) { return false; };
    EXPECT_EQ(MissingTexels(start, halves, 0, 374, 277, 230, 150, underB), 0) << "half A";
    EXPECT_EQ(MissingTexels(start, halves, 150, 409, 200, 230, 150, nothing), 0) << "half B";
    // Every knob turned, each at its place from its quarter of the picture.
    const Image turned = HeadlessRun::Picture(legs_.At("lock", "220.png"));
    ASSERT_EQ(turned.width, 1024);
    struct Knob {
        int left, top, texelTop;
    };
    const Knob placed[] = {{528, 610, 300}, {804, 330, 200}, {174, 340, 100}, {535, 50, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(MissingTexels(turned, keys, placed[i].texelTop, placed[i].left, placed[i].top, 44, 100, nothing), 0)
            << "knob " << i;
    }
    // They did turn: the halves and the knobs were drawn otherwise before.
    EXPECT_GT(HeadlessRun::DifferingTexels(start, turned, 0, 0, 1024, 768), 0);

    // The picture: all four pieces placed, 200 x 200 each from (312, 184),
    // each showing its 256 x 256 cell's shade over most of its place.
    EXPECT_TRUE(legs_.Has("picture", "state.json", "\"placed\": 4")) << legs_.Read("picture", "state.json");
    const Image sheet = Picture("MagicPicture", "data/levels/MagicPicture/MagicPictureV1/Objects.png");
    ASSERT_EQ(sheet.width, 512);
    const Image done = HeadlessRun::Picture(legs_.At("picture", "278.png"));
    ASSERT_EQ(done.width, 1024);
    for (int p = 0; p < 4; ++p) {
        const uint32_t shade = TexelAt(sheet, 256 * (p % 2) + 30, 256 * (p / 2) + 230);
        int shaded = 0;
        for (int y = 184 + 200 * (p / 2); y < 384 + 200 * (p / 2); ++y) {
            for (int x = 312 + 200 * (p % 2); x < 512 + 200 * (p % 2); ++x) shaded += TexelAt(done, x, y) == shade;
        }
        EXPECT_GT(shaded, 200 * 200 / 2) << "piece " << p + 1;
    }
}

}  // namespace
