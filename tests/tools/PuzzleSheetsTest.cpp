/*
 * Writes the demo data of two puzzles into a scratch folder, then reads it back by the paths the
 * puzzles' own tables name. Images are decoded and measured, the head video is opened for its
 * dimensions, and the sounds are only looked up. The writing has to come first, since the later
 * checks resolve their paths through the same writer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SpriteAnim.h"
#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "platform/VideoDecoder.h"
#include "scenes/puzzles/PriestBoxTables.h"
#include "scenes/puzzles/WindmillFlowerTables.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoPriestBoxSection.h"
#include "tools/demodata/DemoWindmillFlowerSection.h"

namespace {

// The gem box's and the flower bed's demo files are where the puzzles open
// them, at the sizes the puzzles cut them by.
TEST(PuzzleSheets, TheGemBoxAndFlowerBedFilesHaveTheirCutSizes) {
    ScratchFolder folder;
    DemoDataWriter out(folder.Path());
    DemoPriestBoxSection().Write(out);
    DemoWindmillFlowerSection().Write(out);
    // Stops on a write error, so that the writer's own message is reported instead of missing
    // files further down.
    ASSERT_TRUE(out.Ok()) << out.Error();
    struct Case {
        std::string path;
        int width, height;
    };
    // The gems image must be 94 wide and 4 * 72 = 288 high.
    const std::vector<Case> cases = {
        {PriestBoxTables::kBackgroundImage, 1024, 768},
        {PriestBoxTables::kGemsImage, 94, 4 * 72},
        {WindmillFlowerTables::Layers()[WindmillFlowerTables::kFlower].image, SpriteAnim::kSheetWidth,
         SpriteAnim::kSheetHeight},
        {WindmillFlowerTables::Layers()[WindmillFlowerTables::kMachete].image, SpriteAnim::kSheetWidth,
         SpriteAnim::kSheetHeight},
        {WindmillFlowerTables::Layers()[WindmillFlowerTables::kCut].image, SpriteAnim::kSheetWidth,
         SpriteAnim::kSheetHeight},
        {WindmillFlowerTables::Layers()[WindmillFlowerTables::kForeground].image, 1024, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<uint8_t> bytes;
        // Opened as the game opens it: case-blind where the exact name is missing.
        ASSERT_TRUE(FileSystem::ReadBinary(FileSystem::Resolve(out.HostPath(c.path)), bytes));
        Image image;
        ASSERT_TRUE(ImageDecoder::Decode(bytes.data(), bytes.size(), image));
        // A wrong size is recorded and the loop goes on, while a file that is missing or cannot be
        // decoded ends the test.
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
    }
    VideoDecoder head;
    ASSERT_TRUE(head.Open(FileSystem::Resolve(out.HostPath(WindmillFlowerTables::kHeadVideo))));
    EXPECT_EQ(head.GetWidth(), 1024);
    EXPECT_EQ(head.GetHeight(), 768);
    for (const char* sound : {WindmillFlowerTables::kHeadSound, WindmillFlowerTables::kMacheteSound,
                              WindmillFlowerTables::kCuttingSound, WindmillFlowerTables::kCalmSound}) {
        EXPECT_TRUE(FileSystem::Exists(FileSystem::Resolve(out.HostPath(sound)))) << sound;
    }
}

}  // namespace
