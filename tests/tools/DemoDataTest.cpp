#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/SpriteAnim.h"
#include "game/Profile.h"
#include "game/ui/InventoryItem.h"
#include "game/ui/UICanvas.h"
#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "platform/VideoDecoder.h"
#include "platform/VideoSink.h"
#include "scenes/AdventureScriptTables.h"
#include "scenes/ConversationEndScripts.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelFileReader.h"
#include "tools/demodata/DemoAdventureLayout.h"
#include "tools/demodata/DemoAdventureSection.h"
#include "tools/demodata/DemoAmbientSection.h"
#include "tools/demodata/DemoBoxesSection.h"
#include "tools/demodata/DemoCommonSection.h"
#include "tools/demodata/DemoInventorySection.h"
#include "game/SceneTitles.h"
#include "tools/demodata/DemoData.h"
#include "tools/demodata/DemoFontSection.h"
#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoPuzzleSection.h"
#include "tools/demodata/DemoSoundSection.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Kind = DemoDataWriter::Kind;

// One generated folder for the whole suite: generation is the slow part.
class DemoDataTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder();
        result_ = new DemoData::Result(DemoData::Generate(folder_->Path() + "/demo"));
    }
    static void TearDownTestSuite() {
        delete result_;
        delete folder_;
        result_ = nullptr;
        folder_ = nullptr;
    }

    static std::string Host(const std::string& gamePath) {
        return DemoDataWriter(folder_->Path() + "/demo").HostPath(gamePath);
    }
    static std::string Text(const std::string& gamePath) {
        std::string text;
        EXPECT_TRUE(FileSystem::ReadText(Host(gamePath), text)) << gamePath;
        return text;
    }
    static std::vector<std::string> Tokens(const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> tokens;
        for (std::string token; in >> token;) tokens.push_back(token);
        return tokens;
    }
    static std::vector<std::string> Lines(const std::string& text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    static Image Picture(const std::string& gamePath) {
        std::vector<uint8_t> bytes;
        Image image;
        if (FileSystem::ReadBinary(Host(gamePath), bytes)) ImageDecoder::Decode(bytes.data(), bytes.size(), image);
        return image;
    }
    static bool Written(const std::string& gamePath) {
        for (const DemoDataWriter::File& file : result_->files) {
            if (file.path == gamePath) return true;
        }
        return false;
    }

    static ScratchFolder* folder_;
    static DemoData::Result* result_;
};

ScratchFolder* DemoDataTest::folder_ = nullptr;
DemoData::Result* DemoDataTest::result_ = nullptr;

TEST_F(DemoDataTest, GenerationSucceeds) {
    ASSERT_TRUE(result_->ok) << result_->error;
    std::set<std::string> seen;
    for (const DemoDataWriter::File& file : result_->files) {
        EXPECT_TRUE(seen.insert(file.path).second) << "written twice: " << file.path;
    }
}

// The files the game opens by fixed name, written here independently of the
// generator so a renamed or forgotten file shows.
TEST_F(DemoDataTest, EveryFileTheGameNamesIsThere) {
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
    for (const DemoDataWriter::File& file : result_->files) {
        SCOPED_TRACE(file.path);
        const std::string host = Host(file.path);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(FileSystem::ReadBinary(host, bytes));
        ASSERT_FALSE(bytes.empty());
        switch (file.kind) {
            case Kind::Png:
            case Kind::Jpeg: {
                Image image;
                ASSERT_TRUE(ImageDecoder::Decode(bytes.data(), bytes.size(), image));
                EXPECT_GT(image.width, 0);
                EXPECT_EQ(bytes[0] == 0x89, file.kind == Kind::Png);
                break;
            }
            case Kind::Ogg: {
                OggVorbis_File vf;
                ASSERT_EQ(ov_fopen(host.c_str(), &vf), 0);
                EXPECT_GT(ov_pcm_total(&vf, -1), 0);
                ov_clear(&vf);
                break;
            }
            case Kind::Wave: {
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
                EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
                // Every line end is CR LF: no lone LF for text mode to keep.
                for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
                    ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << "at byte " << at;
                }
                break;
            }
            case Kind::Binary: {
                // Level files: read back by the scenes' reader as written,
                // and the factory's header kind picks the scene's reader.
                const auto levels = DemoLevelsSection::AllLevels();
                const auto level = std::find_if(levels.begin(), levels.end(),
                                                [&](const DemoLevelsSection::Level& l) { return l.path == file.path; });
                ASSERT_NE(level, levels.end()) << "not a level file";
                LevelFile read;
                ASSERT_EQ(LevelFileReader::Parse(bytes, level->layout, read), LevelFileStatus::Ok);
                EXPECT_TRUE(read == DemoLevelsSection::File(*level));
                if (level->layout != LevelFileLayout::BoxAndKeys) {
                    int32_t kind = 0;
                    ASSERT_EQ(LevelFileReader::ParseHeaderKind(bytes, kind), LevelFileStatus::Ok);
                    LevelFileLayout chosen{};
                    ASSERT_TRUE(LevelFile::LayoutForKind(kind, chosen));
                    EXPECT_EQ(chosen, level->layout);
                }
                break;
            }
        }
    }
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        const auto written = std::find_if(result_->files.begin(), result_->files.end(),
                                          [&](const DemoDataWriter::File& f) { return f.path == level.path; });
        ASSERT_NE(written, result_->files.end()) << level.path;
        EXPECT_EQ(written->kind, Kind::Binary) << level.path;
    }
}

TEST_F(DemoDataTest, PicturesHaveTheSizesTheGameCutsThemBy) {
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
        {"./data/gfx/Videos/Clouds.avi", {1024, 768}},
    };
    for (const auto& [path, size] : sizes) {
        SCOPED_TRACE(path);
        int width = 0, height = 0;
        if (path.size() > 4 && path.substr(path.size() - 4) == ".avi") {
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
    for (int y = 640; y < 768; ++y) {
        for (int x = 896; x < 1024; ++x) ASSERT_EQ(cursor.texels[static_cast<size_t>(y) * 1024 + x] >> 24, 0u);
    }
}

// Every cell the canvas cuts from the UI sheet is drawn, and the sheet's
// caption lies in no cell, so no button or window shows it.
TEST(DemoUiSheet, EveryCellHasInkAndTheCaptionNone) {
    const DemoDataPicture plain = DemoCommonSection::DrawUiSheet(0xFF5A3A1Eu, 0xFFB88A50u, "");
    const DemoDataPicture captioned = DemoCommonSection::DrawUiSheet(0xFF5A3A1Eu, 0xFFB88A50u, "CAPTION OF THE SHEET");
    struct Rect {
        int cell;
        float u0, v0, u1, v1;
    };
    std::vector<Rect> cells;
    for (int cell = 1; cell <= 28; ++cell) {
        Rect r{cell, 0, 0, 0, 0};
        if (UICanvas::GetSheetCell(cell, r.u0, r.v0, r.u1, r.v1)) cells.push_back(r);
    }
    cells.push_back({0, 0.96875f, 0.921875f, 1, 1});  // the shine strip
    auto inside = [](const Rect& r, int x, int y) {
        const float u = (static_cast<float>(x) + 0.5f) / 1024, v = (static_cast<float>(y) + 0.5f) / 1024;
        return u >= r.u0 && u < r.u1 && v >= r.v0 && v < r.v1;
    };
    std::vector<int> ink(cells.size(), 0);
    int captionTexels = 0;
    for (int y = 0; y < 1024; ++y) {
        for (int x = 0; x < 1024; ++x) {
            const bool differs = plain.Get(x, y) != captioned.Get(x, y);
            captionTexels += differs ? 1 : 0;
            for (size_t i = 0; i < cells.size(); ++i) {
                if (!inside(cells[i], x, y)) continue;
                ink[i] += (plain.Get(x, y) >> 24) != 0 ? 1 : 0;
                ASSERT_FALSE(differs) << "caption at " << x << "," << y << " in cell " << cells[i].cell;
            }
        }
    }
    EXPECT_GT(captionTexels, 0);
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_GT(ink[i], 0) << "cell " << cells[i].cell;
}

// What the level manager's quads show of its shared pictures: the bar rows
// of the hidden-object picture, the four popups of each tutorial sheet, and
// the letterbox bars around a clear middle.
TEST_F(DemoDataTest, SharedLayerPicturesHoldWhatTheirQuadsShow) {
    auto inkIn = [](const Image& image, int x0, int y0, int x1, int y1) {
        int ink = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) ink += (image.texels[static_cast<size_t>(y) * image.width + x] >> 24) ? 1 : 0;
        }
        return ink;
    };
    const Image hol = Picture("./data/gfx/Common/HOLUI.png");
    ASSERT_EQ(hol.width, 1024);
    EXPECT_EQ(inkIn(hol, 0, 0, 1024, 640), 0);
    EXPECT_EQ(inkIn(hol, 0, 640, 1024, 768), 1024 * 128);
    for (const char* path : {"./data/gfx/Common/Tutorial.png", "./data/gfx/Common/Tutorial2.png"}) {
        const Image sheet = Picture(path);
        ASSERT_EQ(sheet.width, 1024) << path;
        for (int i = 0; i < 4; ++i) {
            const int x = (i % 2) * 512, y = (i / 2) * 384;
            EXPECT_GT(inkIn(sheet, x, y, x + 512, y + 384), 512 * 384 / 2) << path << " popup " << i;
        }
    }
    const Image bars = Picture("./data/gfx/Common/VideoBars.png");
    ASSERT_EQ(bars.width, 1024);
    EXPECT_EQ(inkIn(bars, 0, 0, 1024, 96), 1024 * 96);
    EXPECT_EQ(inkIn(bars, 0, 96, 1024, 672), 0);
    EXPECT_EQ(inkIn(bars, 0, 672, 1024, 768), 1024 * 96);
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
        EXPECT_TRUE(file == DemoBoxesSection::File(n));
        if (n == 1) {
            EXPECT_EQ(file.sceneName, "Level01");
        }
        EXPECT_FALSE(file.introTextKey.empty());
        EXPECT_FALSE(file.completionTextKey.empty());
        std::string lower = file.sceneName;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        EXPECT_TRUE(folders.insert(lower).second) << file.sceneName;

        const std::string folder = "./data/gfx/" + file.sceneName + "/";
        for (const std::string& name : {file.backgroundImage, file.hidingImage, std::string("Hint.png")}) {
            const Image image = Picture(folder + name);
            EXPECT_EQ(image.width, 800) << name;
            EXPECT_EQ(image.height, 600) << name;
        }
        const Image objects = Picture(folder + file.objectsImage);
        ASSERT_EQ(objects.width, 800);
        ASSERT_EQ(objects.height, 600);
        auto alpha = [&](int x, int y) { return objects.texels[static_cast<size_t>(y) * 800 + x] >> 24; };

        std::vector<std::string> found;
        std::vector<bool> covered(800 * 600, false);
        for (const LevelObject& box : file.objects) {
            SCOPED_TRACE(box.idName);
            found.push_back(box.idName);
            int px = 0, py = 0;
            ASSERT_TRUE(DemoBoxesSection::BoxPoint(n, box.idName, px, py));
            EXPECT_TRUE(box.x < px && px < box.x + box.w && box.y < py && py < box.y + box.h);
            // The texel the scene tests for the pointer.
            const int tx = px - static_cast<int>(box.x) + static_cast<int>(800.0f * box.leftU);
            const int ty = py - static_cast<int>(box.y) + static_cast<int>(600.0f * box.topV);
            ASSERT_TRUE(tx >= 0 && tx < 800 && ty >= 0 && ty < 600) << tx << "," << ty;
            EXPECT_GT(alpha(tx, ty), 0u) << tx << "," << ty;
            for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.h); ++y) {
                for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.w); ++x) {
                    covered[static_cast<size_t>(y) * 800 + x] = true;
                }
            }
        }
        int stray = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) stray += !covered[static_cast<size_t>(y) * 800 + x] && alpha(x, y) ? 1 : 0;
        }
        EXPECT_EQ(stray, 0) << "ink outside the boxes";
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
        for (int i = 0; i < 12; ++i) {
            const int w = sheet.width / 4, h = sheet.height / 3, x0 = (i % 4) * w, y0 = (i / 4) * h;
            int ink = 0;
            for (int y = y0; y < y0 + h; ++y) {
                for (int x = x0; x < x0 + w; ++x) ink += (sheet.texels[static_cast<size_t>(y) * sheet.width + x] >> 24) ? 1 : 0;
            }
            EXPECT_GT(ink, w * h / 20) << path << " key " << i;
        }
    }
    const Image pictures = Picture("./data/gfx/Special/BoxesAndKeysImages.png");
    ASSERT_GT(pictures.width, 0);
    for (auto [u, v] : {std::pair{0.0f, 0.0f}, {0.3125f, 0.0f}, {0.625f, 0.0f}, {0.0f, 0.5f}, {0.3125f, 0.5f},
                        {0.625f, 0.5f}}) {
        const int x = static_cast<int>((u + 0.15625f) * static_cast<float>(pictures.width));
        const int y = static_cast<int>((v + 0.25f) * static_cast<float>(pictures.height));
        EXPECT_GT(pictures.texels[static_cast<size_t>(y) * pictures.width + x] >> 24, 0u) << u << "," << v;
    }
    for (const char* path : {"./data/sfx/Ambient/SlowPiano.ogg", "./data/sfx/Garden/Drop.ogg",
                             "./data/gfx/Anim/WaterDrop.png", "./data/gfx/Anim/Butterfly.png",
                             "./data/sfx/Common/ItemSuccess1.ogg", "./data/sfx/Common/ItemSuccess2.ogg",
                             "./data/sfx/Common/ItemSuccess3.ogg", "./data/sfx/Common/WrongClick.ogg",
                             "./data/sfx/Common/Welldone.ogg"}) {
        EXPECT_TRUE(Written(path)) << path;
    }
    // The key's click, as the scene names it, is the common one found case-blind.
    EXPECT_TRUE(FileSystem::Exists(FileSystem::Resolve(Host("./data/sfx/Common/buttonClick.ogg"))));
}

// Every glyph of the layout has ink, and the ink ends before the next
// glyph's can start (the advance the font layer gives the character plus the
// next cell's keyed margin), so neighbours do not overlap.
TEST_F(DemoDataTest, FontGlyphsFitTheirAdvance) {
    for (const char* path : {"./data/gfx/Common/Fonts/ClueFont.png", "./data/gfx/Common/Fonts/SmallFont.png"}) {
        SCOPED_TRACE(path);
        const Image font = Picture(path);
        ASSERT_GT(font.width, 0);
        const int cellW = font.width / 16, cellH = font.height / 8;
        for (int row = 0; row < 8; ++row) {
            for (int column = 0; column < 16; ++column) {
                const char ch = DemoFontSection::CellCharacter(column, row);
                int inkRight = -1;
                for (int y = row * cellH; y < (row + 1) * cellH; ++y) {
                    for (int x = column * cellW; x < (column + 1) * cellW; ++x) {
                        if (font.texels[static_cast<size_t>(y) * font.width + x] >> 24) {
                            inkRight = std::max(inkRight, x - column * cellW);
                        }
                    }
                }
                if (ch == '\0' || ch == ' ') {
                    EXPECT_EQ(inkRight, -1) << "cell " << column << "," << row;
                    continue;
                }
                EXPECT_GE(inkRight, 0) << "no ink for '" << ch << "'";
                const float factor = DemoFontSection::AdvanceFactor(ch);
                if (factor > 0.05f) {
                    EXPECT_LT(inkRight, static_cast<int>(factor * static_cast<float>(cellW) * 0.48f) + 1 +
                                            DemoFontSection::kCellMargin)
                        << "'" << ch << "'";
                }
            }
        }
    }
}

// Every cell of every demo font keeps its outer two rows and columns keyed
// (alpha 0): a linearly filtered quad drawn up to its cell's edge samples no
// neighbouring glyph.
TEST_F(DemoDataTest, FontCellsKeepAKeyedMarginOfTwoTexels) {
    for (const char* path : {"./data/gfx/Common/Fonts/ClueFont.png", "./data/gfx/Common/Fonts/SmallFont.png",
                             "./data/gfx/Common/Fonts/CaseFileHeadingFont.png",
                             "./data/gfx/Common/Fonts/CaseFileNormalFont.png"}) {
        SCOPED_TRACE(path);
        const Image font = Picture(path);
        ASSERT_GT(font.width, 0);
        const int cellW = font.width / 16, cellH = font.height / 8;
        const int margin = DemoFontSection::kCellMargin;
        ASSERT_GE(margin, 2);
        int inked = 0;
        for (int y = 0; y < font.height; ++y) {
            for (int x = 0; x < font.width; ++x) {
                const int cx = x % cellW, cy = y % cellH;
                const bool edge = cx < margin || cx >= cellW - margin || cy < margin || cy >= cellH - margin;
                const uint32_t alpha = font.texels[static_cast<size_t>(y) * font.width + x] >> 24;
                if (edge) {
                    ASSERT_EQ(alpha, 0u) << "cell " << x / cellW << "," << y / cellH << " texel " << cx << "," << cy;
                }
                inked += alpha != 0 ? 1 : 0;
            }
        }
        EXPECT_GT(inked, 0);
    }
}

// The sequence read as the flow reads it: blocks of opening keyword, "File",
// path, number and the matching end keyword; every other token skipped.
TEST_F(DemoDataTest, GameSequenceParsesAndNamesWrittenFiles) {
    const std::vector<std::string> tokens = Tokens(Text("./GameSequence.msf"));
    const std::map<std::string, std::pair<int, std::string>> blocks = {
        {"LEVEL_BEGIN", {1, "LEVEL_END"}}, {"CINEMATIC_BEGIN", {2, "CINEMATIC_END"}},
        {"CHAPTER_BEGIN", {3, "CHAPTER_END"}}};
    std::set<int> kinds;
    int entries = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const auto block = blocks.find(tokens[i]);
        if (block == blocks.end()) continue;
        ASSERT_LT(i + 4, tokens.size());
        EXPECT_EQ(tokens[i + 1], "File");
        const std::string path = tokens[i + 2];
        EXPECT_LE(path.size(), 255u);
        EXPECT_NE(std::atoi(tokens[i + 3].c_str()), 0) << tokens[i + 3];
        EXPECT_EQ(tokens[i + 4], block->second.second);
        kinds.insert(block->second.first);
        if (block->second.first != 1) {
            EXPECT_TRUE(Written(path)) << path;
        }
        ++entries;
        i += 4;
    }
    // The chapter, then the cinematic; the level entry returns with the puzzles.
    EXPECT_EQ(kinds, (std::set<int>{2, 3}));
    EXPECT_EQ(entries, 2);
}

TEST_F(DemoDataTest, ChapterNamesItsVideoAndSoundTrack) {
    const std::vector<std::string> tokens = Tokens(Text("./data/Chapters/Garden.chp"));
    ASSERT_GE(tokens.size(), 4u);
    EXPECT_EQ(tokens[0], "Garden");
    EXPECT_TRUE(Written("./data/gfx/Videos/" + tokens[1])) << tokens[1];
    EXPECT_TRUE(Written("./data/gfx/Videos/" + tokens[1] + ".ogg"));
    // The chapter opens on the mode question, a scene of the demo's own.
    EXPECT_EQ(tokens[2], "ModeQuestionLevel");
    std::string first;
    ASSERT_TRUE(LevelFile::MakePath(LevelFile::BaseName(tokens[2]), 1, first));
    EXPECT_TRUE(Written(first)) << first;
}

// Every "./data/" path in a text file, and every narration voice, names a
// file that was written (exactly, as Groups.sgrp compares them).
TEST_F(DemoDataTest, TextFilesNameOnlyWrittenFiles) {
    for (const DemoDataWriter::File& file : result_->files) {
        if (file.kind != Kind::Text) continue;
        const std::vector<std::string> tokens = Tokens(Text(file.path));
        for (size_t i = 0; i < tokens.size(); ++i) {
            if (tokens[i].rfind("./data/", 0) == 0) {
                EXPECT_TRUE(Written(tokens[i])) << file.path << ": " << tokens[i];
            }
            if (tokens[i] == "NARRATION_SOUNDS" && i + 1 < tokens.size()) {
                std::istringstream names(tokens[i + 1]);
                for (std::string name; std::getline(names, name, ',');) {
                    EXPECT_TRUE(Written("./data/sfx/narrations/" + name)) << name;
                }
            }
        }
    }
}

TEST_F(DemoDataTest, StringBankValuesDifferFromTheirKeys) {
    // Read as the bank reads it: pairs of lines, text mode.
    const std::vector<std::string> lines = Lines(Text("./data/StringBank.txt"));
    ASSERT_EQ(lines.size() % 2, 0u);
    std::set<std::string> keys;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        EXPECT_NE(lines[i], lines[i + 1]);
        EXPECT_FALSE(lines[i + 1].empty()) << lines[i];
        EXPECT_TRUE(keys.insert(lines[i]).second) << "key twice: " << lines[i];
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
    for (size_t i = 0; i < levels.size();) {
        ASSERT_EQ(levels[i], "LevelStart");
        ASSERT_LT(i + 1, levels.size());
        const std::string scene = levels[i + 1];
        size_t j = i + 2;
        for (; j < levels.size() && levels[j] != "LevelEnd"; ++j) {
            EXPECT_TRUE(groups.count(levels[j])) << scene << ": " << levels[j];
            if (scene == "02_Street" && levels[j] == "Rain") streetRains = true;
        }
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
    ASSERT_EQ(again.files.size(), result_->files.size());
    for (size_t i = 0; i < again.files.size(); ++i) {
        const std::string& path = result_->files[i].path;
        ASSERT_EQ(again.files[i].path, path);
        std::vector<uint8_t> first, secondBytes;
        ASSERT_TRUE(FileSystem::ReadBinary(Host(path), first));
        ASSERT_TRUE(FileSystem::ReadBinary(DemoDataWriter(second.Path()).HostPath(path), secondBytes));
        EXPECT_TRUE(first == secondBytes) << path;
    }
}

// The adventure scenes read back as the game reads them: level files by the
// scenes' reader, the template by the profile, item files by the item.
class DemoAdventureData : public DemoDataTest {
protected:
    static LevelFile Read(const std::string& version) {
        const std::string base = LevelFile::BaseName(version);
        std::string path;
        EXPECT_TRUE(LevelFile::MakePath(base, std::stoi(version.substr(version.size() - 1)), path));
        LevelFile file;
        EXPECT_EQ(LevelFileReader::Read(Host(path), LevelFileLayout::Adventure, file), LevelFileStatus::Ok) << path;
        return file;
    }
    static std::string Folder(const std::string& version) {
        std::string path;
        LevelFile::MakePath(LevelFile::BaseName(version), std::stoi(version.substr(version.size() - 1)), path);
        return LevelFile::LevelFolder(path, version);
    }
    static Profile Blank() {
        Profile blank("Blank");
        EXPECT_TRUE(blank.Parse(Text(".\\data\\Blank.upf")));
        return blank;
    }
    static std::set<std::string> BankKeys() {
        const std::vector<std::string> lines = Lines(Text("./data/StringBank.txt"));
        std::set<std::string> keys;
        for (size_t i = 0; i + 1 < lines.size(); i += 2) keys.insert(lines[i]);
        return keys;
    }
    static bool HasIndicator(const Hotspot& h) {
        if (h.type == static_cast<int32_t>(HotspotType::Travel)) {
            return (h.subtype >= 1 && h.subtype <= 8) || (h.subtype >= 10 && h.subtype <= 12);
        }
        return h.subtype == 10 && h.type >= 1 && h.type <= 3;
    }
    static bool IsCommand(const std::string& word) {
        for (const char* c : {"ChapterEnd", "MainMenu", "SET_MODE_HARD", "GAMEEND", "SET_MODE_NORMAL",
                              "SET_TUTORIAL_ON", "SET_TUTORIAL_OFF"}) {
            if (word == c) return true;
        }
        return false;
    }
};

TEST_F(DemoAdventureData, TheHouseHoldsEveryHotspotKindAndIndicatorWhereTheLayoutSays) {
    using Layout = DemoAdventureLayout;
    std::set<std::pair<int, int>> seen;
    for (int stage : {1, 2}) {
        SCOPED_TRACE(stage);
        const LevelFile file = Read("01_HouseV" + std::to_string(stage));
        const int bit = stage == 1 ? Layout::kStage1 : Layout::kStage2;
        size_t at = Layout::kChainSpots;
        for (const Layout::Spot& spot : Layout::kHouseSpots) {
            if (!(spot.stages & bit)) continue;
            ASSERT_LT(at, file.hotspots.size());
            const Hotspot& h = file.hotspots[at++];
            EXPECT_EQ(h.active, 1);
            EXPECT_EQ(h.type, spot.type);
            EXPECT_EQ(h.subtype, spot.subtype);
            EXPECT_EQ(h.target, spot.target);
            EXPECT_EQ(h.secondName, spot.secondName);
            EXPECT_EQ(h.thirdName, spot.thirdName);
            EXPECT_EQ(h.soundName, spot.soundName);
            EXPECT_EQ(h.x, spot.rect.x);
            EXPECT_EQ(h.y, spot.rect.y);
            EXPECT_EQ(h.w, spot.rect.w);
            EXPECT_EQ(h.h, spot.rect.h);
        }
        EXPECT_EQ(at, file.hotspots.size());
        EXPECT_LE(file.hotspots.size(), 31u);  // every one governed by its state-text character
        int indicators = 0;
        for (size_t i = 0; i < file.hotspots.size(); ++i) {
            const Hotspot& h = file.hotspots[i];
            seen.insert({h.type, h.subtype});
            indicators += HasIndicator(h) ? 1 : 0;
            // Clicked at its centre, each hotspot is the first that holds the point.
            const float px = static_cast<float>(static_cast<int>(h.x + h.w / 2));
            const float py = static_cast<float>(static_cast<int>(h.y + h.h / 2));
            size_t first = 0;
            while (first < file.hotspots.size()) {
                const Hotspot& o = file.hotspots[first];
                if (o.x < px && px < o.x + o.w && o.y < py && py < o.y + o.h) break;
                ++first;
            }
            EXPECT_EQ(first, i) << h.target;
            // Below the message banner, clear of the bars.
            EXPECT_GE(h.y, 110.0f) << h.target;
            EXPECT_LE(h.y + h.h, 640.0f) << h.target;
        }
        EXPECT_LE(indicators, 10);  // the scene's indicator capacity
    }
    for (int subtype : {1, 11, 12, 2, 3, 4, 5, 6, 7, 8, 10}) EXPECT_TRUE(seen.count({4, subtype})) << subtype;
    for (int type : {1, 2, 3}) EXPECT_TRUE(seen.count({type, 10})) << type;

    const LevelFile first = Read("01_HouseV1");
    EXPECT_EQ(first.hotspots[Layout::kMovieMarkHotspot].type, static_cast<int32_t>(HotspotType::Examine));
    EXPECT_NE(first.backAnimationSpeed, 0.0f);
    const std::string folder = Folder("01_HouseV1");
    for (const std::string* name : {&first.backgroundImage, &first.hidingImage, &first.backAnimationImage}) {
        std::string path;
        ASSERT_TRUE(LevelFile::JoinFolder(folder, *name, path));
        EXPECT_GT(Picture(path).width, 0) << path;
    }
    // The hiding picture lets the scene show through.
    const Image hiding = Picture(folder + first.hidingImage);
    ASSERT_EQ(hiding.width, 1024);
    EXPECT_EQ(hiding.texels[384 * 1024 + 512] >> 24, 0u);
    std::string movie;
    ASSERT_TRUE(LevelFile::JoinFolder(folder, first.initialMovie, movie));
    VideoDecoder video;
    ASSERT_TRUE(video.Open(Host(movie)));
    EXPECT_GT(video.GetWidth(), 0);
    EXPECT_TRUE(Written(movie + ".ogg"));
    EXPECT_TRUE(Read("01_HouseV2").initialMovie.empty());
}

TEST_F(DemoAdventureData, HotspotsLeadToScenesTheGameLoadsAndNameWrittenSoundsAndTexts) {
    const Profile blank = Blank();
    const std::set<std::string> keys = BankKeys();
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        if (level.layout != LevelFileLayout::Adventure) continue;
        const std::string version = level.name + "V" + std::to_string(level.stage);
        SCOPED_TRACE(version);
        for (const Hotspot& h : Read(version).hotspots) {
            const bool travels = h.type == static_cast<int32_t>(HotspotType::Link) ||
                                 h.type == static_cast<int32_t>(HotspotType::Travel);
            if (travels) {
                int x = 0, y = 0;
                if (IsCommand(h.target) || DemoPuzzleSection::HotspotCentre(level.name, h.target, x, y)) continue;
                // A talk or movie: a conversation whose end script leads on.
                if (h.target.rfind("avi_", 0) == 0) {
                    EXPECT_NE(ConversationEndScripts::Find("CONVERSATION_" + h.target), nullptr) << h.target;
                    continue;
                }
                // A boxes-and-keys file is named by its fixed path.
                if (LevelFile::IsBoxAndKeysPath(h.target)) {
                    EXPECT_TRUE(Written(h.target)) << h.target;
                    continue;
                }
                const int stage = blank.GetLevelStage(h.target);
                // A link is on only while its scene is open (and then glows).
                if (h.type == static_cast<int32_t>(HotspotType::Link)) {
                    EXPECT_TRUE(stage == 1 || stage == 2) << h.target;
                }
                std::string path;
                ASSERT_TRUE(LevelFile::MakePath(h.target, stage, path)) << h.target;
                EXPECT_TRUE(Written(path)) << h.target << " at stage " << stage;
                continue;
            }
            EXPECT_TRUE(keys.count(h.target)) << h.target;
            if (!h.soundName.empty()) {
                EXPECT_TRUE(Written("./data/sfx/Hotspots/" + h.soundName + ".ogg")) << h.soundName;
            }
            if (h.type != static_cast<int32_t>(HotspotType::UseItem)) continue;
            // The item's use raises the scene it names and goes there.
            const int stage = blank.GetLevelStage(h.thirdName);
            ASSERT_GT(stage, 0) << h.thirdName;
            std::string raised;
            ASSERT_TRUE(LevelFile::MakePath(h.thirdName, stage + 1, raised));
            EXPECT_TRUE(Written(raised)) << raised;
            EXPECT_TRUE(Written("./data/Inventory/sfx/" + h.secondName + ".ogg")) << h.secondName;
        }
    }
    auto holds = [](const LevelFile& file, const char* second, const char* third) {
        for (const Hotspot& h : file.hotspots) {
            const bool use = h.type == static_cast<int32_t>(HotspotType::UseItem);
            if (use && h.secondName == second && h.thirdName == third) return true;
        }
        return false;
    };
    EXPECT_TRUE(holds(Read("01_HouseV1"), "Scissors", "01_House"));
    EXPECT_TRUE(holds(Read("03_MayorLoungeV1"), "GoldenRingsGroup", "03_MayorLounge"));
    // The street's arrow carries the title shown above it.
    EXPECT_STREQ(SceneTitles::Find("02_Street"), "Street");
    EXPECT_TRUE(keys.count("Street"));
    // The chain ends in the last scene, through the chapter's last movie.
    bool toTheEnd = false;
    for (const Hotspot& h : Read(DemoSoundSection::SceneNames().back() + "V1").hotspots) {
        toTheEnd = toTheEnd || h.target == DemoLevelsSection::kLastMovie;
    }
    EXPECT_TRUE(toTheEnd);
    const ConversationEndScript* last =
        ConversationEndScripts::Find(std::string("CONVERSATION_") + DemoLevelsSection::kLastMovie);
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(last->next, "EndLevel");
    for (const char* key : {"This won't work here", "Maybe I should try something else", "This doesn't do the trick",
                            "I should find the right thing to use here", "This does not have the desired effect",
                            "I am unable to use it here", "Resume Game", "Quit to Main Menu", "Open boutique door"}) {
        EXPECT_TRUE(keys.count(key)) << key;
    }
    EXPECT_TRUE(Written("./data/sfx/Common/ChapterEnd.ogg"));
    for (const std::string& task : DemoAdventureSection::HintTasks()) {
        EXPECT_GT(Picture("./data/gfx/Common/Hints/" + task + ".png").width, 0) << task;
    }
}

// The street's travel into the first boxes-and-keys file lies clear of every
// other hotspot and placed item of the street, so no click meant for them
// takes the player away.
TEST_F(DemoAdventureData, TheStreetTravelsIntoTheFirstBoxesFileClearOfItsOtherSpots) {
    const LevelFile street = Read("02_StreetV1");
    struct Box {
        float x, y, w, h;
    };
    auto overlap = [](const Box& a, const Box& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    std::vector<Box> others;
    const Hotspot* travel = nullptr;
    for (const Hotspot& h : street.hotspots) {
        if (h.target == "./data/levels/BoxesAndKeys01.lvl") {
            EXPECT_EQ(travel, nullptr) << "one travel";
            travel = &h;
        } else {
            others.push_back({h.x, h.y, h.w, h.h});
        }
    }
    ASSERT_NE(travel, nullptr);
    EXPECT_EQ(travel->type, static_cast<int32_t>(HotspotType::Travel));
    EXPECT_EQ(travel->subtype, 1);
    EXPECT_EQ(travel->active, 1);
    EXPECT_GE(others.size(), 4u);
    for (const ItemPlacement& p : street.itemPlacements) others.push_back({p.x, p.y, p.w, p.h});
    const Box rect{travel->x, travel->y, travel->w, travel->h};
    for (const Box& other : others) {
        EXPECT_FALSE(overlap(rect, other)) << other.x << "," << other.y << " " << other.w << "x" << other.h;
    }
    // Below the message banner, above the bars.
    EXPECT_GE(rect.y, 110.0f);
    EXPECT_LE(rect.y + rect.h, 640.0f);
}

TEST_F(DemoAdventureData, PlacedItemsLoadAsItemsAndShowInkWhereTheLayoutSays) {
    using Layout = DemoAdventureLayout;
    const Profile blank = Blank();
    for (const Layout::Placement& p : Layout::kPlacements) {
        SCOPED_TRACE(std::string(p.scene) + " " + p.item);
        const LevelFile file = Read(p.scene);
        const auto placed = std::find_if(file.itemPlacements.begin(), file.itemPlacements.end(),
                                         [&](const ItemPlacement& i) { return i.itemKey == p.item; });
        ASSERT_NE(placed, file.itemPlacements.end());
        EXPECT_EQ(placed->x, p.x);
        EXPECT_EQ(placed->y, p.y);
        EXPECT_EQ(placed->w, Layout::kItemWidth);
        EXPECT_EQ(placed->h, Layout::kItemHeight);
        const auto& items = DemoInventorySection::Items();
        const auto item = std::find_if(items.begin(), items.end(), [&](const DemoInventorySection::Item& i) {
            return p.item == std::string(i.key);
        });
        ASSERT_NE(item, items.end());
        InventoryItem loaded;
        ASSERT_TRUE(loaded.LoadFile(Host(DemoInventorySection::ItemFilePath(*item)).c_str()));
        EXPECT_EQ(loaded.key, p.item);
        // The pick tests the scene cell's texel under the pointer.
        const Image sheet = Picture(loaded.imageFile);
        ASSERT_EQ(sheet.width, 1024);
        ASSERT_EQ(sheet.height, 768);
        EXPECT_GT(sheet.texels[static_cast<size_t>(p.InkY() - static_cast<int>(p.y)) * 1024 +
                               static_cast<size_t>(p.InkX() - static_cast<int>(p.x))] >> 24,
                  0u);
        int records = 0;
        for (const ItemRecord& record : blank.GetItems()) records += record.name == p.item ? 1 : 0;
        EXPECT_EQ(records, 1);
    }
}

// The first frame and the one a few frames on, as the game presents them.
struct TwoFrames {
    int width = 0, height = 0;
    std::vector<uint32_t> first, later;
};
TwoFrames DecodeTwoFrames(const std::string& host) {
    struct Sink : VideoSink {
        void OnFrame(uint32_t*, int, int) override {}
    } sink;
    TwoFrames frames;
    VideoDecoder video;
    if (!video.Open(host) || !video.Run(&sink, false)) return frames;
    frames.width = video.GetWidth();
    frames.height = video.GetHeight();
    if (video.Present(0, frames.first).frame) video.Present(300, frames.later);
    video.Stop();
    return frames;
}

// What the house's and the lounge's script rows add is there under the
// names the rows give, and moves: each video decodes, a later frame differs
// from the first, and the sprite sheet has ink in every cell it runs through.
TEST_F(DemoAdventureData, TheHouseAndLoungeRowsFindMovingVideosAndASheet) {
    using Tables = AdventureScriptTables;
    struct Case {
        const char* scene;
        std::vector<std::pair<const char*, DemoAmbientSection::Size>> videos;  // with their sizes
        const char* sheet;
    };
    const Case cases[] = {
        {"01_HouseV1", {{DemoAmbientSection::kFire, DemoAmbientSection::kFireSize}}, DemoAmbientSection::kHousePendulum},
        {"01_HouseV2", {{DemoAmbientSection::kFire, DemoAmbientSection::kFireSize}}, DemoAmbientSection::kHousePendulum},
        {"03_MayorLoungeV1",
         {{DemoAmbientSection::kLoungePendulum, DemoAmbientSection::kLoungePendulumSize},
          {DemoAmbientSection::kMayorIdle, DemoAmbientSection::kMayorIdleSize}},
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        std::vector<std::string> named;
        for (const AmbientVideoRow* row : Tables::AmbientVideosFor(c.scene)) named.emplace_back(row->path);
        for (const IdleCharacterRow* row : Tables::IdleCharactersFor(c.scene)) named.emplace_back(row->path);
        ASSERT_EQ(named.size(), c.videos.size());
        for (size_t i = 0; i < named.size(); ++i) {
            SCOPED_TRACE(named[i]);
            EXPECT_EQ(named[i], c.videos[i].first);
            EXPECT_TRUE(Written(named[i]));
            const TwoFrames frames = DecodeTwoFrames(FileSystem::Resolve(Host(named[i])));
            EXPECT_EQ(frames.width, c.videos[i].second.width);
            EXPECT_EQ(frames.height, c.videos[i].second.height);
            ASSERT_EQ(frames.first.size(), static_cast<size_t>(frames.width) * frames.height);
            ASSERT_EQ(frames.later.size(), frames.first.size());
            EXPECT_NE(frames.first, frames.later) << "a still video";
        }
        const auto extras = Tables::ConstructionExtrasFor(c.scene);
        if (!c.sheet) {
            EXPECT_TRUE(extras.empty());
            continue;
        }
        ASSERT_EQ(extras.size(), 1u);
        EXPECT_STREQ(extras[0]->image, c.sheet);
        const Image sheet = Picture(extras[0]->image);
        ASSERT_EQ(sheet.width, 1024);
        ASSERT_EQ(sheet.height, 768);
        const int cell = extras[0]->cellSize;
        for (int index = 0; index < SpriteAnim::GetFrameCount(cell); ++index) {
            const int x0 = index % (1024 / cell) * cell, y0 = index / (1024 / cell) * cell;
            int ink = 0;
            for (int y = y0; y < y0 + cell; ++y) {
                for (int x = x0; x < x0 + cell; ++x) ink += (sheet.texels[static_cast<size_t>(y) * 1024 + x] >> 24) ? 1 : 0;
            }
            EXPECT_GT(ink, 0) << "cell " << index;
        }
    }
    // The tracks the scene loads beside the fire and the clock.
    EXPECT_TRUE(Written(std::string(DemoAmbientSection::kFire) + ".ogg"));
    EXPECT_TRUE(Written(std::string(DemoAmbientSection::kLoungePendulum) + ".ogg"));
}

// A scene whose movie's end hands an item over has the movie, and the item
// lies in it.
TEST_F(DemoAdventureData, AMovieThatHandsAnItemOverPlaysWhereTheItemLies) {
    int scenes = 0;
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        if (level.layout != LevelFileLayout::Adventure) continue;
        const std::string version = level.name + "V" + std::to_string(level.stage);
        for (const AfterMovieRow* row : AdventureScriptTables::AfterMovieActionsFor(version)) {
            if (row->kind != AfterMovieRow::Kind::HandOver) continue;
            SCOPED_TRACE(version + " " + row->item);
            ++scenes;
            const LevelFile file = Read(version);
            std::string movie;
            ASSERT_TRUE(LevelFile::JoinFolder(Folder(version), file.initialMovie, movie));
            EXPECT_TRUE(Written(movie));
            EXPECT_TRUE(Written(movie + ".ogg"));
            const auto placed = std::find_if(file.itemPlacements.begin(), file.itemPlacements.end(),
                                             [&](const ItemPlacement& p) { return p.itemKey == row->item; });
            EXPECT_NE(placed, file.itemPlacements.end());
        }
    }
    EXPECT_GT(scenes, 0);  // the owl's popup at least
}

TEST_F(DemoAdventureData, QuestionAndEndScenesHoldTheirCommandsInOrder) {
    const Profile blank = Blank();
    const std::set<std::string> keys = BankKeys();
    for (const char* scene : {"ModeQuestionLevelV1", "TutorialQuestionLevelV1", "EndLevelV1"}) {
        SCOPED_TRACE(scene);
        const LevelFile file = Read(scene);
        std::vector<std::string> words, expected;
        for (const Hotspot& h : file.hotspots) {
            EXPECT_EQ(h.type, static_cast<int32_t>(HotspotType::Travel));
            words.push_back(h.target);
        }
        for (const DemoAdventureLayout::Command& c : DemoAdventureLayout::kCommands) {
            if (std::string(c.scene) == scene) expected.emplace_back(c.word);
        }
        EXPECT_EQ(words, expected);
        EXPECT_TRUE(keys.count(file.introTextKey)) << file.introTextKey;
        EXPECT_EQ(blank.GetLevelStage(LevelFile::BaseName(scene)), 1);
    }
}

TEST(DemoDataFolder, AnUnwritableFolderFailsWithAMessage) {
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.Write("file", "x"));
    const DemoData::Result result = DemoData::Generate(scratch / "file");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
}

}  // namespace
