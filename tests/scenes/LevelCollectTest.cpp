/*
 * Checks a search scene in which clicks find listed objects, clue lines count down what is left,
 * and the last find leads to a reward. A test writes a scene file, sets the player's state text,
 * enters the scene through the level manager and then clicks and ticks it. Two numberings meet
 * here: the file's order, used to place and click objects, and the scene's list order, used by
 * GetObject and the state text. ListPosition goes from one to the other. Each test has its own
 * CollectScene, and loops unload the level before the next round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/StringBank.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "scenes/LevelCollect.h"
#include "tests/support/CollectScene.h"
#include "tools/demodata/DemoCollectSection.h"

namespace {

// List position i holds the file's object P[i] (for ten or more objects).
constexpr int kOrder[10] = {4, 1, 5, 8, 0, 2, 9, 7, 3, 6};

// N objects keyed "K<i>" on a grid of the test sheet, clear of the exit zone;
// the given file indices are "Spoon" instead.
std::vector<LevelObject> Objects(int count, const std::vector<int>& spoons = {}) {
    std::vector<LevelObject> objects;
    for (int i = 0; i < count; ++i) {
        std::string key = "K" + std::to_string(i);
        for (int s : spoons) key = s == i ? "Spoon" : key;
        // Eight to a row, 125 apart across and 120 down, so object 9 stands at (135, 130). They
        // are 100 by 100, and up to 32 of them end at y = 10 + 3 * 120 + 100 = 470, which leaves
        // (600, 500) empty for the misses.
        objects.push_back(CollectScene::SheetObject(i, key, 10.0f + 125.0f * static_cast<float>(i % 8),
                                                    10.0f + 120.0f * static_cast<float>(i / 8)));
    }
    return objects;
}

FontLayer* Clues(const LevelCollect& scene) {
    // The cast gives null both for a missing layer and for a layer of another type.
    return dynamic_cast<FontLayer*>(Game::Instance()->GetLayerManager()->FindLayer(scene.GetName(), "ClueFontLayer"));
}

Layer* SceneLayer(const LevelCollect& scene, const char* name) {
    return Game::Instance()->GetLayerManager()->FindLayer(scene.GetName(), name);
}

// The alpha byte of a text's first glyph.
int TextAlpha(FontLayer* font, int id) {
    // A missing font, text, glyph or quad gives -1, which cannot be taken for an alpha byte of 0
    // to 255.
    const std::vector<int>* quads = font ? font->GetTextQuads(id) : nullptr;
    if (!quads || quads->empty()) return -1;
    const LayerVertex* v = font->FindQuadVertices((*quads)[0]);
    return v ? static_cast<int>(v[0].colour >> 24) : -1;
}

// Builds the expected line the way the scene first makes it: a single object's key is looked up in
// the string bank, or used as it stands when there is no bank, and a group goes through
// FormatClueText. A group that has shrunk to one is still formatted, so a count of 1 here does not
// give its text.
std::string ClueText(const std::string& key, int count, const char* suffix = "") {
    std::string text;
    if (count == 1) return Game::Instance()->GetStringBank() ? Game::Instance()->GetStringBank()->Lookup(key.c_str()) : key;
    Game::Instance()->FormatClueText(key.c_str(), text, count, suffix);
    return text;
}

void ClickObject(CollectScene& scene, const LevelObject& o) {
    // The centre of a sheet object is opaque, so the click is a find as long as the object is
    // active and the scene takes clicks.
    scene.Click(static_cast<int>(o.x + o.w / 2), static_cast<int>(o.y + o.h / 2));
}

// Searches by idName because a displayKey can be shared, as "Spoon" is. Positions must be looked
// up this way wherever ten or more objects are reordered.
int ListPosition(const LevelCollect& scene, const std::string& idName) {
    for (int i = 0; i < scene.GetObjectCount(); ++i) {
        if (scene.GetObject(i).idName == idName) return i;
    }
    return -1;
}

class LevelCollectTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene member is constructed before SetUp runs, so the managers can already be asked
        // for. A fatal failure here keeps the test body from using them.
        ASSERT_NE(Game::Instance()->GetLevelManager(), nullptr);
        ASSERT_NE(scene.Levels().GetGameHUD(), nullptr);
        ASSERT_NE(scene.Reward(), nullptr);
        ASSERT_TRUE(scene.Ready());
    }

    LevelCollect* EnterTest(const std::vector<LevelObject>& objects, const char* name = "TestHOLV1",
                            const char* entry = "01_HouseV1") {
        // The file and the state text have to be in place before Enter, which takes in both. A
        // find is stored in the profile at once, so without the zeroes an object found in one
        // round would be gone in the next.
        scene.WriteScene(CollectScene::SceneFile(name, objects));
        scene.Player().SetLevelFlags(name, std::string(31, '0'));
        return scene.Enter(name, entry);
    }

    CollectScene scene;
};

}  // namespace

TEST_F(LevelCollectTest, ClueListsFollowTheListOrderAndGroupTheirKeys) {
    struct Line {
        std::string key;
        int count;
        int slot;
    };
    struct Case {
        const char* what;
        const char* scene;
        std::vector<LevelObject> objects;
        std::vector<Line> lines;  // in slot order
    };
    std::vector<Line> order, few, wide;
    // The first ten slots follow kOrder and later ones keep their file place. With fewer than ten
    // objects the file's order is kept throughout.
    for (int s = 0; s < 12; ++s) order.push_back({"K" + std::to_string(s < 10 ? kOrder[s] : s), 1, s});
    for (int s = 0; s < 7; ++s) few.push_back({"K" + std::to_string(s), 1, s});
    wide = order;
    wide.push_back({"K12", 1, 12});
    // File objects 2, 4 and 7 sit at list positions 5, 0 and 7: the line is
    // made at the group's last position.
    const std::vector<Line> grouped = {{"K1", 1, 0}, {"K5", 1, 1}, {"K8", 1, 2},    {"K0", 1, 3},
                                       {"K9", 1, 4}, {"Spoon", 3, 5}, {"K3", 1, 6}, {"K6", 1, 7},
                                       {"K10", 1, 8}, {"K11", 1, 9}};
    // Objects 12 and 13 show both values of the stored flag: the first gets a line in slot 12, the
    // second is drawn without one.
    std::vector<LevelObject> past = Objects(14);
    past[12].active = 1;  // kept as stored: listed
    past[13].active = 0;
    const Case cases[] = {
        {"order", "TestHOLV1", Objects(12), order},
        {"groups", "TestHOLV1", Objects(12, {2, 4, 7}), grouped},
        {"gallery", "GalleryHOLV1", Objects(12, {2, 4, 7}), grouped},
        {"under ten", "TestHOLV1", Objects(7), few},
        {"past twelve", "TestHOLV1", past, wide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.Levels().UnloadLevel();
        LevelCollect* hol = EnterTest(c.objects, c.scene);
        ASSERT_NE(hol, nullptr);
        FontLayer* font = Clues(*hol);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->GetTextCount(), static_cast<int>(c.lines.size()));
        const bool gallery = std::string(c.scene) == "GalleryHOLV1";
        for (const Line& line : c.lines) {
            // An object without a line holds -1, so -2 is used to mark that no member of the group
            // has been met yet.
            int id = -2;
            int members = 0;
            for (int i = 0; i < hol->GetObjectCount(); ++i) {
                const LevelObject& o = hol->GetObject(i);
                if (o.displayKey != line.key) continue;
                ++members;
                EXPECT_EQ(o.clueSlot, line.slot) << line.key;
                if (id != -2) {
                    EXPECT_EQ(o.clueTextId, id) << "one line per group";
                }
                id = o.clueTextId;
            }
            EXPECT_EQ(members, line.count) << line.key;
            const std::string text = ClueText(line.key, line.count, gallery ? "remaining" : "");
            EXPECT_EQ(font->GetText(id), text) << line.key;
            // In the gallery a group's line is centred on x = 512 at y = 700. Its single objects
            // use the same grid as the other scenes.
            if (gallery && line.count > 1) {
                EXPECT_EQ(font->GetTextX(id), static_cast<float>(512 - font->MeasureText(text) / 2));
                EXPECT_EQ(font->GetTextY(id), 700.0f);
            } else {
                // Slots fill rows of three: slot 5 has 5 % 3 = 2 and 5 / 3 = 1, so its line is at
                // x = 180 + 460 = 640 and y = 670 + 20 = 690.
                EXPECT_EQ(font->GetTextX(id), static_cast<float>(180 + 230 * (line.slot % 3))) << line.key;
                EXPECT_EQ(font->GetTextY(id), static_cast<float>(670 + 20 * (line.slot / 3))) << line.key;
            }
        }
        if (c.objects.size() == 14) {
            const LevelObject& last = hol->GetObject(13);
            EXPECT_EQ(last.active, 0);
            EXPECT_EQ(last.clueTextId, -1);
            EXPECT_GE(last.quadId, 0) << "drawn all the same";
        }
    }
}

TEST_F(LevelCollectTest, HitsNeedTheStrictRectangleAndAnOpaqueTexel) {
    std::vector<LevelObject> objects = Objects(14);
    objects[13].active = 0;
    struct Case {
        const char* what;
        int file;  // object of the file
        int dx, dy;
        bool found;
    };
    // The offsets count from the object's corner. 99 still hits and 100 does not, as the object is
    // 100 wide and high. (5, 5) lies inside but on a clear texel, and (10, 10) is the first one
    // that counts.
    const Case cases[] = {
        {"centre", 4, 50, 50, true},          {"left edge", 4, 0, 50, false},   {"top edge", 4, 50, 0, false},
        {"clear texel", 4, 5, 5, false},      {"first opaque texel", 4, 10, 10, true},
        {"last texel", 4, 99, 99, true},      {"right edge", 4, 100, 50, false},
        {"bottom edge", 4, 50, 100, false},   {"stored inactive", 13, 50, 50, false},
        {"second row", 9, 50, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.Levels().UnloadLevel();
        LevelCollect* hol = EnterTest(objects);
        ASSERT_NE(hol, nullptr);
        const LevelObject& target = objects[static_cast<size_t>(c.file)];
        scene.Click(static_cast<int>(target.x) + c.dx, static_cast<int>(target.y) + c.dy);
        const int position = ListPosition(*hol, target.idName);
        // Object 13 is inactive from the start, so its flag says nothing about a find and is left
        // out of the comparison.
        EXPECT_EQ(hol->GetObject(position).active == 0 && c.file != 13, c.found);
        EXPECT_EQ(hol->GetFlightCount(), c.found ? 1 : 0);
        // A click that finds nothing is one miss even when it lands on a drawn object, as it does
        // on the inactive one.
        EXPECT_EQ(hol->GetMissCounter(), c.found ? 0.0f : 1.0f);
    }
}

// A press that comes with its move in one poll is tested where the pointer
// went: on an object it is a find, not a miss; off every object a miss.
TEST_F(LevelCollectTest, APressThatComesWithItsMoveIsTestedWhereThePointerWent) {
    const std::vector<LevelObject> objects = Objects(12);
    constexpr int kNone = -1;  // the empty place (600, 500)
    struct Case {
        const char* what;
        int rest, pressed;  // objects of the file
    };
    const Case cases[] = {
        {"from the empty place onto an object", kNone, 4},
        {"from one object onto another", 2, 4},
        {"from an object onto the empty place", 4, kNone},
    };
    // Turns a file index, or kNone, into the point to use: object 4 stands at (510, 10) and gives
    // its centre, (560, 60).
    const auto at = [&objects](int object, int& x, int& y) {
        x = object == kNone ? 600 : static_cast<int>(objects[object].x + objects[object].w / 2);
        y = object == kNone ? 500 : static_cast<int>(objects[object].y + objects[object].h / 2);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scene.Levels().UnloadLevel();
        LevelCollect* hol = EnterTest(objects);
        ASSERT_NE(hol, nullptr);
        int x = 0, y = 0;
        at(c.rest, x, y);
        scene.PointerAt(x, y);
        at(c.pressed, x, y);
        scene.Click(x, y);
        EXPECT_EQ(hol->GetFlightCount(), c.pressed == kNone ? 0 : 1);
        EXPECT_EQ(hol->GetMissCounter(), c.pressed == kNone ? 1.0f : 0.0f);
        // Where the pointer rested on an object, that object has to stay active; losing it would
        // mean that the press was tested at the old place.
        for (int object : {c.rest, c.pressed}) {
            if (object == kNone) continue;
            const int position = ListPosition(*hol, objects[object].idName);
            EXPECT_EQ(hol->GetObject(position).active == 0, object == c.pressed) << object;
        }
    }
}

TEST_F(LevelCollectTest, AFindFliesRecountsItsGroupAndStoresThePaddedStateText) {
    scene.WriteScene(CollectScene::SceneFile("TestHOLV1", Objects(12, {2, 4, 7})));
    // A text with one character per object is accepted, and the first find writes it back at the
    // full width of 31.
    scene.Player().SetLevelFlags("TestHOL", "000000000000");  // twelve characters
    LevelCollect* hol = scene.Enter("TestHOLV1");
    ASSERT_NE(hol, nullptr);
    FontLayer* font = Clues(*hol);
    Layer* objects = SceneLayer(*hol, "LevelObjectLayer");
    Layer* upper = SceneLayer(*hol, "LevelObjectLayerUpper");
    const std::vector<LevelObject> file = Objects(12, {2, 4, 7});

    const int position = ListPosition(*hol, file[2].idName);  // 5
    const int quad = hol->GetObject(position).quadId;
    ClickObject(scene, file[2]);
    // The object's own quad goes at once. What flies is a separate quad on the upper layer, held
    // by the flight.
    EXPECT_EQ(objects->FindQuadVertices(quad), nullptr);
    ASSERT_EQ(hol->GetFlightCount(), 1);
    const FoundObjectFlight& flight = hol->GetFlight(0);
    EXPECT_EQ(flight.alpha, 1.5f);
    EXPECT_EQ(flight.idName, file[2].idName);
    EXPECT_NE(upper->FindQuadVertices(flight.quad), nullptr);
    std::string expected(31, '0');
    // The state text is indexed by list position, so finding the file's object 2 sets character 5.
    expected[static_cast<size_t>(position)] = '1';
    EXPECT_EQ(scene.Player().GetLevelFlags("TestHOL"), expected);

    // Copied now because the flight entry that the reference names is gone when the count reaches
    // 0.
    const int flightQuad = flight.quad;
    int ticks = 0;
    while (hol->GetFlightCount() > 0 && ticks < 100) {
        scene.Update();
        ++ticks;
    }
    EXPECT_EQ(ticks, 45) << "30 ticks of growing, then 15 of fading";
    EXPECT_EQ(upper->FindQuadVertices(flightQuad), nullptr);
    // The line is reached through a spoon that is still unfound. It keeps the group's slot 5,
    // which gives the 640 and 690 expected below.
    const int recount = hol->GetObject(ListPosition(*hol, file[4].idName)).clueTextId;
    EXPECT_EQ(font->GetText(recount), ClueText("Spoon", 2));
    EXPECT_EQ(TextAlpha(font, recount), 255);
    EXPECT_EQ(font->GetTextX(recount), static_cast<float>(180 + 230 * 2));
    EXPECT_EQ(font->GetTextY(recount), 670.0f + 20.0f);

    ClickObject(scene, file[4]);
    // Fifty updates outlast the 45 ticks of a flight, and the line has been recounted by then.
    scene.Update(50);
    const int one = hol->GetObject(ListPosition(*hol, file[7].idName)).clueTextId;
    std::string single;
    Game::Instance()->FormatClueText("Spoon", single, 1, "");
    EXPECT_EQ(font->GetText(one), single) << "a group of one is formatted too";
    ClickObject(scene, file[7]);
    scene.Update(50);
    EXPECT_EQ(font->GetText(one), single) << "the last one found leaves the line";
    // 0.3 * 255 is 76.5, and the byte drops the fraction.
    EXPECT_EQ(TextAlpha(font, one), 76) << "dimmed to 0.3";
}

TEST_F(LevelCollectTest, FindsPastTheStateTextsWidthAreNotRecorded) {
    // The last of 33 objects is at list position 32, while the state text has only characters 0 to
    // 30. The find still counts in the scene but leaves the text all zeroes.
    std::vector<LevelObject> objects = Objects(33);
    objects[32].active = 1;
    objects[32].x = 700;
    objects[32].y = 500;
    LevelCollect* hol = EnterTest(objects);
    ASSERT_NE(hol, nullptr);
    ClickObject(scene, objects[32]);
    EXPECT_EQ(hol->GetObject(32).active, 0);
    EXPECT_EQ(scene.Player().GetLevelFlags("TestHOL"), std::string(31, '0'));
}

TEST_F(LevelCollectTest, StateTextsRemoveFoundObjectsAndSkipTheIntro) {
    struct Case {
        std::string text;
        bool introOpen;
        std::vector<int> found;  // list positions
        const char* saved;
    };
    // A text shorter than the list is ignored as a whole: eleven ones for twelve objects remove
    // nothing. Twelve characters are enough. The intro stays closed when a find was restored, so a
    // text of zeroes or one that was ignored still shows it.
    const Case cases[] = {
        {std::string(31, '0'), true, {}, "000000000000"},
        {"1" + std::string(30, '0'), false, {0}, "100000000000"},
        {"11111111111", true, {}, "000000000000"},
        {"000000000001", false, {11}, "000000000001"},
        {"0101", true, {}, "000000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scene.Levels().UnloadLevel();
        scene.Player().SetLevelFlags("TestHOL", c.text);
        LevelFile file = CollectScene::SceneFile("TestHOLV1", Objects(12));
        file.introTextKey = "Look around";
        scene.WriteScene(file);
        LevelCollect* hol = scene.Enter("TestHOLV1");
        ASSERT_NE(hol, nullptr);
        EXPECT_EQ(hol->IsIntroOpen(), c.introOpen);
        for (int i = 0; i < 12; ++i) {
            const bool found = std::find(c.found.begin(), c.found.end(), i) != c.found.end();
            EXPECT_EQ(hol->GetObject(i).active == 0, found) << i;
        }
        std::string saved;
        // SaveState gives one character for each object, twelve here, and not the 31 that a find
        // stores in the profile.
        hol->SaveState(saved);
        EXPECT_EQ(saved, c.saved);
    }
}

TEST_F(LevelCollectTest, ThreeQuickMissesSpinTheCursorForFiveSeconds) {
    LevelCollect* hol = EnterTest(Objects(12));
    ASSERT_NE(hol, nullptr);
    // Counted before the misses, so that the quote shows up as exactly one element more.
    const int elements = scene.HUDElements();
    SoundManager* sounds = Game::Instance()->GetSoundManager();
    // Sixteen updates between misses are still quick enough for the third to start the penalty;
    // the 17 used further down are not. No update follows the third, so the penalty is checked as
    // it starts.
    for (int i = 0; i < 3; ++i) {
        scene.Click(600, 500);
        if (i < 2) scene.Update(16);
    }
    ASSERT_TRUE(hol->IsPenaltyOn());
    EXPECT_EQ(scene.HUDElements(), elements + 1) << "the quote";
    EXPECT_TRUE(sounds->IsPlaying(hol->GetPenaltySound()));
    scene.Update();
    EXPECT_FLOAT_EQ(Game::Instance()->GetCursorRotation(), 15.0f * hol->GetPenaltyTimer());
    ClickObject(scene, Objects(12)[0]);
    EXPECT_EQ(hol->GetFlightCount(), 0) << "clicks are ignored";
    // With the single update above this makes 298, still within the five seconds of 300 ticks.
    // Three more go past the end.
    scene.Update(297);
    EXPECT_TRUE(hol->IsPenaltyOn());
    scene.Update(3);
    EXPECT_FALSE(hol->IsPenaltyOn());
    EXPECT_EQ(Game::Instance()->GetCursorRotation(), 0.0f);
    EXPECT_STREQ(Game::Instance()->GetCursor(), "NORMAL");
    EXPECT_FALSE(sounds->IsPlaying(hol->GetPenaltySound()));

    // Misses 17 ticks apart, or a find between them, start nothing.
    for (int i = 0; i < 3; ++i) {
        scene.Click(600, 500);
        scene.Update(17);
    }
    EXPECT_FALSE(hol->IsPenaltyOn());
    // Puts the last of those misses far in the past before a new run of quick ones begins.
    scene.Update(200);
    scene.Click(600, 500);
    scene.Click(600, 500);
    // Two misses, a find and another miss leave the counter at 1 and not 3, because the find sets
    // it back to zero.
    ClickObject(scene, Objects(12)[1]);
    scene.Click(600, 500);
    EXPECT_FALSE(hol->IsPenaltyOn());
    EXPECT_EQ(hol->GetMissCounter(), 1.0f);
}

TEST_F(LevelCollectTest, TheExitZoneStartsAtY669AndTheArrowAtY671) {
    struct Case {
        int x, y;
        const char* entry;
        bool leaves;
    };
    // The zone reaches from x = 201 to 824 and starts at y = 669; 200, 825 and 668 are each one
    // pixel outside. With an empty entry there is nowhere to return to, so a click in the zone is
    // handled like any other.
    const Case cases[] = {
        {201, 669, "01_HouseV1", true}, {824, 767, "01_HouseV1", true}, {200, 700, "01_HouseV1", false},
        {825, 700, "01_HouseV1", false}, {500, 668, "01_HouseV1", false}, {201, 669, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " " + c.entry);
        // Away from the bar until it has closed: a bar still open from the
        // scene before would take the clicks over it.
        scene.PointerAt(512, 300);
        scene.Update(60);
        scene.Levels().UnloadLevel();
        LevelCollect* hol = EnterTest(Objects(12), "TestHOLV1", c.entry);
        ASSERT_NE(hol, nullptr);
        scene.Click(c.x, c.y);
        EXPECT_EQ(scene.Levels().IsTransitionRunning(), c.leaves);
        if (c.leaves) {
            // The scene was entered from 01_HouseV1, but the name to return to has lost its V1.
            EXPECT_EQ(scene.Levels().GetPendingName(), "01_House");
        } else {
            EXPECT_EQ(hol->GetMissCounter(), 1.0f) << "tested against the objects";
        }
        scene.Update(40);
    }
    scene.Levels().UnloadLevel();
    LevelCollect* hol = EnterTest(Objects(12));
    // The arrow appears two pixels below the top of the zone, so the rows 669 and 670 take a click
    // without showing it.
    scene.PointerAt(300, 670);
    EXPECT_FALSE(hol->IsBackArrowShown());
    scene.PointerAt(300, 671);
    EXPECT_TRUE(hol->IsBackArrowShown());
    scene.PointerAt(825, 700);
    EXPECT_FALSE(hol->IsBackArrowShown());
}

TEST_F(LevelCollectTest, TheDemoSceneCompletesWithTheRewardAndReturns) {
    LevelCollect* hol = scene.Enter("HouseHOLV1");
    ASSERT_NE(hol, nullptr);
    ASSERT_EQ(hol->GetObjectCount(), 13);
    EXPECT_TRUE(hol->IsIntroOpen());
    EXPECT_TRUE(hol->IsBackAnimationOn());
    const float start = hol->GetBackAnimationPosition();
    // Ten updates at 0.4 each give the 4.0 expected on the hardware device.
    scene.Update(10);
    const bool hardware = Game::Instance()->GetLayerManager()->IsHardware();
    EXPECT_FLOAT_EQ(hol->GetBackAnimationPosition(), hardware ? start + 4.0f : start) << "moves on the hardware device only";
    scene.Click(500, 300);  // any press closes the intro
    EXPECT_FALSE(hol->IsIntroOpen());
    const LevelFile file = DemoCollectSection::File();
    for (int i = 0; i < 12; ++i) {
        int x = 0, y = 0;
        DemoCollectSection::ObjectCentre(i, x, y);
        scene.Click(x, y);
        // Two updates are far fewer than the 45 of a flight, so several flights overlap here and
        // none of them holds up the next find.
        scene.Update(2);
        EXPECT_EQ(hol->GetObject(ListPosition(*hol, file.objects[static_cast<size_t>(i)].idName)).active, 0) << i;
    }
    EXPECT_GE(hol->GetObject(12).quadId, 0) << "the inactive thirteenth stays drawn";
    // The window is up by this update, three ticks after the last click, so it does not wait for
    // the last object to land.
    scene.Update();
    ASSERT_TRUE(hol->IsCompletionOpen());
    InventoryItem* reward = scene.Reward();
    // The reward is at 2 while the window waits and goes to 3 when it is taken, which also sends
    // it flying to its display point.
    EXPECT_EQ(reward->state, 2);
    const int elements = scene.HUDElements();
    scene.Update(20);
    EXPECT_EQ(scene.HUDElements(), elements) << "the window is made once";

    scene.Click(100, 100);
    EXPECT_EQ(reward->state, 3);
    EXPECT_TRUE(reward->flyToDisplayPoint);
    EXPECT_EQ(scene.Player().GetLevelStage("HouseHOL"), 3);
    // Completing puts the finds back to zeroes and records stage 3 separately, so the state text
    // alone does not tell that the scene was done.
    EXPECT_EQ(scene.Player().GetLevelFlags("HouseHOL"), std::string(31, '0'));
    ASSERT_NE(scene.Levels().GetCurrentLevel(), nullptr);
    // The closing click has already made another level current, so hol must not be used from here
    // on.
    EXPECT_EQ(scene.Levels().GetCurrentLevel()->GetName(), "01_House") << "back at the entry at once";
    LevelCollect::OnCompletionClose();  // a CLOSE still shining acts on nothing now
    EXPECT_EQ(reward->state, 3);
}

TEST_F(LevelCollectTest, ASceneStillCurrentAfterCompletingKeepsItsEnding) {
    // With no entry to return to, the scene stays current with all its objects found. That is the
    // very condition that opened the window, so updates after the reward must not start the ending
    // again.
    LevelCollect* hol = EnterTest(Objects(3), "TestHOLV1", "");
    ASSERT_NE(hol, nullptr);
    for (const LevelObject& o : Objects(3)) ClickObject(scene, o);
    scene.Update();
    ASSERT_TRUE(hol->IsCompletionOpen());
    hol->TakeReward();
    EXPECT_EQ(scene.Levels().GetCurrentLevel(), hol);
    const int elements = scene.HUDElements();
    InventoryItem* reward = scene.Reward();
    EXPECT_EQ(reward->state, 3);
    scene.Update(30);
    EXPECT_FALSE(hol->IsCompletionOpen());
    EXPECT_LE(scene.HUDElements(), elements);
    EXPECT_NE(reward->state, 2) << "the flying reward is not pulled back";
    LevelCollect::OnCompletionClose();
    // Completing a second time must leave the recorded stage as it is.
    hol->Complete();
    EXPECT_EQ(scene.Player().GetLevelStage("TestHOL"), 3);
}

TEST_F(LevelCollectTest, MoreThanTwelveActiveObjectsAllNeedFinding) {
    std::vector<LevelObject> objects = Objects(13);
    // The thirteenth object is active here, unlike the one in the demo scene. Twelve finds are
    // then not enough, because the end depends on the active objects and not on a fixed count.
    objects[12].active = 1;
    LevelCollect* hol = EnterTest(objects);
    ASSERT_NE(hol, nullptr);
    for (int i = 0; i < 12; ++i) ClickObject(scene, objects[static_cast<size_t>(i)]);
    scene.Update(5);
    EXPECT_FALSE(hol->IsCompletionOpen());
    ClickObject(scene, objects[12]);
    scene.Update();
    EXPECT_TRUE(hol->IsCompletionOpen());
}

TEST_F(LevelCollectTest, MenuAndHintWindowsCloseOnlyTheirOwnScene) {
    LevelCollect* hol = EnterTest(Objects(12));
    ASSERT_NE(hol, nullptr);
    const int elements = scene.HUDElements();
    // The callbacks are static and each closes only its own kind of window. With none open they
    // change nothing, and further down OnHintClose leaves the pause window up.
    LevelCollect::OnMenuResume();
    LevelCollect::OnHintClose();
    LevelCollect::OnIntroClose();
    EXPECT_EQ(scene.HUDElements(), elements) << "no window, nothing to close";

    hol->ShowMenu();
    EXPECT_EQ(hol->GetWindow(), LevelCollect::Window::Pause);
    ClickObject(scene, Objects(12)[4]);
    EXPECT_EQ(hol->GetFlightCount(), 0) << "clicks wait while the menu is up";
    hol->ShowHint();
    EXPECT_EQ(hol->GetWindow(), LevelCollect::Window::Pause) << "one window at a time";
    LevelCollect::OnHintClose();
    EXPECT_EQ(hol->GetWindow(), LevelCollect::Window::Pause);
    LevelCollect::OnMenuResume();
    scene.Update();
    EXPECT_EQ(hol->GetWindow(), LevelCollect::Window::None);
    EXPECT_EQ(scene.HUDElements(), elements);

    hol->ShowHint();
    ASSERT_EQ(hol->GetWindow(), LevelCollect::Window::Hint);
    // The hint shows the object with its own piece of the sheet, so the first vertex's texture
    // corner tells which object it is. List position 0 is the file's object 4.
    Layer* hint = SceneLayer(*hol, "HintLayer");
    const LayerVertex* v = hint->FindQuadVertices(hol->GetHintQuad());
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v[0].u, hol->GetObject(0).leftU) << "the first active object in list order";
    EXPECT_FLOAT_EQ(v[0].v, hol->GetObject(0).topV);
    LevelCollect::OnHintClose();
    // The slot remains after the quad is removed, so the difference is what would still be drawn.
    EXPECT_EQ(hint->GetSlotCount() - hint->GetRemovedCount(), 0);
    EXPECT_TRUE(scene.Levels().GetGameHUD()->IsRecharging());
}

TEST_F(LevelCollectTest, DeletedInEveryStateLeavesNothingBehind) {
    const LevelFile file = CollectScene::SceneFile("TestHOLV1", Objects(12));
    scene.WriteScene(file);
    const int elements = scene.HUDElements();
    {
        // This scene is constructed from a path and never entered. Its objects are read by the
        // constructor, and the end of the block deletes it before the layers are counted.
        LevelCollect unentered("", scene.Folder() / "data/levels/TestHOL/TestHOLV1/TestHOLV1.lvl");
        EXPECT_EQ(unentered.GetObjectCount(), 12);
    }
    EXPECT_EQ(scene.GroupLayers("TestHOLV1"), 0);
    enum class State { Flying, Penalty, Pause, Completion, Intro };
    for (State state : {State::Flying, State::Penalty, State::Pause, State::Completion, State::Intro}) {
        SCOPED_TRACE(static_cast<int>(state));
        // The completion state uses a single object, so that one find is enough to open the
        // window.
        LevelFile f = CollectScene::SceneFile("TestHOLV1", Objects(state == State::Completion ? 1 : 12));
        if (state == State::Intro) f.introTextKey = "Look around";
        scene.WriteScene(f);
        scene.Player().SetLevelFlags("TestHOL", std::string(31, '0'));
        LevelCollect* hol = scene.Enter("TestHOLV1");
        ASSERT_NE(hol, nullptr);
        switch (state) {
            case State::Flying: ClickObject(scene, Objects(12)[0]); break;
            case State::Penalty:
                // Three misses with no update between them are as quick as they can be and start
                // the penalty.
                for (int i = 0; i < 3; ++i) scene.Click(600, 500);
                break;
            case State::Pause: hol->ShowMenu(); break;
            case State::Completion:
                ClickObject(scene, Objects(1)[0]);
                scene.Update();
                EXPECT_TRUE(hol->IsCompletionOpen());
                break;
            case State::Intro: EXPECT_TRUE(hol->IsIntroOpen()); break;
        }
        scene.Levels().UnloadLevel();
        // 310 updates take the quote past its 300 ticks, so it has left the HUD when the elements
        // are counted.
        scene.Update(310);  // the penalty's quote is a timed message of its own
        EXPECT_EQ(scene.GroupLayers("TestHOLV1"), 0);
        EXPECT_EQ(scene.HUDElements(), elements);
        // The reward outlives the scene, and the completion round moves it on, so it is put back
        // to 1 for the next round.
        scene.Reward()->SetState(1);
    }
}

TEST_F(LevelCollectTest, TheEntryLosesItsStage) {
    // A V1 at the end is cut off, even when that leaves nothing. "X" is shorter than the ending
    // and stays whole, as does a name without one.
    const std::pair<const char*, const char*> cases[] = {
        {"01_HouseV1", "01_House"}, {"V1", ""}, {"X", "X"}, {"05_MagicRoom", "05_MagicRoom"}};
    LevelCollect* hol = EnterTest(Objects(12));
    ASSERT_NE(hol, nullptr);
    for (const auto& [given, kept] : cases) {
        hol->SetEntry(given);
        EXPECT_EQ(hol->GetEntry(), kept);
    }
    // Null is ignored, so the entry set by the last case is still there.
    hol->SetEntry(nullptr);
    EXPECT_EQ(hol->GetEntry(), "05_MagicRoom");
}

TEST_F(LevelCollectTest, TheBelongingsSearchCompletesItsObjectiveAtTheEnd) {
    InventoryHUD* bar = scene.Levels().GetInventoryHUD();
    CaseFile* tasks = scene.Levels().GetCaseFile();
    // The objective and the task share one key, and the last find has to complete both of them.
    ASSERT_TRUE(bar->AddObjective("Search Belongings", "Search Belongings", true));
    tasks->AddTask("Search Belongings", "Search Belongings", false);
    LevelCollect* hol = EnterTest(Objects(2), "LivingGroundHOLV1");
    ASSERT_NE(hol, nullptr);
    ClickObject(scene, Objects(2)[0]);
    scene.Update();
    EXPECT_FALSE(bar->IsObjectiveCompleted("Search Belongings"));
    ClickObject(scene, Objects(2)[1]);
    // The objective's video plays before the window opens, so this waits up to 600 updates where
    // the other scenes need one.
    for (int i = 0; i < 600 && !hol->IsCompletionOpen(); ++i) scene.Update();
    EXPECT_TRUE(bar->IsObjectiveCompleted("Search Belongings"));
    ASSERT_EQ(tasks->GetTasks().size(), 1u);
    EXPECT_TRUE(tasks->GetTasks()[0]->done);
    EXPECT_TRUE(hol->IsCompletionOpen()) << "after the objective's video";
    EXPECT_FALSE(bar->IsObjectiveVideoPlaying());
}

TEST_F(LevelCollectTest, AGroupFoundBeforeTheVisitHasNoLine) {
    // The spoons sit at list positions 0, 5 and 7.
    std::string text(31, '0');
    text[0] = text[5] = text[7] = '1';
    scene.WriteScene(CollectScene::SceneFile("TestHOLV1", Objects(12, {2, 4, 7})));
    scene.Player().SetLevelFlags("TestHOL", text);
    LevelCollect* hol = scene.Enter("TestHOLV1");
    ASSERT_NE(hol, nullptr);
    FontLayer* font = Clues(*hol);
    // Twelve objects less the three spoons make nine lines. A group gets a line only when at least
    // one of its members is still to be found.
    EXPECT_EQ(font->GetTextCount(), 9);
    for (int i = 0; i < hol->GetObjectCount(); ++i) {
        const LevelObject& o = hol->GetObject(i);
        if (o.displayKey == "Spoon") {
            EXPECT_EQ(o.clueTextId, -1);
        } else {
            EXPECT_NE(font->GetText(o.clueTextId), "") << o.displayKey;
        }
    }
}
