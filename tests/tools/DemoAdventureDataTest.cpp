#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/SpriteAnim.h"
#include "game/Profile.h"
#include "game/SceneTitles.h"
#include "game/ui/CaseFile.h"
#include "game/ui/InventoryItem.h"
#include "platform/FileSystem.h"
#include "platform/VideoDecoder.h"
#include "platform/VideoSink.h"
#include "scenes/AdventureScriptTables.h"
#include "scenes/ConversationEndScripts.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelFileReader.h"
#include "scenes/puzzles/PuzzleCompletions.h"
#include "tests/support/DemoFolder.h"
#include "tools/demodata/DemoAdventureLayout.h"
#include "tools/demodata/DemoAdventureSection.h"
#include "tools/demodata/DemoAmbientSection.h"
#include "tools/demodata/DemoCaseFileSection.h"
#include "tools/demodata/DemoCollectSection.h"
#include "tools/demodata/DemoConversationSection.h"
#include "tools/demodata/DemoFontSection.h"
#include "tools/demodata/DemoInventorySection.h"
#include "tools/demodata/DemoLevelManagerSection.h"
#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoPuzzleSection.h"
#include "tools/demodata/DemoSoundSection.h"

namespace {

using Kind = DemoDataWriter::Kind;

// The adventure scenes read back as the game reads them: level files by the
// scenes' reader, the template by the profile, item files by the item.
class DemoAdventureData : public ::testing::Test, protected DemoFolder {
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
        // Last, the chain's way to the journal.
        ASSERT_EQ(at + 1, file.hotspots.size());
        EXPECT_EQ(file.hotspots[at].target, DemoLevelsSection::kJournal);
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

// A town scene's ways on and back show the arrow turned the way they lead
// and the title of the place above the spot, whole on the screen: travel
// spots of the arrow subtypes (a link spot has no indicator at all). No
// scene has more spots with an indicator than the ten it shows.
TEST_F(DemoAdventureData, TownWaysShowAnArrowTurnedTheirWayAndThePlacesTitle) {
    const std::set<std::string> keys = BankKeys();
    // The caption font's sheet is 384 pixels wide: 24-pixel cells, measured
    // as the font layer measures (1 + cell x advance x 0.48 a letter).
    auto captionWidth = [](const std::string& text) {
        int width = 0;
        for (char c : text) width += 1 + static_cast<int>(24.0f * DemoFontSection::AdvanceFactor(c) * 0.48f);
        return width;
    };
    int ways = 0;
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        if (level.layout != LevelFileLayout::Adventure) continue;
        const std::string version = level.name + "V" + std::to_string(level.stage);
        SCOPED_TRACE(version);
        const LevelFile file = Read(version);
        int indicators = 0;
        for (const Hotspot& h : file.hotspots) {
            indicators += HasIndicator(h) ? 1 : 0;
            const bool on = h.x == DemoLevelsSection::kWayOn.x && h.y == DemoLevelsSection::kWayOn.y;
            const bool back = h.x == DemoLevelsSection::kWayBack.x && h.y == DemoLevelsSection::kWayBack.y;
            if (!on && !back) continue;
            SCOPED_TRACE(h.target);
            ++ways;
            EXPECT_EQ(h.type, static_cast<int32_t>(HotspotType::Travel));
            EXPECT_EQ(h.subtype, on ? DemoLevelsSection::kArrowEast : DemoLevelsSection::kArrowWest);
            EXPECT_EQ(h.w, (on ? DemoLevelsSection::kWayOn : DemoLevelsSection::kWayBack).w);
            EXPECT_TRUE(HasIndicator(h));
            // The chapter's last movie has no title: its arrow shows alone.
            if (h.target == DemoLevelsSection::kLastMovie) continue;
            const std::string title = SceneTitles::Find(h.target);
            ASSERT_FALSE(title.empty());
            EXPECT_TRUE(keys.count(title)) << title;
            const int cx = static_cast<int>(h.x + h.w / 2), width = captionWidth(title);
            EXPECT_GE(cx - width / 2, 0) << title;
            EXPECT_LE(cx - width / 2 + width, 1024) << title;
        }
        EXPECT_LE(indicators, 10);
    }
    EXPECT_GE(ways, 40);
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
                // The journal is a screen of the level manager's, with no level file.
                if (h.target == DemoLevelsSection::kJournal) continue;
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

// Every tab of the journal but the tasks' gets an entry by the demo's end: a
// new player's journal starts with the template's entries, and each find of
// the scenes is an examine spot, on from the start, whose text the story's
// rule answers with an entry the entries file holds. Together they reach all
// eight tabs.
TEST_F(DemoAdventureData, TheJournalsTabsEachGetAnEntryFromTheStartOrAFindOfTheScenes) {
    const Profile blank = Blank();
    const std::set<std::string> keys = BankKeys();
    std::map<std::string, std::string> tabOf;
    for (const CaseFileEntry& entry : CaseFile::ReadEntries(Text(DemoCaseFileSection::kEntriesPath))) {
        tabOf[entry.id] = entry.tab;
    }
    std::set<std::string> tabs;
    std::vector<std::string> starting;
    for (const EntryRecord& record : blank.GetEntries()) {
        EXPECT_FALSE(record.flagged || record.skip) << record.id;
        starting.push_back(record.id);
        ASSERT_TRUE(tabOf.count(record.id)) << record.id;
        tabs.insert(tabOf[record.id]);
    }
    EXPECT_EQ(starting, DemoCaseFileSection::StartingEntries());
    for (const DemoAdventureLayout::Find& find : DemoAdventureLayout::kFinds) {
        SCOPED_TRACE(find.scene);
        const LevelFile file = Read(find.scene);
        const auto spot = std::find_if(file.hotspots.begin(), file.hotspots.end(),
                                       [&](const Hotspot& h) { return h.target == find.text; });
        ASSERT_NE(spot, file.hotspots.end());
        EXPECT_EQ(spot->type, static_cast<int32_t>(HotspotType::Examine));
        EXPECT_EQ(spot->subtype, 10);
        EXPECT_EQ(spot->x, find.rect.x);
        EXPECT_EQ(spot->y, find.rect.y);
        const size_t index = static_cast<size_t>(spot - file.hotspots.begin());
        const std::string flags = blank.GetLevelFlags(LevelFile::BaseName(find.scene));
        if (index < 31) {
            EXPECT_EQ(flags[index], '1') << flags;
        }
        EXPECT_TRUE(keys.count(find.text));
        EXPECT_TRUE(Written("./data/sfx/Hotspots/" + std::string(find.soundName) + ".ogg")) << find.soundName;
        ASSERT_TRUE(tabOf.count(find.entry)) << find.entry;
        EXPECT_EQ(std::count(starting.begin(), starting.end(), find.entry), 0) << find.entry;
        tabs.insert(tabOf[find.entry]);
    }
    EXPECT_EQ(tabs, (std::set<std::string>{"SUMMARY", "POSTMORTEM", "OBSERVATIONS", "MRSEDWARD", "BUTLER",
                                            "SECRETARY", "MAID", "PHYSICIAN"}));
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

// A tutorial popup's note hides nothing of the scene that shows it: the
// house's spots, its title, the items lying in it (their picture's disc and
// name), its animations and videos and its movie; in the search, the things
// to find and the list below them.
TEST_F(DemoAdventureData, TutorialNotesHideNothingOfTheScenesThatShowThem) {
    struct Box {
        float x, y, w, h;
        bool Meets(const Box& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    };
    const std::pair<int, const char*> shown[] = {{1, "01_HouseV1"}, {2, "01_HouseV1"}, {4, "01_HouseV1"},
                                                 {5, "01_HouseV2"}, {7, "01_HouseV2"}, {8, "01_HouseV2"}};
    for (const auto& [popup, scene] : shown) {
        SCOPED_TRACE(std::string(scene) + " popup " + std::to_string(popup));
        const DemoLevelManagerSection::Note& n = DemoLevelManagerSection::kNotes[popup - 1];
        const Box note{static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.w),
                       static_cast<float>(n.h)};
        const LevelFile file = Read(scene);
        std::vector<std::pair<std::string, Box>> things = {{"title", {0, 0, 1024, 46}}};
        for (const Hotspot& h : file.hotspots) things.push_back({h.target, {h.x, h.y, h.w, h.h}});
        for (const ItemPlacement& p : file.itemPlacements) {
            // The disc (radius 70 at (256, 190) of the scene cell) and the
            // item's name below it, three times the letters' size.
            const float half = std::max(70.0f, static_cast<float>(DemoDataPicture::TextWidth(p.itemKey, 3)) / 2 + 3);
            things.push_back({p.itemKey, {p.x + 256 - half, p.y + 118, 2 * half, 190}});
        }
        for (const ConstructionExtraRow* row : AdventureScriptTables::ConstructionExtrasFor(scene)) {
            if (row->kind != ConstructionExtraRow::Kind::Sprite) continue;
            const float cell = static_cast<float>(row->cellSize);
            things.push_back({row->image, {static_cast<float>(row->x), static_cast<float>(row->y), cell, cell}});
        }
        for (const AmbientVideoRow* row : AdventureScriptTables::AmbientVideosFor(scene)) {
            const TwoFrames frames = DecodeTwoFrames(FileSystem::Resolve(Host(row->path)));
            ASSERT_GT(frames.width, 0) << row->path;
            things.push_back({row->path,
                              {static_cast<float>(512 + row->x - frames.width / 2),
                               static_cast<float>(384 + row->y - frames.height / 2), static_cast<float>(frames.width),
                               static_cast<float>(frames.height)}});
        }
        if (!file.initialMovie.empty()) {
            const float w = DemoAdventureSection::kMovieWidth, h = DemoAdventureSection::kMovieHeight;
            things.push_back({file.initialMovie, {512 - w / 2, 384 - h / 2, w, h}});
        }
        for (const auto& [what, box] : things) EXPECT_FALSE(note.Meets(box)) << what;
    }
    const DemoLevelManagerSection::Note& n = DemoLevelManagerSection::kNotes[5];
    const Box note{static_cast<float>(n.x), static_cast<float>(n.y), static_cast<float>(n.w), static_cast<float>(n.h)};
    EXPECT_LE(note.y + note.h, 640.0f);  // the list's bar
    for (const LevelObject& object : DemoCollectSection::File().objects) {
        EXPECT_FALSE(note.Meets({object.x, object.y, object.w, object.h})) << object.idName;
    }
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

}  // namespace

namespace {

struct SpotBox {
    int x, y, w, h;
    bool Meets(const SpotBox& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
};

std::vector<std::string> AdventureVersions() {
    std::vector<std::string> versions;
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        if (level.layout == LevelFileLayout::Adventure) versions.push_back(level.name + "V" + std::to_string(level.stage));
    }
    return versions;
}

// Every video an adventure scene of the demo loops (its script's scene
// videos, both of a row that changes with an item, and its idle character)
// is there, moves, and lies where the video layer puts it clear of the
// rows where the backdrop writes each spot's name; the sprite sheets the
// rows name are there.
TEST_F(DemoAdventureData, SceneLoopsAreThereAndLeaveEverySpotsNameInSight) {
    using Tables = AdventureScriptTables;
    int loops = 0;
    for (const std::string& version : AdventureVersions()) {
        SCOPED_TRACE(version);
        struct Named {
            const char* path;
            int x, y;
        };
        std::vector<Named> named;
        for (const AmbientVideoRow* row : Tables::AmbientVideosFor(version)) {
            named.push_back({row->path, row->x, row->y});
            if (row->pathWhenUsed) named.push_back({row->pathWhenUsed, row->x, row->y});
        }
        for (const IdleCharacterRow* row : Tables::IdleCharactersFor(version)) named.push_back({row->path, row->x, row->y});
        for (const ConstructionExtraRow* row : Tables::ConstructionExtrasFor(version)) {
            if (row->kind == ConstructionExtraRow::Kind::Sprite) EXPECT_GT(Picture(row->image).width, 0) << row->image;
        }
        if (named.empty()) continue;
        const LevelFile file = Read(version);
        for (const Named& n : named) {
            SCOPED_TRACE(n.path);
            ++loops;
            const TwoFrames frames = DecodeTwoFrames(FileSystem::Resolve(Host(n.path)));
            ASSERT_GT(frames.width, 0) << "not there or not decoded";
            EXPECT_NE(frames.first, frames.later) << "a still video";
            // The house's and the lounge's loops were drawn for their places.
            if (version.rfind("01_House", 0) == 0 || version.rfind("03_MayorLounge", 0) == 0) continue;
            const SpotBox place{512 + n.x - frames.width / 2, 384 + n.y - frames.height / 2, frames.width, frames.height};
            for (const Hotspot& h : file.hotspots) {
                const DemoLevelsSection::Rect name = DemoLevelsSection::NameBand(h);
                const SpotBox band{static_cast<int>(name.x), static_cast<int>(name.y), static_cast<int>(name.w),
                                   static_cast<int>(name.h)};
                EXPECT_FALSE(place.Meets(band)) << h.target;
            }
        }
    }
    EXPECT_GE(loops, 17);
}

// Every text the scene scripts show in a scene of the demo (entry and
// after-movie messages, objectives and tasks they add) has its value, the
// value is in letters the demo's fonts have, and it is a key of its own
// text, as the objectives bar looks its lines up again.
TEST_F(DemoAdventureData, ScriptTextsOfTheDemosScenesHaveTheirTexts) {
    using Tables = AdventureScriptTables;
    const std::vector<std::string> lines = Lines(Text("./data/StringBank.txt"));
    auto valueOf = [&lines](const std::string& key) -> const std::string* {
        for (size_t i = 0; i + 1 < lines.size(); i += 2) {
            if (lines[i] == key) return &lines[i + 1];
        }
        return nullptr;
    };
    std::vector<const char*> texts;
    for (const std::string& version : AdventureVersions()) {
        for (const EntryActionRow* row : Tables::EntryActionsFor(version)) texts.push_back(row->textKey);
        for (const AfterMovieRow* row : Tables::AfterMovieActionsFor(version)) {
            texts.insert(texts.end(), {row->textKey, row->objectives.objectiveText, row->objectives.taskText});
        }
        for (const ConstructionExtraRow* row : Tables::ConstructionExtrasFor(version)) {
            texts.insert(texts.end(), {row->objectives.objectiveText, row->objectives.taskText});
        }
    }
    int checked = 0;
    for (const char* text : texts) {
        if (!text) continue;
        ++checked;
        const std::string* value = valueOf(text);
        ASSERT_NE(value, nullptr) << text;
        EXPECT_EQ(value->find('\x92'), std::string::npos) << *value;
        // The objectives bar keeps the text it showed and looks it up again.
        const std::string* again = valueOf(*value);
        ASSERT_NE(again, nullptr) << *value;
        EXPECT_EQ(*again, *value);
    }
    EXPECT_GE(checked, 2);  // the arena's message and the windmill's objective at least
}

// Every talk the demo's story can reach (a spot's, a puzzle's end, a talk's
// end leading on) plays: its video, voice and subtitles are there.
TEST_F(DemoAdventureData, EveryTalkTheStoryReachesHasItsVideoVoiceAndSubtitles) {
    std::set<std::string> talks;
    auto reach = [&talks](const char* name) {
        if (name && std::string(name).rfind("avi_", 0) == 0) talks.insert(name);
    };
    for (const std::string& version : AdventureVersions()) {
        for (const Hotspot& h : Read(version).hotspots) {
            reach(h.target.c_str());
            const PuzzleCompletion* puzzle = PuzzleCompletions::Find(h.target.c_str());
            if (puzzle) reach(puzzle->target);
        }
    }
    for (size_t before = 0; before != talks.size();) {
        before = talks.size();
        for (const std::string& talk : std::set<std::string>(talks)) {
            if (const ConversationEndScript* end = ConversationEndScripts::Find("CONVERSATION_" + talk)) reach(end->next);
        }
    }
    EXPECT_TRUE(talks.count("avi_Mayor3.AVI"));
    for (const std::string& talk : talks) {
        const std::string path = std::string(DemoConversationSection::kFolder) + talk;
        EXPECT_TRUE(Written(path)) << path;
        EXPECT_TRUE(Written(path + ".ogg")) << path;
        EXPECT_TRUE(Written(path + ".txt")) << path;
    }
}

// The journal opens where a player looks for it: in every town scene a spot
// at the top right leads to "CASEFILE", clear of every other spot, and is on
// from the start (no state character of the template switches it off).
TEST_F(DemoAdventureData, EveryChainSceneOffersTheJournalAtTheTopRight) {
    const Profile blank = Blank();
    int scenes = 0;
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        if (level.layout != LevelFileLayout::Adventure || !DemoLevelsSection::IsChainScene(level.name)) continue;
        const std::string version = level.name + "V" + std::to_string(level.stage);
        SCOPED_TRACE(version);
        ++scenes;
        const LevelFile file = Read(version);
        std::vector<size_t> journal;
        for (size_t i = 0; i < file.hotspots.size(); ++i) {
            if (file.hotspots[i].target == "CASEFILE") journal.push_back(i);
        }
        ASSERT_EQ(journal.size(), 1u);
        const Hotspot& spot = file.hotspots[journal[0]];
        EXPECT_EQ(spot.type, static_cast<int32_t>(HotspotType::Travel));
        EXPECT_EQ(spot.active, 1);
        EXPECT_EQ(spot.x, 904.0f);
        EXPECT_EQ(spot.y, 115.0f);
        EXPECT_EQ(spot.w, 120.0f);
        EXPECT_EQ(spot.h, 80.0f);
        const SpotBox box{904, 115, 120, 80};
        for (size_t i = 0; i < file.hotspots.size(); ++i) {
            const Hotspot& h = file.hotspots[i];
            if (i == journal[0]) continue;
            EXPECT_FALSE(box.Meets({static_cast<int>(h.x), static_cast<int>(h.y), static_cast<int>(h.w),
                                    static_cast<int>(h.h)}))
                << h.target;
        }
        const std::string flags = blank.GetLevelFlags(level.name);
        if (journal[0] < flags.size() && journal[0] < 31) EXPECT_EQ(flags[journal[0]], '1') << flags;
    }
    EXPECT_GE(scenes, 10);
    EXPECT_EQ(DemoLevelsSection::PlaceName("CASEFILE"), "JOURNAL");
}

}  // namespace
