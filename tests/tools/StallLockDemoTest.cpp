/*
 * Writes the stall and lock demo data once for the suite and checks it against the tables and
 * layouts given here. The tests share one scratch folder and reach its files by game path through
 * the fixture's helpers. Pictures are judged by alpha alone: ink is looked for in a cell or a row,
 * and colour is not compared. The last test turns texture positions into screen positions to show
 * that the heart halves meet.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "scenes/puzzles/DuckSmashTables.h"
#include "scenes/puzzles/LockRotateTables.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoStallLockSection.h"

namespace {

class StallLockDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder();
        DemoDataWriter out(folder_->Path());
        DemoStallLockSection().Write(out);
        // Kept for a test to assert, as the writer itself is gone when this function returns.
        ok_ = out.Ok();
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    // As the game opens it: case-blind where the exact name is missing.
    static std::string Host(const std::string& gamePath) {
        return FileSystem::Resolve(DemoDataWriter(folder_->Path()).HostPath(gamePath));
    }
    static Image Picture(const std::string& gamePath) {
        std::vector<uint8_t> bytes;
        Image image;
        // A file that cannot be read leaves the image as default-constructed.
        if (FileSystem::ReadBinary(Host(gamePath), bytes)) ImageDecoder::Decode(bytes.data(), bytes.size(), image);
        return image;
    }
    static bool Ink(const Image& image, int x, int y) {
        // Alpha is the top byte of a texel, and any value above zero counts as ink. Nothing is
        // clamped: x and y must lie inside the image.
        return (image.texels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] >> 24) != 0;
    }
    static bool InkIn(const Image& image, int left, int top, int width, int height) {
        for (int y = top; y < top + height; ++y) {
            for (int x = left; x < left + width; ++x) {
                if (Ink(image, x, y)) return true;
            }
        }
        return false;
    }
    // Leftmost and rightmost ink of a texture row, -1 for none.
    static std::pair<int, int> Span(const Image& image, int y) {
        // Gaps between the two ends don't show in the result; a row with ink at 3 and 9 only gives
        // {3, 9}.
        int first = -1, last = -1;
        for (int x = 0; x < image.width; ++x) {
            if (!Ink(image, x, y)) continue;
            if (first < 0) first = x;
            last = x;
        }
        return {first, last};
    }

    static ScratchFolder* folder_;
    static bool ok_;
};

ScratchFolder* StallLockDemo::folder_ = nullptr;
bool StallLockDemo::ok_ = false;

TEST_F(StallLockDemo, EveryPictureAndSoundThePuzzlesNameIsThere) {
    ASSERT_TRUE(ok_);
    std::vector<std::string> paths = {DuckSmashTables::kLeverSound, DuckSmashTables::kSwooshSound,
                                      DuckSmashTables::kFallSound,  DuckSmashTables::kMissSound,
                                      DuckSmashTables::kFailedSound, DuckSmashTables::kMusic,
                                      LockRotateTables::kScrollSound};
    for (const DuckSmashLayer& layer : DuckSmashTables::Layers()) paths.push_back(layer.image);
    for (const LockLayer& layer : LockRotateTables::Layers()) paths.push_back(layer.image);
    for (const std::string& path : paths) EXPECT_TRUE(FileSystem::Exists(Host(path))) << path;
}

TEST_F(StallLockDemo, SheetsCarryEveryCellTheirAnimationsShow) {
    struct Sheet {
        const char* file;
        int cell, frames;
    };
    const Sheet sheets[] = {{"DuckSmash_HammerAnim_1.png", 256, 12}, {"DuckSmash_HammerAnim_2.png", 256, 12},
                            {"BearTumble.png", 128, 48}, {"BananaAnim.png", 128, 48}};
    for (const Sheet& s : sheets) {
        SCOPED_TRACE(s.file);
        const Image sheet = Picture(std::string(DemoStallLockSection::kStallFolder) + s.file);
        ASSERT_EQ(sheet.width, 1024);
        ASSERT_EQ(sheet.height, 768);
        const int columns = 1024 / s.cell;
        for (int frame = 0; frame < s.frames; ++frame) {
            // Cells run left to right, then down. With 256-pixel cells there are 4 columns, so
            // frame 5 starts at (256, 256); 12 such cells, or 48 of 128 pixels, fill the 1024 x
            // 768 sheet exactly.
            EXPECT_TRUE(InkIn(sheet, (frame % columns) * s.cell, (frame / columns) * s.cell, s.cell, s.cell)) << frame;
        }
    }
    // The belt's five fruit columns and the lever's two halves.
    const Image fruit = Picture(std::string(DemoStallLockSection::kStallFolder) + "DuckSmash_Ducks.png");
    // An even division keeps the integer cell edges below exact.
    ASSERT_EQ(fruit.width % 5, 0);
    for (int cell = 0; cell < 5; ++cell) {
        EXPECT_TRUE(InkIn(fruit, cell * fruit.width / 5, 0, fruit.width / 5, fruit.height)) << cell;
    }
    const Image handle = Picture(std::string(DemoStallLockSection::kStallFolder) + "DuckSmash_Handle.png");
    ASSERT_EQ(handle.height % 2, 0);
    EXPECT_TRUE(InkIn(handle, 0, 0, handle.width, handle.height / 2));
    EXPECT_TRUE(InkIn(handle, 0, handle.height / 2, handle.width, handle.height / 2));
}

// Each half fills one texture half (230 x 150 quads); at home A's lowest
// inked row and B's highest lie on neighbouring screen rows with the same
// span, so the heart closes there and nowhere else.
TEST_F(StallLockDemo, TheHeartHalvesMeetAtHome) {
    const Image hearts = Picture(std::string(DemoStallLockSection::kLockFolder) + "HeartPieces_LR.png");
    ASSERT_EQ(hearts.width, 230);
    ASSERT_EQ(hearts.height, 300);
    // Both scans overwrite their result, so the last inked row met wins: the lowest for A going
    // down, the highest for B going up.
    int aBottom = -1, bTop = -1;
    for (int y = 0; y < 150; ++y) {
        if (Span(hearts, y).first >= 0) aBottom = y;
    }
    for (int y = 299; y >= 150; --y) {
        if (Span(hearts, y).first >= 0) bTop = y;
    }
    ASSERT_GE(aBottom, 0);
    ASSERT_GE(bTop, 0);
    // B's half begins at texture row 150, hence the subtraction. If A's ink ended at row 149,
    // homeA would be 426 and B's ink would have to begin at row 223 to give 427.
    const int homeA = 277 + aBottom, homeB = 354 + (bTop - 150);
    // B starts 154 rows above its home (200 against 354), so halves that meet here are 153 rows
    // out at the start, well over the 100 asked below.
    EXPECT_EQ(homeB, homeA + 1);
    const auto a = Span(hearts, aBottom), b = Span(hearts, bTop);
    // Screen x: A's quad starts at 402, B's at 409.
    EXPECT_NEAR(402 + a.first, 409 + b.first, 2);
    EXPECT_NEAR(402 + a.second, 409 + b.second, 2);
    // From the start (B at y 200) they are apart.
    EXPECT_GT(homeA - (200 + (bTop - 150)), 100);
}

}  // namespace
