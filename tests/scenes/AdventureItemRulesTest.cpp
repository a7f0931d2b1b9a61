/*
 * Checks how using an item or completing a named group changes scene stages, when a scene's target
 * still matters, and which refusal text an index gives. The stage tests load a small profile from
 * text, run one rule and compare the stages with the expected ones, mostly as a whole map, so that
 * an unwanted extra change fails too. The fixture keeps bar and profile unconnected, which lets a
 * test pass one without the other. The staff test alone runs in a game scene, where bar, case file
 * and profile record together.
 */
#include "scenes/AdventureItemRules.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/CaseFile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "tests/support/InventoryScene.h"
#include "tests/support/ProfileFixtures.h"

namespace {

using Stages = std::map<std::string, int>;

// Every scene the rules below touch, at stage 1; halls closed (0) or
// completed (3). "20_WindmillOutside2" and "11_CarnivalArena_ZulaikhaPopup"
// have no record.
const Stages kStart = {
    {"01_House", 1}, {"03_MayorLounge", 1}, {"04_MayorHallway", 1}, {"06_TownSquare", 1},
    {"07_Shop", 1}, {"11_CarnivalArena", 1}, {"12_CarnivalWagon", 1}, {"13_Bridge", 1},
    {"13_Bridge_PriestPopup", 1}, {"13_Bridge_WagonPopup", 1}, {"15_Blacksmith", 1},
    {"15_Blacksmith_KilnPopup", 1}, {"17_Crossroad2", 1}, {"19_MillerHouse", 1},
    {"19_MillerHouse_TablePopup", 1}, {"20_WindmillOutside", 2}, {"20_WindmillOutside_BullPopup", 1},
    {"21_WindmillInside", 1}, {"21_WindmillInside_GearPopup", 1}, {"23_Graves", 1},
    {"23_Graves_PuzzlePopup", 1}, {"25_TombEntrance", 1}, {"26_TombInside", 2},
    {"HouseHOL", 0}, {"BridgeHOL", 3}, {"GraveHOL", 0},
};

// A map keyed by name makes the order of the profile's records irrelevant to a comparison.
// Comparing it whole also catches a record that a rule created by mistake.
Stages StagesOf(const Profile& profile) {
    Stages stages;
    for (const SceneRecord& scene : profile.GetScenes()) stages[scene.name] = scene.stage;
    return stages;
}

// kStart with the given stages replaced.
Stages After(const Stages& changed) {
    // Changes a copy, so kStart stays intact for the next case. An empty argument gives kStart
    // itself, which is how a case says that nothing may change.
    Stages stages = kStart;
    for (const auto& [name, stage] : changed) stages[name] = stage;
    return stages;
}

// A bar and items without a running game: no layers, no profile behind them.
class Rules : public ::testing::Test {
protected:
    // The profile records the potion in state 4 while the new bar is empty; the mouse tests rely
    // on that difference. A failed ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(profile_.Parse(ProfileFixtures::StagesText(kStart, {{"TruthPotion", 4}})));
        bar_ = std::make_unique<InventoryHUD>();
    }
    void TearDown() override {
        bar_.reset();
        Game::DeleteGame();
    }
    // The raw pointer is taken before the move, which empties the unique_ptr. It is valid only
    // while bar_ keeps the item; null means that the bar refused it.
    InventoryItem* AddItem(const std::string& key, int state) {
        auto item = std::make_unique<InventoryItem>();
        item->key = key;
        item->displayName = key;
        item->state = state;
        InventoryItem* raw = item.get();
        return bar_->AddItem(std::move(item)) ? raw : nullptr;
    }
    // Makes an item that is in no bar. In RunItemRule(*Item(...), ...) the temporary owner lives
    // until the full expression ends, so the reference holds just for that call.
    static std::unique_ptr<InventoryItem> Item(const std::string& key, const std::string& displayName) {
        auto item = std::make_unique<InventoryItem>();
        item->key = key;
        item->displayName = displayName;
        return item;
    }

    Profile profile_{"Ann"};
    std::unique_ptr<InventoryHUD> bar_;
};

// The listed numbers are stages after the rule, not steps added: SnakeEmblem finds 26_TombInside
// at 2 and leaves 3, while SecretRoomKeysGroup takes the closed HouseHOL from 0 to 1.
TEST_F(Rules, GroupRulesChangeTheirStages) {
    struct Case {
        const char* group;
        Stages changed;
    };
    const std::vector<Case> cases = {
        {"GoldenRingsGroup", {{"03_MayorLounge", 2}}},
        {"WoolBallsGroup", {{"07_Shop", 2}}},
        {"SecretRoomKeysGroup", {{"04_MayorHallway", 2}, {"HouseHOL", 1}}},
        {"BowlingPinsGroup", {{"11_CarnivalArena", 2}}},
        {"PotionGroup", {{"12_CarnivalWagon", 2}}},
        {"CrystalsGroup", {{"13_Bridge_PriestPopup", 2}, {"13_Bridge", 2}}},
        {"Lever", {{"13_Bridge_WagonPopup", 2}, {"13_Bridge", 2}, {"15_Blacksmith", 2}}},
        // "20_WindmillOutside2" has no record and gets none.
        {"Logs", {{"21_WindmillInside", 2}, {"21_WindmillInside_GearPopup", 2}}},
        {"InvPotionIng", {{"17_Crossroad2", 2}}},
        {"Skulls", {{"23_Graves_PuzzlePopup", 2}, {"23_Graves", 2}}},
        {"SnakeEmblem", {{"26_TombInside", 3}}},
        {"PictureTiles", {{"04_MayorHallway", 2}}},
        {"Shards", {{"11_CarnivalArena", 2}}},
        // An item key is no group name, and names are whole and case-sensitive.
        {"Scissors", {}},
        {"lever", {}},
        {"Logs ", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // Parsed afresh for each case because rules build on the stages they find: PictureTiles
        // run after SecretRoomKeysGroup would otherwise start with 04_MayorHallway at 2 instead of
        // 1.
        ASSERT_TRUE(profile_.Parse(ProfileFixtures::StagesText(kStart, {})));
        AdventureItemRules::RunGroupRule(c.group, &profile_);
        EXPECT_EQ(StagesOf(profile_), After(c.changed));
    }
    AdventureItemRules::RunGroupRule("Lever", nullptr);  // no profile: nothing to change
}

// The scene argument carries a version, the records do not: BurningLog used in 15_BlacksmithV4
// moves 15_Blacksmith and its kiln popup, each from 1 to 2.
TEST_F(Rules, ItemRulesChangeStagesInOrder) {
    struct Case {
        const char* key;
        const char* scene;
        Stages changed;
    };
    // RedCloth is the rule with a bigger step: 20_WindmillOutside starts at 2 and gains three,
    // giving 5, while its popup gains one.
    const std::vector<Case> cases = {
        {"Scissors", "01_HouseV1", {{"01_House", 2}}},
        // Opening a completed hall makes it open again (3 -> 2).
        {"Chain", "13_BridgeV1", {{"BridgeHOL", 2}, {"13_Bridge", 2}}},
        {"Coal", "15_Blacksmith_KilnPopupV2", {{"15_Blacksmith_KilnPopup", 2}, {"BridgeHOL", 2}}},
        {"BurningLog", "15_BlacksmithV4", {{"15_Blacksmith_KilnPopup", 2}, {"15_Blacksmith", 2}}},
        {"RedCloth", "20_WindmillOutsideV2", {{"20_WindmillOutside", 5}, {"20_WindmillOutside_BullPopup", 2}}},
        // The popup has no record: only the arena moves.
        {"MagicPowder", "11_CarnivalArenaV7", {{"11_CarnivalArena", 2}}},
        {"WishingCoin", "06_TownSquareV4", {{"03_MayorLounge", 2}, {"06_TownSquare", 2}}},
        // A group name is no item key.
        {"GoldenRingsGroup", "03_MayorLoungeV1", {}},
        {"Feather", "01_HouseV1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(profile_.Parse(ProfileFixtures::StagesText(kStart, {})));
        AdventureItemRules::RunItemRule(*Item(c.key, c.key), c.scene, &profile_, bar_.get(), nullptr);
        EXPECT_EQ(StagesOf(profile_), After(c.changed));
    }
}

// Stages read from a profile at or near the largest value stop there when a
// rule raises them, by one or by the cloth's three.
TEST_F(Rules, RaisedStagesStopAtTheLargestValue) {
    const int largest = 2147483647;
    // From largest - 1 only one of the cloth's three steps fits, and the popup has no room at all.
    // Plain signed addition would overflow here, which is undefined behaviour in C++.
    ASSERT_TRUE(profile_.Parse(ProfileFixtures::StagesText(
        After({{"20_WindmillOutside", largest - 1}, {"20_WindmillOutside_BullPopup", largest}}), {})));
    AdventureItemRules::RunItemRule(*Item("RedCloth", "RedCloth"), "20_WindmillOutsideV2", &profile_, bar_.get(),
                                    nullptr);
    EXPECT_EQ(StagesOf(profile_), After({{"20_WindmillOutside", largest}, {"20_WindmillOutside_BullPopup", largest}}));
    ASSERT_TRUE(profile_.Parse(ProfileFixtures::StagesText(After({{"26_TombInside", largest}}), {})));
    AdventureItemRules::RunGroupRule("SnakeEmblem", &profile_);
    EXPECT_EQ(profile_.GetLevelStage("26_TombInside"), largest);
}

// Besides moving two stages, the mouse takes the potion from state 4 to 6, used. Both the bar's
// item and the profile's record must change, or they would disagree about it.
TEST_F(Rules, MouseUsesUpTheTruthPotion) {
    InventoryItem* potion = AddItem("TruthPotion", 4);
    ASSERT_NE(potion, nullptr);
    AdventureItemRules::RunItemRule(*Item("Mouse", "Mouse"), "19_MillerHouseV3", &profile_, bar_.get(), nullptr);
    EXPECT_EQ(StagesOf(profile_), After({{"19_MillerHouse", 2}, {"19_MillerHouse_TablePopup", 2}}));
    EXPECT_EQ(potion->state, 6);
    ASSERT_EQ(profile_.GetItems().size(), 1u);
    EXPECT_EQ(profile_.GetItems()[0].state, 6);
}

// The profile records the potion but the bar holds none. The bar's item is what gets used up, so
// the record keeps state 4 although the stages move as usual.
TEST_F(Rules, MouseWithoutThePotionOnlyMovesStages) {
    AdventureItemRules::RunItemRule(*Item("Mouse", "Mouse"), "19_MillerHouseV3", &profile_, bar_.get(), nullptr);
    EXPECT_EQ(StagesOf(profile_), After({{"19_MillerHouse", 2}, {"19_MillerHouse_TablePopup", 2}}));
    EXPECT_EQ(profile_.GetItems()[0].state, 4);  // the record stays: there is no item to use up

    // Without a bar nothing is used up either; without a profile the item still is.
    InventoryItem* potion = AddItem("TruthPotion", 4);
    // The profile is not parsed again between these calls, so the checks from here on look at the
    // potion's state and not at stages.
    AdventureItemRules::RunItemRule(*Item("Mouse", "Mouse"), "19_MillerHouseV3", &profile_, nullptr, nullptr);
    EXPECT_EQ(potion->state, 4);
    AdventureItemRules::RunItemRule(*Item("Mouse", "Mouse"), "19_MillerHouseV3", nullptr, bar_.get(), nullptr);
    EXPECT_EQ(potion->state, 6);
    EXPECT_EQ(profile_.GetItems()[0].state, 4);
}

// The tombstone rule goes by display name, so the item here has a different key. A result of 2
// means that the rule did not fire, 3 that it did.
TEST_F(Rules, TombstoneCountsInThreeVersionsOnly) {
    struct Case {
        const char* scene;
        int stage;
    };
    // V1 and V5 are the neighbours just outside the counting versions. V30 begins like V3 and must
    // not count, so the full scene name has to be compared, not a prefix.
    const std::vector<Case> cases = {
        {"26_TombInsideV1", 2}, {"26_TombInsideV2", 3}, {"26_TombInsideV3", 3}, {"26_TombInsideV4", 3},
        {"26_TombInsideV5", 2}, {"26_TombInside", 2},   {"26_TombInsideV30", 2}, {"25_TombEntranceV2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_TRUE(profile_.Parse(ProfileFixtures::StagesText(kStart, {})));
        AdventureItemRules::RunItemRule(*Item("Plaque", "Tombstone"), c.scene, &profile_, nullptr, nullptr);
        EXPECT_EQ(profile_.GetLevelStage("26_TombInside"), c.stage);
    }
    // The display name rule comes on top of the key's own rule; the key itself
    // does not count.
    ASSERT_TRUE(profile_.Parse(ProfileFixtures::StagesText(kStart, {})));
    AdventureItemRules::RunItemRule(*Item("Stone", "Tombstone"), "26_TombInsideV3", &profile_, nullptr, nullptr);
    EXPECT_EQ(StagesOf(profile_), After({{"13_Bridge_WagonPopup", 2}, {"26_TombInside", 3}}));
    ASSERT_TRUE(profile_.Parse(ProfileFixtures::StagesText(kStart, {})));
    AdventureItemRules::RunItemRule(*Item("Tombstone", "Gravestone"), "26_TombInsideV3", &profile_, nullptr, nullptr);
    EXPECT_EQ(StagesOf(profile_), kStart);
}

// A target stops being relevant once the items its rule names are taken. In general states 3, 4
// and 6 count as taken; 2, 5 and an item missing from the bar do not. A scene and target without a
// rule stay relevant.
TEST_F(Rules, RelevanceByTakenItems) {
    struct Case {
        const char* name;
        const char* scene;
        const char* target;
        std::vector<std::pair<const char*, int>> items;
        bool relevant;
    };
    // Where a rule names two items, both must be taken: Key2 in 4 with GoldenRing1 in 2 leaves the
    // shelf relevant, with the ring in 6 it does not. The blower is stricter, since Gear in 3 or 4
    // is not enough.
    const std::vector<Case> cases = {
        {"picked", "01_HouseV1", "01_House_CakePopup", {{"Cake", 3}}, false},
        {"in the bar", "01_HouseV2", "01_House_CakePopup", {{"Cake", 4}}, false},
        {"used", "01_HouseV2", "01_House_CakePopup", {{"Cake", 6}}, false},
        {"still in its scene", "01_HouseV1", "01_House_CakePopup", {{"Cake", 2}}, true},
        {"held", "01_HouseV1", "01_House_CakePopup", {{"Cake", 5}}, true},
        {"missing item", "01_HouseV1", "01_House_CakePopup", {}, true},
        {"version not listed", "01_HouseV3", "01_House_CakePopup", {{"Cake", 4}}, true},
        {"base name", "01_House", "01_House_CakePopup", {{"Cake", 4}}, true},
        {"other target", "01_HouseV1", "01_House_SackPopup", {{"Cake", 4}}, true},
        {"last of a range", "07_ShopV4", "07_Shop_CatPopup", {{"Trowel", 4}}, false},
        {"past a range", "07_ShopV5", "07_Shop_CatPopup", {{"Trowel", 4}}, true},
        {"second row of a scene", "02_StreetV3", "02_Street_BroomPopup", {{"Broom", 6}, {"Wool2", 2}}, false},
        {"first row of a scene", "02_StreetV3", "02_Street_WoolPopup", {{"Broom", 6}, {"Wool2", 2}}, true},
        {"both taken", "03_MayorLoungeV4", "03_MayorLounge_ShelfPopup", {{"Key2", 4}, {"GoldenRing1", 6}}, false},
        {"one taken", "03_MayorLoungeV4", "03_MayorLounge_ShelfPopup", {{"Key2", 4}, {"GoldenRing1", 2}}, true},
        {"one missing", "03_MayorLoungeV1", "03_MayorLounge_ShelfPopup", {{"Key2", 4}}, true},
        {"sentry both", "09_CarnivalGateV2", "09_CarnivalGate_SentryPopup", {{"Cigar", 3}, {"Orange", 6}}, false},
        {"sentry one", "09_CarnivalGateV2", "09_CarnivalGate_SentryPopup", {{"Cigar", 3}}, true},
        {"arena clown", "11_CarnivalArenaV6", "11_CarnivalArena_ClownPopup", {{"BowlingPin2", 4}}, false},
        {"arena past range", "11_CarnivalArenaV7", "11_CarnivalArena_SpiderPopup", {{"Clover", 4}}, true},
        {"gear used", "15_BlacksmithV6", "15_Blacksmith_BlowerPopup", {{"Gear", 6}}, false},
        {"gear in the bar", "15_BlacksmithV1", "15_Blacksmith_BlowerPopup", {{"Gear", 4}}, true},
        {"gear picked", "15_BlacksmithV3", "15_Blacksmith_BlowerPopup", {{"Gear", 3}}, true},
        {"no rule", "13_BridgeV2", "13_Bridge_WagonPopup", {{"Stone", 6}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new bar for each case keeps items of an earlier case from counting as taken.
        bar_ = std::make_unique<InventoryHUD>();
        for (const auto& [key, state] : c.items) ASSERT_NE(AddItem(key, state), nullptr);
        EXPECT_EQ(AdventureItemRules::IsRelevant(c.scene, c.target, bar_.get()), c.relevant);
    }
    // Without a bar no item is taken.
    EXPECT_TRUE(AdventureItemRules::IsRelevant("01_HouseV1", "01_House_CakePopup", nullptr));
}

// Indices just outside 0 to 5 give null, so a caller must check the result before using it as a
// string.
TEST_F(Rules, RefusalKeysByIndex) {
    EXPECT_STREQ(AdventureItemRules::RefusalKey(0), "This won't work here");
    EXPECT_STREQ(AdventureItemRules::RefusalKey(3), "I should find the right thing to use here");
    EXPECT_STREQ(AdventureItemRules::RefusalKey(5), "I am unable to use it here");
    EXPECT_EQ(AdventureItemRules::RefusalKey(-1), nullptr);
    EXPECT_EQ(AdventureItemRules::RefusalKey(6), nullptr);
}

// The staff in a running game: the bar, the case file and the profile they
// record into, with the texts through the string bank.
TEST(AdventureItemRulesInGame, StaffFinishesTheTombAndAddsTheCurse) {
    InventoryScene scene;
    ASSERT_TRUE(scene.Ready());
    Stages stages = {{"23_Graves", 2}, {"25_TombEntrance", 1}, {"GraveHOL", 0}};
    // The blank profile must be on disk before SelectOrCreate, because the new profile takes its
    // starting stages from it.
    ASSERT_TRUE(scene.Folder().Write("data/Blank.upf", ProfileFixtures::StagesText(stages, {})));
    ASSERT_TRUE(Game::Instance()->GetProfileManager()->SelectOrCreate("Ann"));
    Profile* profile = Game::Instance()->GetProfileManager()->GetCurrentProfile();
    ASSERT_NE(profile, nullptr);
    // The bytes hold a key line followed by its text line. They are loaded before the rule runs,
    // so that the new objective and task get the second line as their text.
    Game::Instance()->GetStringBank()->LoadBytes("Undo the curse\nLift the witch's curse\n");
    InventoryHUD& bar = scene.Bar();
    CaseFile* caseFile = scene.Levels().GetCaseFile();
    ASSERT_NE(caseFile, nullptr);
    // Bar and case file keep separate lists, so the objective that the staff finishes has to be
    // opened in both first.
    ASSERT_TRUE(bar.AddObjective("Inside Tomb", "Go inside", true));
    ASSERT_EQ(caseFile->AddTask("Inside Tomb", "Go inside", false), 1);

    InventoryItem staff;
    staff.key = "Staff";
    staff.displayName = "Staff";
    AdventureItemRules::RunItemRule(staff, "23_GravesV5", profile, &bar, caseFile);

    // 23_Graves goes from 2 to 3, 25_TombEntrance from 1 to 2 and GraveHOL from 0 to 1. No fourth
    // record may appear.
    EXPECT_EQ(StagesOf(*profile), (Stages{{"23_Graves", 3}, {"25_TombEntrance", 2}, {"GraveHOL", 1}}));
    EXPECT_FALSE(bar.HasObjective("Inside Tomb"));
    ASSERT_TRUE(bar.HasObjective("Undo Curse"));
    ASSERT_EQ(bar.GetObjectiveCount(), 1);
    EXPECT_EQ(bar.GetObjective(0)->text, "Lift the witch's curse");
    std::vector<std::string> open;
    caseFile->GetOpenTaskIds(open, 10);
    EXPECT_EQ(open, std::vector<std::string>{"Undo Curse"});
    // Unlike the open lists above, the profile keeps finished entries: index 0 is the old task
    // marked done, index 1 the new one. Asserting the size first keeps the indexing in range.
    ASSERT_EQ(profile->GetTasks().size(), 2u);
    EXPECT_TRUE(profile->GetTasks()[0].done);
    EXPECT_EQ(profile->GetTasks()[1].id, "Undo Curse");
    EXPECT_EQ(profile->GetTasks()[1].text, "Lift the witch's curse");
    ASSERT_EQ(profile->GetObjectives().size(), 2u);
    EXPECT_TRUE(profile->GetObjectives()[0].done);
    EXPECT_EQ(profile->GetObjectives()[1].key, "Undo Curse");
}

// Without bar and case file the objective part falls away, yet the stages still rise. The last
// call has no profile either and only has to return without crashing.
TEST_F(Rules, StaffWithoutBarOrCaseFileStillMovesStages) {
    AdventureItemRules::RunItemRule(*Item("Staff", "Staff"), "23_GravesV5", &profile_, nullptr, nullptr);
    EXPECT_EQ(StagesOf(profile_), After({{"25_TombEntrance", 2}, {"23_Graves", 2}, {"GraveHOL", 1}}));
    AdventureItemRules::RunItemRule(*Item("Staff", "Staff"), "23_GravesV5", nullptr, nullptr, nullptr);
}

}  // namespace
