/*
 * Checks the folder of stand-alone demo files from two sides: what the generator reports in
 * Result().files, and what is found on disk when read with the game's own readers. The fixture
 * tests share one set of helpers: Host turns a game path into a disk path, Text and Picture load a
 * file, and Written tells whether a path is among the generated ones. Lists of expected names and
 * sizes are mostly spelled out by hand, while level contents are compared with the sections that
 * describe them. Two plain tests at the end cover the file list's text form and a failing
 * generation without using the fixture.
 */
#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/LevelManager.h"
#include "game/SceneTitles.h"
#include "game/ui/CaseFile.h"
#include "game/ui/ObjectiveStoryRules.h"
#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "platform/VideoDecoder.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelFileReader.h"
#include "scenes/ScenePictures.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoBoxesSection.h"
#include "tools/demodata/DemoCaseFileSection.h"
#include "tools/demodata/DemoConversationSection.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoHUDSection.h"
#include "tools/demodata/DemoInventorySection.h"
#include "tools/demodata/DemoLevelsSection.h"

// The demo folder's files: every one the game names is there, decodes, has
// the size the game cuts it by, and the text files name only written ones.
namespace {

using Kind = DemoDataWriter::Kind;

// DemoFolder is a protected base, so its helpers (Result, Host, Text, Picture, Written) can be
// called inside TEST_F bodies, which derive from this class, but not from outside.
class DemoDataTest : public ::testing::Test, protected DemoFolder {};

TEST_F(DemoDataTest, GenerationSucceeds) {
    ASSERT_TRUE(Result().ok) << Result().error;
    // Paths are compared letter for letter, so two spellings that differ only by case count as two
    // files here; only an exact repeat is reported.
    std::set<std::string> seen;
    for (const DemoDataWriter::File& file : Result().files) {
        EXPECT_TRUE(seen.insert(file.path).second) << "written twice: " << file.path;
    }
}

// The files the game opens by fixed name, written here independently of the
// generator so a renamed or forgotten file shows.
TEST_F(DemoDataTest, EveryFileTheGameNamesIsThere) {
    // Both "logoBackground.jpg" and "LogoBackground.jpg" are listed because both spellings are
    // asked for. The lookup below falls back to a case-blind match, so one file on disk can answer
    // for both.
    const std::vector<std::string> expected = {
        "./GameSequence.msf", "./data/StringBank.txt", "./data/Chapters/Garden.chp", "./data/sfx/Groups.sgrp",
        "./data/sfx/Levels.slvl", "./data/gfx/Common/Dark.jpg", "./data/gfx/Common/logoBackground.jpg",
        "./data/gfx/Common/LogoBackground.jpg", "./data/gfx/Common/Logo.jpg", "./data/gfx/Common/Intro.jpg",
        "./data/gfx/Videos/Intro.avi", "./data/gfx/Common/UI/LevelUI.png", "./data/gfx/Common/UI/MessageUI.png",
        "./data/gfx/Common/Fonts/ClueFont.png", "./data/gfx/Common/Fonts/SmallFont.png",
        "./data/gfx/Common/Fonts/CaseFileHeadingFont.png", "./data/gfx/Common/Fonts/CaseFileNormalFont.png",
        "./data/gfx/Common/Cursor.png", "./data/gfx/Anim/ArrowLeft.png", "./data/gfx/Anim/ArrowForward.png",
        "./data/gfx/Anim/Investigate.png", "./data/gfx/Anim/Pick.png", "./data/gfx/Anim/Picked.png",
        "./data/gfx/MainMenu/Title.png", "./data/gfx/MainMenu/Menu.avi", "./data/gfx/Common/Credits.png",
        "./data/gfx/MainMenu/UI.png", "./data/gfx/MainMenu/ProfileHighlight.png",
        "./data/gfx/MainMenu/ProfileBase.png", "./data/gfx/MainMenu/NewProfile.png",
        "./data/gfx/Common/Loading.png", "./data/gfx/Common/ProgressBar.png",
        "./data/gfx/Common/LevelTransition.png", "./data/gfx/Cinematics/BlackBars.png",
        "./data/sfx/Background/Logos.ogg", "./data/sfx/Background/MainMenu.ogg", "./data/sfx/Background/Track.ogg",
        "./data/sfx/Background/Rain.ogg", "./data/sfx/Background/QuartersMusic.ogg",
        "./data/sfx/Background/BedroomMusic.ogg",
        // The place scene's rain rule (the scene "Level03").
        "./data/sfx/Ambient/Rain.ogg",
        // The level manager's shared layers.
        "./data/gfx/Anim/Particles.png", "./data/gfx/Anim/Sparkle.png", "./data/gfx/Anim/AdventureHint.png",
        "./data/gfx/Anim/WrongClick.png", "./data/gfx/Anim/ObjectFoundAnimation.png", "./data/gfx/Anim/Well.png",
        "./data/gfx/Anim/Done.png", "./data/gfx/Common/HOLUI.png", "./data/gfx/Common/Tutorial.png",
        "./data/gfx/Common/Tutorial2.png", "./data/gfx/Common/HintList.png", "./data/gfx/Common/VideoBars.png",
        // The game HUD.
        "./data/gfx/Common/UI/Recharge.png", "./data/gfx/Anim/HintAvailable.png", "./data/gfx/Videos/Clouds.avi",
        "./data/gfx/Anim/EntryAdded1.png", "./data/gfx/Anim/EntryAdded2.png",
        "./data/gfx/Common/UI/FingerPrintCount.png", "./data/gfx/Particles/RainDrop.png",
    };
    // Bare names, completed by the loops below: "Hint" becomes "./data/sfx/Common/Hint.ogg", and
    // "Owl" in the next list becomes "./data/sfx/Ambient/Owl.ogg".
    std::vector<std::string> sounds = {"ButtonClick", "ButtonHighlight", "WindowOpen", "WindowClose", "Transition",
                                       "WrongClick", "Travel", "Investigate", "ItemCollect", "ItemWrongDrop",
                                       "ItemPlace", "PageTurn1", "PageTurn2", "ClickGeneric", "ItemPick",
                                       "ItemHover", "GenericDrop", "Hint", "TypingSound1", "TypingSound2",
                                       "TypingSound3", "EntryAdded"};
    std::vector<std::string> ambient = {"Airplane", "Barking", "Cat", "Owl", "Wind", "Coin", "Dishes",
                                        "DoorOpenClose", "GrandfatherClock", "Lady", "Stairs"};
    std::vector<std::string> all = expected;
    for (const std::string& s : sounds) all.push_back("./data/sfx/Common/" + s + ".ogg");
    for (const std::string& s : ambient) all.push_back("./data/sfx/Ambient/" + s + ".ogg");
    for (const std::string& path : all) {
        // As the game opens it: case-blind where the exact name is missing.
        EXPECT_TRUE(FileSystem::Exists(FileSystem::Resolve(Host(path)))) << path;
    }
}

TEST_F(DemoDataTest, EveryWrittenFileDecodes) {
    // The ASSERT checks in this loop return from the whole test, not just from the current file,
    // so the first file that cannot be read or decoded ends the run; SCOPED_TRACE puts its path in
    // the message. The EXPECT checks report and carry on.
    for (const DemoDataWriter::File& file : Result().files) {
        SCOPED_TRACE(file.path);
        // As the game opens it: the data spells a folder two ways ("06_Townsquare").
        const std::string host = FileSystem::Resolve(Host(file.path));
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(FileSystem::ReadBinary(host, bytes));
        ASSERT_FALSE(bytes.empty());
        switch (file.kind) {
            case Kind::Png:
            case Kind::Jpeg: {
                Image image;
                ASSERT_TRUE(ImageDecoder::Decode(bytes.data(), bytes.size(), image));
                EXPECT_GT(image.width, 0);
                // 0x89 is the first byte of the PNG signature, while a JPEG starts with 0xFF.
                // Comparing the two truth values checks both directions: a Png entry must start
                // with that byte and a Jpeg entry must not, so a picture encoded in the other
                // format fails even though it decodes.
                EXPECT_EQ(bytes[0] == 0x89, file.kind == Kind::Png);
                break;
            }
            case Kind::Ogg: {
                OggVorbis_File vf;
                // ov_fopen returns 0 on success, and only then does vf own an open file that
                // ov_clear has to release. That is why this is an ASSERT: a failure leaves before
                // the calls below touch vf.
                ASSERT_EQ(ov_fopen(host.c_str(), &vf), 0);
                // The index -1 asks for the sample total of the whole file. Errors come back as
                // negative numbers, so requiring more than 0 rejects both a failed query and a
                // silent, zero-length stream.
                EXPECT_GT(ov_pcm_total(&vf, -1), 0);
                ov_clear(&vf);
                break;
            }
            case Kind::Wave: {
                // A plain PCM WAVE header takes 44 bytes, so a file must be longer than that to
                // hold any sound. The tags sit at offsets 0 and 8, with the four-byte RIFF size
                // between them; the length check comes first so that both comparisons stay inside
                // the buffer.
                ASSERT_GT(bytes.size(), 44u);
                EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
                EXPECT_EQ(std::memcmp(bytes.data() + 8, "WAVE", 4), 0);
                break;
            }
            case Kind::Avi: {
                VideoDecoder video;
                ASSERT_TRUE(video.Open(host));
                EXPECT_GT(video.GetWidth(), 0);
                break;
            }
            case Kind::Text: {
                const std::string text(bytes.begin(), bytes.end());
                // The last line has to be terminated as well. The loop below would not notice a
                // missing end, since it looks only at the line feeds that are present.
                EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
                // Every line end is CR LF: no lone LF for text mode to keep.
                for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
                    // The test for at > 0 must come first, as a line feed at byte 0 has nothing
                    // before it to read. In "a\r\n" the feed is at 2 and text[1] is the carriage
                    // return, which passes.
                    ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "at byte " << at;
                }
                break;
            }
            case Kind::Binary: {
                // Level files: read back by the scenes' reader as written,
                // and the factory's header kind picks the scene's reader.
                const auto levels = DemoLevelsSection::AllLevels();
                // The file list gives only a path and a kind, and parsing needs the layout too, so
                // the level is looked up by path. The levels are held in a local so that the
                // iterator found stays valid for the rest of the case.
                const auto level = std::find_if(levels.begin(), levels.end(),
                                                [&](const DemoLevelsSection::Level& l) { return l.path == file.path; });
                ASSERT_NE(level, levels.end()) << "not a level file";
                LevelFile read;
                ASSERT_EQ(LevelFileReader::Parse(bytes, level->layout, read), LevelFileStatus::Ok);
                // A full round trip: the bytes on disk, once parsed, must equal the structure the
                // section builds for that level, so a field lost or shifted in writing or in
                // reading shows up here.
                EXPECT_TRUE(read == DemoLevelsSection::File(*level));
                // Boxes-and-keys files are left out of the header check, and only out of that;
                // their parse and comparison above still run. For the other layouts, the kind in
                // the header alone must lead back to the layout they were written with.
                if (level->layout != LevelFileLayout::BoxAndKeys) {
                    LevelFileLayout chosen{};
                    ASSERT_TRUE(LevelFile::LayoutForKind(LevelManager::HeaderKind(bytes), chosen));
                    EXPECT_EQ(chosen, level->layout);
                }
                break;
            }
        }
    }
    // The reverse direction of the Binary case. That one proves each binary file is a known level;
    // this loop proves each known level was written, and as Binary, so none can miss the round
    // trip by being absent or filed under another kind.
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        const auto written = std::find_if(Result().files.begin(), Result().files.end(),
                                          [&](const DemoDataWriter::File& f) { return f.path == level.path; });
        ASSERT_NE(written, Result().files.end()) << level.path;
        EXPECT_EQ(written->kind, Kind::Binary) << level.path;
    }
}

// Every picture a scene loads from its level folder, as the scenes name
// them (the level file's pictures read by the scenes' reader, and the hint
// picture the object and puzzle scenes load with them), is there for every
// level file of the demo.
TEST_F(DemoDataTest, EveryPictureASceneReaderLoadsIsThere) {
    // Counts the pictures actually tried, because the loops would also pass if no level or no path
    // came back; the total is checked at the end.
    int pictures = 0;
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        if (level.layout == LevelFileLayout::BoxAndKeys) continue;
        // Joins the name and stage with a "V": a level named "Garden" at stage 2 gives "GardenV2".
        // LevelFolder needs this as well as the level's path to find the picture folder.
        const std::string version = level.name + "V" + std::to_string(level.stage);
        SCOPED_TRACE(version);
        LevelFile file;
        ASSERT_EQ(LevelFileReader::Read(Host(level.path), level.layout, file), LevelFileStatus::Ok);
        const std::string folder = LevelFile::LevelFolder(level.path, version);
        const bool adventure = level.layout == LevelFileLayout::Adventure;
        // The list depends on the layout: the fourth image is named only where the layout has one,
        // and "Hint.png" only outside the adventure layout. An empty string takes the place of a
        // picture that does not apply. Each path that InFolder returns must load with a width
        // above zero.
        for (const std::string& path :
             ScenePictures::InFolder(folder, {file.backgroundImage, file.objectsImage, file.hidingImage,
                                              LevelFile::HasFourthImage(level.layout) ? file.fourthImage : "",
                                              file.backAnimationImage, adventure ? "" : "Hint.png"})) {
            ++pictures;
            EXPECT_GT(Picture(path).width, 0) << path;
        }
    }
    EXPECT_GT(pictures, 30);
}

TEST_F(DemoDataTest, PicturesHaveTheSizesTheGameCutsThemBy) {
    // Each pair is width, then height. Entries with plain numbers pin the size independently of
    // the generator, while those using a section's constants check that the encoded video really
    // has the size the section declares, and follow along if the constant changes.
    const std::map<std::string, std::pair<int, int>> sizes = {
        {"./data/gfx/Common/Cursor.png", {1024, 768}},
        {"./data/gfx/Anim/ArrowLeft.png", {1024, 768}},
        {"./data/gfx/Anim/ArrowForward.png", {1024, 768}},
        {"./data/gfx/Anim/Investigate.png", {1024, 768}},
        {"./data/gfx/Anim/Pick.png", {1024, 768}},
        {"./data/gfx/Anim/Picked.png", {1024, 768}},
        {"./data/gfx/Common/Fonts/ClueFont.png", {512, 512}},
        {"./data/gfx/Common/Fonts/SmallFont.png", {384, 384}},
        {"./data/gfx/Common/Fonts/CaseFileHeadingFont.png", {512, 512}},
        {"./data/gfx/Common/Fonts/CaseFileNormalFont.png", {512, 512}},
        {"./data/gfx/Common/UI/MessageUI.png", {1024, 768}},
        {"./data/gfx/Common/ProgressBar.png", {1024, 768}},
        {"./data/gfx/Common/UI/LevelUI.png", {1024, 1024}},
        {"./data/gfx/Common/HOLUI.png", {1024, 768}},
        {"./data/gfx/Common/Tutorial.png", {1024, 768}},
        {"./data/gfx/Common/Tutorial2.png", {1024, 768}},
        {"./data/gfx/Common/HintList.png", {1024, 768}},
        {"./data/gfx/Common/VideoBars.png", {1024, 768}},
        {"./data/gfx/Videos/Intro.avi", {1024, 768}},
        {"./data/gfx/MainMenu/Menu.avi", {1024, 768}},
        {"./data/gfx/Common/UI/Recharge.png", {1024, 768}},
        {"./data/gfx/Common/UI/FingerPrintCount.png", {1024, 768}},
        // Under every scene and over a cinematic's pictures: a sliver.
        {"./data/gfx/Videos/Clouds.avi", {DemoHUDSection::kCloudsWidth, DemoHUDSection::kCloudsHeight}},
        {"./data/gfx/Videos/ObjectiveAdding.avi",
         {DemoInventorySection::kObjectiveVideoWidth, DemoInventorySection::kObjectiveVideoHeight}},
        {"./data/gfx/Videos/Characters/avi_Intro.AVI", {DemoConversationSection::kWidth, DemoConversationSection::kHeight}},
        {"./data/gfx/Videos/Characters/avi_Shopkeeper1.AVI",
         {DemoConversationSection::kWidth, DemoConversationSection::kHeight}},
    };
    for (const auto& [path, size] : sizes) {
        SCOPED_TRACE(path);
        int width = 0, height = 0;
        // The length test guards the subtraction: size() is unsigned, so size() - 4 on a shorter
        // string would wrap to a huge position and substr would throw. Both ".avi" and ".AVI" are
        // compared because the character videos use capitals.
        if (path.size() > 4 && (path.substr(path.size() - 4) == ".avi" || path.substr(path.size() - 4) == ".AVI")) {
            VideoDecoder video;
            ASSERT_TRUE(video.Open(Host(path)));
            width = video.GetWidth();
            height = video.GetHeight();
        } else {
            const Image image = Picture(path);
            width = image.width;
            height = image.height;
        }
        EXPECT_EQ(width, size.first);
        EXPECT_EQ(height, size.second);
    }
    // The cursor's "HIDDEN" cell (column 7, row 5) shows nothing.
    const Image cursor = Picture("./data/gfx/Common/Cursor.png");
    // Cells are 128 pixels square, so column 7 starts at 7 * 128 = 896 and row 5 at 5 * 128 = 640,
    // both running to the picture's edge. A texel keeps its alpha in the top byte, hence the shift
    // by 24. The row step of 1024 relies on the cursor width listed above.
    for (int y = 640; y < 768; ++y) {
        for (int x = 896; x < 1024; ++x) ASSERT_EQ(cursor.texels[static_cast<size_t>(y) * 1024 + x] >> 24, 0u);
    }
}

// The six boxes-and-keys files read back with their layout, each with a box
// per lock word and one that opens nothing; every box shows on its objects
// picture at the texel the scene's hit test reads, and nowhere else. Their
// picture folders differ by more than case.
TEST_F(DemoDataTest, BoxesAndKeysFilesHoldEveryWordWhereTheirPicturesShowIt) {
    const std::vector<std::string> words = {"Amen", "Gold", "King", "Mage", "Salt", "Seal"};
    std::set<std::string> folders;
    for (int n = 1; n <= 6; ++n) {
        const std::string path = "./data/levels/BoxesAndKeys0" + std::to_string(n) + ".lvl";
        SCOPED_TRACE(path);
        LevelFile file;
        ASSERT_EQ(LevelFileReader::Read(Host(path), LevelFileLayout::BoxAndKeys, file), LevelFileStatus::Ok);
        // Compared with the section's own description of file n, so the checks further down can
        // use either the file's boxes or the section's BoxPoint and mean the same puzzle.
        EXPECT_TRUE(file == DemoBoxesSection::File(n));
        if (n == 1) {
            EXPECT_EQ(file.sceneName, "Level01");
        }
        EXPECT_FALSE(file.introTextKey.empty());
        EXPECT_FALSE(file.completionTextKey.empty());
        std::string lower = file.sceneName;
        // The parameter is unsigned char because std::tolower is undefined for negative values,
        // which a plain char can hold. Lowercased names go into the set since two folders that
        // differ only by case would merge on a case-blind disk and overwrite each other's
        // pictures.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(folders.insert(lower).second) << file.sceneName;

        const std::string folder = "./data/gfx/" + file.sceneName + "/";
        for (const std::string& name : {file.backgroundImage, file.hidingImage, std::string("Hint.png")}) {
            const Image image = Picture(folder + name);
            EXPECT_EQ(image.width, 800) << name;
            EXPECT_EQ(image.height, 600) << name;
        }
        const Image objects = Picture(folder + file.objectsImage);
        // The size is asserted rather than expected because everything below indexes the texels
        // with a fixed row step of 800 and walks 600 rows; a smaller picture would be read out of
        // range.
        ASSERT_EQ(objects.width, 800);
        ASSERT_EQ(objects.height, 600);
        auto alpha = [&](int x, int y) { return objects.texels[static_cast<size_t>(y) * 800 + x] >> 24; };

        std::vector<std::string> found;
        // One flag for each pixel of the 800 by 600 picture, set for the area of every box and
        // then used to find ink that belongs to none.
        std::vector<bool> covered(800 * 600, false);
        for (const LevelObject& box : file.objects) {
            SCOPED_TRACE(box.idName);
            found.push_back(box.idName);
            int px = 0, py = 0;
            ASSERT_TRUE(DemoBoxesSection::BoxPoint(n, box.idName, px, py));
            // Strict comparisons keep the point inside the box and off its edges, where rounding
            // could put it on a neighbouring pixel.
            EXPECT_TRUE(box.x < px && px < box.x + box.w && box.y < py && py < box.y + box.h);
            // The texel the scene tests for the pointer.
            const int tx = px - static_cast<int>(box.x) + static_cast<int>(800.0f * box.leftU);
            // The offset within the box is added to the corner of its picture area, with U and V
            // scaled by 800 and 600. For a box at y 50 with topV 0.5, a point at y 60 gives 10 +
            // 300 = 310; likewise x 130 in a box at 100 with leftU 0.25 gives 30 + 200 = 230.
            const int ty = py - static_cast<int>(box.y) + static_cast<int>(600.0f * box.topV);
            // The alpha helper does no range check of its own, so the texel has to be proven
            // inside the picture before it is read.
            ASSERT_TRUE(tx >= 0 && tx < 800 && ty >= 0 && ty < 600) << tx << "," << ty;
            EXPECT_GT(alpha(tx, ty), 0u) << tx << "," << ty;
            // The far edges are exclusive: a box at y 10 with height 20 covers rows 10 to 29.
            // These are the box's screen coordinates, used below directly as picture coordinates,
            // so the count of stray ink also requires each box to be drawn in the picture at its
            // own screen position.
            for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.h); ++y) {
                for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); ++x) {
                    covered[static_cast<size_t>(y) * 800 + x] = true;
                }
            }
        }
        int stray = 0;
        for (int y = 0; y < 600; ++y) {
            // The conditional applies to the whole test, so one is added for each pixel that no
            // box covers and whose alpha is not zero, however faint.
            for (int x = 0; x < 800; ++x) stray += !covered[static_cast<size_t>(y) * 800 + x] && alpha(x, y) ? 1 : 0;
        }
        EXPECT_EQ(stray, 0) << "ink outside the boxes";
        // Both lists are sorted before comparing, so the order of boxes in the file does not
        // matter, but a missing, extra or repeated word does. Vectors are used because a set would
        // hide the repeat.
        std::sort(found.begin(), found.end());
        std::vector<std::string> expected = words;
        expected.push_back(DemoBoxesSection::kOtherWord);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(found, expected);
        int x = 0, y = 0;
        EXPECT_FALSE(DemoBoxesSection::BoxPoint(n, "gold", x, y)) << "words match exactly";
    }
    // The box view's pictures, cut as the scene cuts them.
    for (const char* path : {"./data/gfx/Special/BoxesAndKeysClosedBox.png",
                             "./data/gfx/Special/BoxesAndKeysOpenedBox.png"}) {
        const Image image = Picture(path);
        EXPECT_EQ(image.width, 800) << path;
        EXPECT_EQ(image.height, 600) << path;
    }
    for (const char* path : {"./data/gfx/Special/KeysStraight.png", "./data/gfx/Special/KeysInserted.png",
                             "./data/gfx/Special/KeysPicked.png"}) {
        const Image sheet = Picture(path);
        ASSERT_GT(sheet.width, 0) << path;
        // Twelve keys in a grid of four columns and three rows: key 6 is column 6 % 4 = 2, row 6 /
        // 4 = 1. On an 800 by 600 sheet its cell is 200 by 200 and starts at (400, 200).
        for (int i = 0; i < 12; ++i) {
            const int w = sheet.width / 4, h = sheet.height / 3, x0 = (i % 4) * w, y0 = (i / 4) * h;
            int ink = 0;
            for (int y = y0; y < y0 + h; ++y) {
                for (int x = x0; x < x0 + w; ++x) ink += (sheet.texels[static_cast<size_t>(y) * sheet.width + x] >> 24) ? 1 : 0;
            }
            // More than a twentieth of the cell must be drawn, so a few stray pixels do not pass
            // for a key. A cell of 200 by 200 needs over 2000 inked pixels.
            EXPECT_GT(ink, w * h / 20) << path << " key " << i;
        }
    }
    const Image pictures = Picture("./data/gfx/Special/BoxesAndKeysImages.png");
    ASSERT_GT(pictures.width, 0);
    // Top-left corners of six cells, three across and two down, each 0.3125 wide and 0.5 high in
    // texture coordinates. Only the first pair names its type, and the others take theirs from it.
    for (auto [u, v] : {std::pair{0.0f, 0.0f}, {0.3125f, 0.0f}, {0.625f, 0.0f}, {0.0f, 0.5f}, {0.3125f, 0.5f},
                        {0.625f, 0.5f}}) {
        // Adding half a cell, 0.15625 across and 0.25 down, samples the middle. For u = 0.3125 on
        // a picture 1024 wide this is 0.46875 * 1024 = 480.
        const int x = static_cast<int>((u + 0.15625f) * static_cast<float>(pictures.width));
        const int y = static_cast<int>((v + 0.25f) * static_cast<float>(pictures.height));
        EXPECT_GT(pictures.texels[static_cast<size_t>(y) * pictures.width + x] >> 24, 0u) << u << "," << v;
    }
    for (const char* path : {"./data/sfx/Ambient/SlowPiano.ogg", "./data/sfx/Garden/Drop.ogg",
                             "./data/gfx/Anim/WaterDrop.png", "./data/gfx/Anim/Butterfly.png",
                             "./data/sfx/Common/ItemSuccess1.ogg", "./data/sfx/Common/ItemSuccess2.ogg",
                             "./data/sfx/Common/ItemSuccess3.ogg", "./data/sfx/Common/WrongClick.ogg",
                             "./data/sfx/Common/Welldone.ogg"}) {
        // Written asks about the generated list, not the disk, so these names must match in
        // spelling. The click below goes through Resolve instead because its first letter differs
        // in case.
        EXPECT_TRUE(Written(path)) << path;
    }
    // The key's click, as the scene names it, is the common one found case-blind.
    EXPECT_TRUE(FileSystem::Exists(FileSystem::Resolve(Host("./data/sfx/Common/buttonClick.ogg"))));
}

// The sequence read as the flow reads it: blocks of opening keyword, "File",
// path, number and the matching end keyword; every other token skipped.
TEST_F(DemoDataTest, GameSequenceParsesAndNamesWrittenFiles) {
    const std::vector<std::string> tokens = Tokens(Text("./GameSequence.msf"));
    // Maps each opening keyword to a kind number and the end keyword that must close it, so a
    // block closed by another kind's end keyword fails.
    const std::map<std::string, std::pair<int, std::string>> blocks = {
        {"LEVEL_BEGIN", {1, "LEVEL_END"}}, {"CINEMATIC_BEGIN", {2, "CINEMATIC_END"}},
        {"CHAPTER_BEGIN", {3, "CHAPTER_END"}}};
    std::set<int> kinds;
    int entries = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const auto block = blocks.find(tokens[i]);
        if (block == blocks.end()) continue;
        // A block is five tokens, the opening one and four after it, so i + 4 must exist before
        // any of them is read.
        ASSERT_LT(i + 4, tokens.size());
        EXPECT_EQ(tokens[i + 1], "File");
        const std::string path = tokens[i + 2];
        EXPECT_LE(path.size(), 255u);
        // atoi returns 0 for text that is not a number, so this one check refuses both a zero and
        // a word.
        EXPECT_NE(std::atoi(tokens[i + 3].c_str()), 0) << tokens[i + 3];
        EXPECT_EQ(tokens[i + 4], block->second.second);
        kinds.insert(block->second.first);
        if (block->second.first != 1) {
            EXPECT_TRUE(Written(path)) << path;
        }
        ++entries;
        // Together with the loop's own increment this moves five tokens on, past the end keyword:
        // a block at 0 to 4 is followed by reading token 5.
        i += 4;
    }
    // The chapter, then the cinematic; the level entry returns with the puzzles.
    EXPECT_EQ(kinds, (std::set<int>{2, 3}));
    // With both kinds 2 and 3 seen, a count of two means exactly one entry of each. The set does
    // not record their order.
    EXPECT_EQ(entries, 2);
}

TEST_F(DemoDataTest, ChapterNamesItsVideoAndSoundTrack) {
    const std::vector<std::string> tokens = Tokens(Text("./data/Chapters/Garden.chp"));
    ASSERT_GE(tokens.size(), 4u);
    EXPECT_EQ(tokens[0], "Garden");
    EXPECT_TRUE(Written("./data/gfx/Videos/" + tokens[1])) << tokens[1];
    // The sound track's name is the whole video token with ".ogg" added, not the video's extension
    // replaced: a token "a.avi" would need "a.avi.ogg".
    EXPECT_TRUE(Written("./data/gfx/Videos/" + tokens[1] + ".ogg"));
    // The chapter opens on the mode question, a scene of the demo's own.
    EXPECT_EQ(tokens[2], "ModeQuestionLevel");
    std::string first;
    // The chapter gives a scene name rather than a path, so it is converted to a level path first;
    // a failed conversion ends the test before the result is used.
    ASSERT_TRUE(LevelFile::MakePath(LevelFile::BaseName(tokens[2]), 1, first));
    EXPECT_TRUE(Written(first)) << first;
}

// Every "./data/" path in a text file, and every narration voice, names a
// file that was written (exactly, as Groups.sgrp compares them).
TEST_F(DemoDataTest, TextFilesNameOnlyWrittenFiles) {
    for (const DemoDataWriter::File& file : Result().files) {
        if (file.kind != Kind::Text) continue;
        const std::vector<std::string> tokens = Tokens(Text(file.path));
        for (size_t i = 0; i < tokens.size(); ++i) {
            // rfind with position 0 can match only at the start, which makes it a prefix test that
            // does not search the rest of the token.
            if (tokens[i].rfind("./data/", 0) == 0) {
                EXPECT_TRUE(Written(tokens[i])) << file.path << ": " << tokens[i];
            }
            // The voices follow the keyword as a single token separated by commas: "a.ogg,b.ogg"
            // leads to two lookups in the narrations folder. The bound on i + 1 covers a keyword
            // that ends the file.
            if (tokens[i] == "NARRATION_SOUNDS" && i + 1 < tokens.size()) {
                std::istringstream names(tokens[i + 1]);
                for (std::string name; std::getline(names, name, ',');) {
                    EXPECT_TRUE(Written("./data/sfx/narrations/" + name)) << name;
                }
            }
        }
    }
}

// The journal's entries read back as the case file reads them, each under
// one of its nine tabs with its picture written, among them every entry the
// objectives' story rules add when a line settles.
TEST_F(DemoDataTest, TheJournalHoldsEveryEntryTheStoryAdds) {
    const std::set<std::string> tabs = {"SUMMARY", "POSTMORTEM", "OBSERVATIONS", "ACTIVETASKS", "MRSEDWARD",
                                        "BUTLER",  "SECRETARY",  "MAID",         "PHYSICIAN"};
    std::set<std::string> ids;
    for (const CaseFileEntry& entry : CaseFile::ReadEntries(Text(DemoCaseFileSection::kEntriesPath))) {
        // Ids are gathered while checking for repeats, and the same set then answers whether the
        // entries needed by the story rules exist.
        EXPECT_TRUE(ids.insert(entry.id).second) << "twice: " << entry.id;
        EXPECT_TRUE(tabs.count(entry.tab)) << entry.id << ": " << entry.tab;
        EXPECT_TRUE(Written(entry.picture)) << entry.id << ": " << entry.picture;
        // Only the text's '_' become spaces: a heading shows as written.
        EXPECT_EQ(entry.heading.find('_'), std::string::npos) << entry.id << ": " << entry.heading;
    }
    EXPECT_TRUE(ids.count(DemoCaseFileSection::kCalendarEntry));
    for (const ObjectiveRule& rule : ObjectiveStoryRules::OnSettle()) {
        // Only rules whose effect adds a journal entry are looked up; a rule with another effect
        // is not expected to name one.
        if (rule.effect == ObjectiveRule::Effect::CaseFileEntry) {
            EXPECT_TRUE(ids.count(rule.entry)) << rule.key;
        }
    }
}

// The bank holds every key the screens look up once, each with the text a
// player reads: no empty key and no marker added to the texts.
TEST_F(DemoDataTest, StringBankGivesEveryKeyAPlayersText) {
    // Read as the bank reads it: pairs of lines, text mode.
    const std::vector<std::string> lines = Lines(Text("./data/StringBank.txt"));
    // Keys and texts alternate, so a single missing or extra line would turn every later text into
    // a key. An even count is required before pairing them.
    ASSERT_EQ(lines.size() % 2, 0u);
    std::set<std::string> keys;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const std::string& key = lines[i];
        const std::string& value = lines[i + 1];
        EXPECT_FALSE(key.empty());
        EXPECT_FALSE(value.empty()) << key;
        // A text may end in "!" only when its key does too: the key "Welcome" with the text
        // "Welcome!" would be reported as carrying a marker.
        EXPECT_TRUE(value.back() != '!' || key.back() == '!') << key << ": " << value;
        EXPECT_TRUE(keys.insert(key).second) << "key twice: " << key;
    }
    for (const char* key : {"Start Game", "Options", "Change Player", "Exit", "Welcome", "ENTER YOUR NAME",
                            "Skip Story", "Create", "Cancel", "View Credits", "MENU", "HINT", "of",
                            "fingerprints collected", "jewelry pieces collected", "New Entry Added in Case File",
                            "New Task Added in Case File", "I should search this room before going outside"}) {
        EXPECT_TRUE(keys.count(key)) << key;
    }
    for (int i = 0; i < SceneTitles::kCount; ++i) EXPECT_TRUE(keys.count(SceneTitles::At(i).title)) << i;
}

TEST_F(DemoDataTest, GroupFilesListKnownGroupsAndScenes) {
    const std::set<std::string> groups = {"Outdoor", "Mansion1", "Mansion2", "Doctor",
                                          "Water1",  "Water2",   "Quarters", "Rain"};
    const std::vector<std::string> levels = Tokens(Text("./data/sfx/Levels.slvl"));
    bool streetRains = false;
    // The loop header has no increment because blocks vary in length; the last statement moves i
    // past "LevelEnd". For "LevelStart 02_Street Rain LevelEnd", j runs from 2 to 3 and i becomes
    // 4.
    for (size_t i = 0; i < levels.size();) {
        ASSERT_EQ(levels[i], "LevelStart");
        ASSERT_LT(i + 1, levels.size());
        const std::string scene = levels[i + 1];
        size_t j = i + 2;
        for (; j < levels.size() && levels[j] != "LevelEnd"; ++j) {
            EXPECT_TRUE(groups.count(levels[j])) << scene << ": " << levels[j];
            if (scene == "02_Street" && levels[j] == "Rain") streetRains = true;
        }
        // Reaching the end of the tokens here means the block was never closed, as the inner loop
        // stops at either "LevelEnd" or the end.
        ASSERT_LT(j, levels.size());
        i = j + 1;
    }
    EXPECT_TRUE(streetRains);
    const std::vector<std::string> sounds = Tokens(Text("./data/sfx/Groups.sgrp"));
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), "GroupStart");
    EXPECT_TRUE(groups.count(sounds[1]));
}

TEST_F(DemoDataTest, GeneratingAgainGivesTheSameBytes) {
    ScratchFolder second;
    const DemoData::Result again = DemoData::Generate(second.Path());
    ASSERT_TRUE(again.ok) << again.error;
    ASSERT_EQ(again.files.size(), Result().files.size());
    for (size_t i = 0; i < again.files.size(); ++i) {
        const std::string& path = Result().files[i].path;
        // Files are compared by position, so the second run must also produce them in the same
        // order, not merely the same set.
        ASSERT_EQ(again.files[i].path, path);
        EXPECT_EQ(again.files[i].kind, Result().files[i].kind) << path;
        std::vector<uint8_t> first, secondBytes;
        ASSERT_TRUE(FileSystem::ReadBinary(Host(path), first));
        // The writer is built here only to translate the game path into the second folder; Host
        // does the same for the shared one.
        ASSERT_TRUE(FileSystem::ReadBinary(DemoDataWriter(second.Path()).HostPath(path), secondBytes));
        EXPECT_TRUE(first == secondBytes) << path;
    }
}

// The tests take the build's folder by this list: one cut or garbled is refused.
TEST(DemoDataList, ReadsBackWhatItWritesAndRefusesACutOrGarbledList) {
    using Kind = DemoDataWriter::Kind;
    // The first path contains a space on purpose: a reader that split the line at every space
    // would bring it back shortened.
    const std::vector<DemoDataWriter::File> files = {{"./data/a b.png", Kind::Png}, {"./data/c.avi", Kind::Avi},
                                                     {"./data/d.bin", Kind::Binary}};
    const std::string text = DemoData::ListText(files);
    std::vector<DemoDataWriter::File> read;
    ASSERT_TRUE(DemoData::ParseList(text, read));
    ASSERT_EQ(read.size(), files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(read[i].path, files[i].path);
        EXPECT_EQ(read[i].kind, files[i].kind);
    }
    // In turn: the text cut by one character, a kind number that stands for none, no space after
    // the kind, an empty path, and a kind that is not a number.
    for (const std::string& bad : {text.substr(0, text.size() - 1), std::string("9 ./x\n"), std::string("0./x\n"),
                                   std::string("0 \n"), std::string("x ./x\n")}) {
        EXPECT_FALSE(DemoData::ParseList(bad, read)) << bad;
    }
}

TEST(DemoDataFolder, AnUnwritableFolderFailsWithAMessage) {
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.Write("file", "x"));
    // A plain file is passed where a folder is needed, so nothing can be created beneath it.
    // Unlike a folder with its write permission removed, this fails for a privileged user too.
    const DemoData::Result result = DemoData::Generate(scratch / "file");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
}

}  // namespace
