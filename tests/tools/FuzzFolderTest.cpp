/*
 * Checks two promises of the shrunken game folders: pictures that scenes test by texel keep their
 * size and alpha, and the small scenes built on those folders still react to a press. The first
 * test writes a source folder, shrinks it and decodes the results for comparison with the drawings
 * still in memory. The second walks a table of cases, each giving the steps to enter one kind of
 * scene and a predicate on the current level. That predicate is asked before and after a single
 * press, so the press itself must make the difference.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "platform/Image.h"
#include "platform/ImageDecoder.h"
#include "scenes/LevelBoxAndKeys.h"
#include "scenes/LevelCollect.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelMatch.h"
#include "tests/support/BoxesScene.h"
#include "tests/support/CollectScene.h"
#include "tests/support/FuzzFolder.h"
#include "tests/support/FuzzGame.h"
#include "tests/support/MatchScene.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoDataPicture.h"
#include "tools/demodata/ImageWriter.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

// The decoder's result is dropped, so a caller has to check the size before it reads texels, as
// the loop over the kept pictures does.
Image Decoded(const std::string& path) {
    Image image;
    ImageDecoder::DecodeFile(path, image);
    return image;
}

// Built from the iterator range, so zero bytes inside the encoded level survive in the string.
std::string Bytes(const LevelFile& file, LevelFileLayout layout) {
    const std::vector<uint8_t> bytes = LevelFileWriter::Encode(file, layout);
    return std::string(bytes.begin(), bytes.end());
}

// The scenes probe the objects pictures and the items' pictures by texel on
// their sheet's scale: those keep their size and every texel's alpha, the
// rest shrinks.
TEST(FuzzFolder, PicturesTestedByTexelHaveTheirSheetsSize) {
    ScratchFolder from, to;
    DemoDataPicture objects(800, 600, 0xFFC08040u);
    objects.Fill(700, 0, 100, 100, DemoDataPicture::kClear);
    // A tiny patch of partial alpha (0x80): scaling the picture down, or reducing alpha to on and
    // off, would lose it.
    objects.Fill(10, 20, 3, 5, 0x80102030u);
    DemoDataPicture sheet(1024, 768);
    sheet.Fill(128, 128, 100, 100, 0xFF8060A0u);
    // More colours than a palette holds: the alpha is what must stay.
    sheet.HorizontalGradient(0, 300, 1024, 2, 0xFF000000u, 0xFFFFFFFFu);
    sheet.HorizontalGradient(0, 310, 1024, 2, 0xFFFF0000u, 0xFF0000FFu);
    // Sheet.png and Back.png get identical pixels, so only their roles in the level file can
    // explain why one keeps its size and the other shrinks.
    ASSERT_TRUE(ImageWriter::WriteFile(from / "data/levels/A/AV1/Sheet.png", ImageWriter::EncodePng(objects.GetImage())));
    ASSERT_TRUE(ImageWriter::WriteFile(from / "data/levels/A/AV1/Back.png", ImageWriter::EncodePng(objects.GetImage())));
    ASSERT_TRUE(ImageWriter::WriteFile(from / "data/gfx/Inventory/Key1.png", ImageWriter::EncodePng(sheet.GetImage())));
    ASSERT_TRUE(ImageWriter::WriteFile(from / "data/gfx/Other.png", ImageWriter::EncodePng(sheet.GetImage())));
    LevelFile file;
    file.sceneName = "AV1";
    // Spelled in another case than Sheet.png on disk: the picture must still be recognised as the
    // objects sheet.
    file.objectsImage = "SHEET.png";
    file.backgroundImage = "Back.png";
    // Both layouts run over the same two folders, with the level file rewritten for each pass.
    for (LevelFileLayout layout : {LevelFileLayout::Match, LevelFileLayout::Collect}) {
        file.kind = static_cast<int32_t>(layout);
        ASSERT_TRUE(from.Write("data/levels/A/AV1/AV1.lvl", Bytes(file, layout)));
        ASSERT_TRUE(from.Write("data/inventory/key1.ivn", "Brass_Key Key1 .\\data\\gfx\\Inventory\\Key1.png\r\n"));
        ASSERT_TRUE(FuzzFolder::Shrink(from.Path(), to.Path()));

        const struct {
            const char* path;
            const DemoDataPicture& original;
        } kKept[] = {{"data/levels/A/AV1/Sheet.png", objects}, {"data/gfx/Inventory/Key1.png", sheet}};
        for (const auto& kept : kKept) {
            SCOPED_TRACE(kept.path);
            const Image image = Decoded(to / kept.path);
            ASSERT_EQ(image.width, kept.original.Width());
            ASSERT_EQ(image.height, kept.original.Height());
            // Counted rather than checked texel by texel, so a broken picture gives one failure
            // instead of up to 1024 * 768 of them.
            int differing = 0;
            for (int y = 0; y < image.height; ++y) {
                for (int x = 0; x < image.width; ++x) {
                    // The shift leaves the alpha byte alone, for example 0x80102030 gives 0x80;
                    // colours are free to change.
                    differing += (image.texels[static_cast<size_t>(y * image.width + x)] >> 24) !=
                                 (kept.original.Get(x, y) >> 24);
                }
            }
            EXPECT_EQ(differing, 0);
            // Cheap to decode: a few bytes a row.
            EXPECT_LT(to.Read(kept.path).size(), 40000u);
        }
        for (const char* shrunk : {"data/levels/A/AV1/Back.png", "data/gfx/Other.png"}) {
            const Image image = Decoded(to / shrunk);
            EXPECT_LE(std::max(image.width, image.height), FuzzFolder::kMaxSide) << shrunk;
        }
    }
}

// A scene of one object on the fuzz folder of its target, entered as the
// target enters it; a press on the object's middle must take it.
struct PressCase {
    const char* target;
    // Handed to the FuzzGame constructor, so it runs apart from enter; may be empty, as for
    // "boxandkeys".
    std::function<void(FuzzGame&)> setUp;
    std::function<bool(FuzzGame&)> enter;  // false when the file cannot be written
    int x, y;
    // Has to cope with a null level or one of another class: the dynamic_cast then yields null and
    // the answer is false.
    std::function<bool(Level*)> taken;
};

TEST(FuzzFolder, APressOnAnObjectTakesItInEachScene) {
    const PressCase kCases[] = {
        {"match",
         [](FuzzGame& game) { game.Levels().SetSceneCreator(SceneClass::Match, MatchScene::FixtureCreator()); },
         [](FuzzGame& game) {
             LevelFile file;
             file.kind = static_cast<int32_t>(LevelFileLayout::Match);
             file.sceneName = "Fuzz";
             file.objectsImage = "Objects.png";
             // The pot's middle is 300 + 60 / 2 = 330 on both axes, which is where this case
             // presses.
             file.objects.push_back(MatchRecord("pot", "Clue", 300, 300, 60, 60));
             file.slots.push_back(MatchRecord("spot", "pot", 300, 100, 60, 60));
             std::string stage;
             // The same bytes go to the stage's path and to the fixture's path; substr(2) cuts the
             // two-character prefix off each.
             if (!LevelManager::MakeLevelPath("Fuzz", 0, stage) ||
                 !game.Write(stage.substr(2), Bytes(file, LevelFileLayout::Match)) ||
                 !game.Write(MatchScene::FixturePath("Fuzz").substr(2), Bytes(file, LevelFileLayout::Match))) {
                 return false;
             }
             game.Levels().GoToLevel("Fuzz", "02_StreetV1", LevelManager::kAtOnceMode);
             game.Update();
             // The intro is closed before the test's press. A level of the wrong class is not
             // reported here; the check after the press fails instead.
             if (auto* match = dynamic_cast<LevelMatch*>(game.Levels().GetCurrentLevel())) match->CloseIntro();
             return true;
         },
         330, 330, [](Level* level) {
             auto* match = dynamic_cast<LevelMatch*>(level);
             return match && match->GetCarried() != nullptr;
         }},
        {"boxandkeys", nullptr,
         [](FuzzGame& game) {
             LevelFile file;
             file.sceneName = "Fuzz";
             file.objectsImage = "Objects.png";
             file.objects.push_back(BoxRecord("Salt", 100, 100));
             if (!game.Write(BoxesScene::Path(1).substr(2), Bytes(file, LevelFileLayout::BoxAndKeys))) return false;
             // This scene is entered by its level-file path, not by a scene name.
             game.Levels().GoToLevel(BoxesScene::Path(1).c_str(), "02_StreetV1", LevelManager::kAtOnceMode);
             game.Update();
             if (auto* boxes = dynamic_cast<LevelBoxAndKeys*>(game.Levels().GetCurrentLevel())) boxes->CloseWindow();
             return true;
         },
         150, 150, [](Level* level) {
             auto* boxes = dynamic_cast<LevelBoxAndKeys*>(level);
             return boxes && boxes->IsBoxPicked();
         }},
        {"collect", [](FuzzGame& game) { game.AddItem(".\\data\\inventory\\key1.ivn"); },
         [](FuzzGame& game) {
             // Object 9 lies in the sheet's second row and column.
             const LevelFile file =
                 CollectScene::SceneFile("TestHOLV1", {CollectScene::SheetObject(9, "Cup", 400, 300)});
             if (!game.Write("data/levels/TestHOL/TestHOLV1/TestHOLV1.lvl", Bytes(file, LevelFileLayout::Collect))) {
                 return false;
             }
             // The profile is set before the scene is entered: stage 1, and 31 zeros for nothing
             // found yet.
             game.Player().SetLevelStage("TestHOL", 1);
             game.Player().SetLevelFlags("TestHOL", std::string(31, '0'));
             game.Levels().GoToLevel("TestHOLV1", "01_HouseV1", LevelManager::kAtOnceMode);
             game.Update();
             game.PointerAt(500, 300);  // the intro closed
             game.Levels().OnLeftButton(Game::Instance()->GetMouse(), 1);
             // The release completes the click on the intro, so the test's own press starts with
             // the button up.
             game.Levels().OnLeftButton(Game::Instance()->GetMouse(), 0);
             game.Update();
             return true;
         },
         450, 350, [](Level* level) {
             auto* hol = dynamic_cast<LevelCollect*>(level);
             // The count is tested first, so object 0 is only asked for when it exists.
             return hol && hol->GetObjectCount() == 1 && !hol->GetObject(0).active;
         }},
    };
    for (const PressCase& c : kCases) {
        SCOPED_TRACE(c.target);
        // Each case gets its own folder and game, so no files or profile state carry over to the
        // next.
        ScratchFolder folder;
        ASSERT_TRUE(FuzzFolder::Make(c.target, folder / "fuzz"));
        FuzzGame game(folder / "fuzz", c.setUp);
        ASSERT_TRUE(game.Ready());
        ASSERT_TRUE(c.enter(game));
        // Without this check, a scene that starts with its object already taken would pass.
        ASSERT_FALSE(c.taken(game.Levels().GetCurrentLevel()));
        game.PointerAt(c.x, c.y);
        // Only the press is sent: the object must be taken by it, before any release or further
        // update.
        game.Levels().OnLeftButton(Game::Instance()->GetMouse(), 1);
        EXPECT_TRUE(c.taken(game.Levels().GetCurrentLevel()));
    }
}

}  // namespace
