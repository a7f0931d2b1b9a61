/*
 * Pins down the rows that the script tables return for a scene name: looping videos, idle
 * characters, extras built with the scene, actions on entry and actions after a movie. Each row is
 * flattened to one line of text, so a case compares plain string lists and checks number, order
 * and content of the rows together. Conditions do not show in those lists for the most part;
 * separate checks pass item states, tutorial steps or a profile to the functions that evaluate
 * them. The owl's row is also applied to a profile to show its effect.
 */
#include "scenes/AdventureScriptTables.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/Profile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "tests/support/ProfileFixtures.h"

namespace {

using Tables = AdventureScriptTables;

// Prints the row's plain path only. The other path, which depends on an item, is left out here and
// checked through VideoPath in the blacksmith test.
std::string Describe(const AmbientVideoRow& row) {
    return std::string(row.layer) + " " + row.path + " " + std::to_string(row.x) + " " + std::to_string(row.y) + " " +
           std::to_string(row.depth);
}

std::string Describe(const IdleCharacterRow& row) {
    return std::string(row.layer) + " " + row.path + " " + std::to_string(row.x) + " " + std::to_string(row.y);
}

// An objective fix returns early with its own fields. Other rows print depth, x, y, ticks per
// frame, cell size and random delay, so "1000 17 276 3 128 0" means depth 1000 at 17, 276 with 3
// ticks, cells of 128 and no delay.
std::string Describe(const ConstructionExtraRow& row) {
    if (row.kind == ConstructionExtraRow::Kind::ObjectiveFix) {
        return std::string("fix unless ") + row.unlessObjective + ": " + row.objectives.finished + " -> " +
               row.objectives.added;
    }
    return std::string(row.layer) + " " + row.image + " " + std::to_string(row.depth) + " " + std::to_string(row.x) +
           " " + std::to_string(row.y) + " " + std::to_string(row.ticksPerFrame) + " " + std::to_string(row.cellSize) +
           " " + std::to_string(row.randomDelay);
}

// Each kind prints just the field that matters to it. The final "?" is reached only by a kind
// without a case; it equals no expected text, so such a row fails its test.
std::string Describe(const EntryActionRow& row) {
    switch (row.kind) {
    case EntryActionRow::Kind::TutorialPopup: return "popup " + std::to_string(row.step);
    case EntryActionRow::Kind::PersistentMessage: return std::string("message ") + row.textKey;
    case EntryActionRow::Kind::RetargetBackArrow: return "back arrow";
    case EntryActionRow::Kind::HandOver: return std::string("hand over ") + row.item;
    }
    return "?";
}

std::string Describe(const AfterMovieRow& row) {
    switch (row.kind) {
    case AfterMovieRow::Kind::GoToLevel:
        return std::string("go ") + row.level + " " + row.entry + " " + std::to_string(row.mode);
    case AfterMovieRow::Kind::Objectives:
        return std::string(row.objectives.finished) + " -> " + row.objectives.added + ": " +
               row.objectives.objectiveText + " / " + row.objectives.taskText;
    case AfterMovieRow::Kind::TimedMessage: return std::string(row.textKey) + " " + std::to_string(row.seconds);
    case AfterMovieRow::Kind::HandOver: return std::string("hand over ") + row.item;
    case AfterMovieRow::Kind::Stage: return std::string("stage ") + row.stage.scene + " +" + std::to_string(row.stage.steps);
    }
    return "?";
}

// The row type selects the Describe overload. The overloads must stay above this template, because
// ordinary name lookup from here finds only those declared before it.
template <typename Row>
std::vector<std::string> Described(const std::vector<const Row*>& rows) {
    std::vector<std::string> out;
    for (const Row* row : rows) out.push_back(Describe(*row));
    return out;
}

// An empty list is a real expectation: the scene must have no row at all.
struct Case {
    const char* scene;
    std::vector<std::string> rows;
};

// Names must match whole and in case: V4 of the lounge has a video, while V5, V10, a bare "V" and
// a lower-case name have none. For 20_WindmillOutsideV2 the order of the two rows counts as well.
TEST(AdventureScriptTables, AmbientVideosByExactName) {
    const std::vector<Case> cases = {
        {"01_HouseV2", {"Fireplace ./data/levels/01_House/Animations/Fire.AVI 67 -4 1800"}},
        {"06_TownSquareV1", {"FountainPopup ./data/levels/06_Townsquare/Animations/Fountain.avi 14 121 1800"}},
        {"06_TownSquareV2", {}},
        {"03_MayorLoungeV4", {"GateBG ./data/levels/03_MayorLounge/Animations/Pendulum.AVI 208 -100 1800"}},
        {"03_MayorLoungeV5", {}},
        {"03_MayorLoungeV10", {}},
        {"03_MayorLoungeV", {}},
        {"03_MayorLounge", {}},
        {"03_mayorloungeV1", {}},
        {"04_MayorHallwayV6", {"CuratinsPopup ./data/levels/04_MayorHallway/Animations/Curtains.AVI 240 -34 1800"}},
        {"08_Crossroad1V3", {"CrossroadBG ./data/levels/08_Crossroad1/Animations/NoSnake.AVI 0 0 1800"}},
        {"11_CarnivalArena2V1", {"GateBG ./data/levels/11_CarnivalArena/Animations/V3.AVI 0 0 1800"}},
        {"13_BridgeV8", {"BridgeV3 ./data/levels/13_Bridge/Animations/NoWagon_NoOwl.AVI 0 0 1800"}},
        {"13_Bridge_OwlPopupV1", {"BridgeV2 ./data/levels/13_Bridge/Animations/NoWagon_NoOwl.AVI 0 0 1800"}},
        {"20_WindmillOutsideV1", {"Windmill ./data/levels/20_WindmillOutside/Animations/BG.AVI 0 0 99"}},
        {"20_WindmillOutsideV2",
         {"Windmill ./data/levels/20_WindmillOutside/Animations/BG.AVI 0 0 99",
          "Plant ./data/levels/20_WindmillOutside/Animations/Plant.AVI 178 139 1800"}},
        {"20_WindmillOutside2V1", {"Windmill ./data/levels/20_WindmillOutside/Animations/BG.AVI 0 0 99"}},
        {"20_WindmillOutsideV10", {}},
        {"26_TombInsideV5", {"TombInside ./data/levels/26_TombInside/Animations/V2.AVI 0 0 1800"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(Described(Tables::AmbientVideosFor(c.scene)), c.rows);
    }
}

TEST(AdventureScriptTables, BlacksmithVideoFollowsItsItem) {
    const std::string fireOn = "./data/levels/15_Blacksmith/Animations/Fire_On.AVI";
    const std::string smith = "./data/levels/15_Blacksmith/Animations/Blacksmith.AVI";
    struct PathCase {
        const char* scene;
        int state;  // of the row's condition item; -1 none
        std::string path;
    };
    // V2 shows the smith only when its item is in state 6, and the fire in state 4, in state 3 or
    // without the item. V4 is the reverse: 6 gives the fire, 4 or no item the smith. For V1 and V3
    // the listed states leave the smith.
    const std::vector<PathCase> cases = {
        {"15_BlacksmithV1", 6, smith}, {"15_BlacksmithV2", 6, smith},  {"15_BlacksmithV2", 4, fireOn},
        {"15_BlacksmithV2", 3, fireOn}, {"15_BlacksmithV2", -1, fireOn}, {"15_BlacksmithV3", 6, smith},
        {"15_BlacksmithV3", -1, smith}, {"15_BlacksmithV4", 6, fireOn}, {"15_BlacksmithV4", 4, smith},
        {"15_BlacksmithV4", -1, smith},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.state));
        const auto rows = Tables::AmbientVideosFor(c.scene);
        // Asserted before rows[0] is read, since indexing an empty vector is undefined behaviour.
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(Tables::VideoPath(*rows[0], c.state), c.path);
    }

    // From the bar: the bucket is the V2 row's item, the log the V4 row's.
    {
        InventoryHUD bar;
        // The returned vector is a temporary, but it holds pointers. The reference therefore names
        // the row itself and stays usable after the vector is gone.
        const AmbientVideoRow& v2 = *Tables::AmbientVideosFor("15_BlacksmithV2")[0];
        const AmbientVideoRow& v4 = *Tables::AmbientVideosFor("15_BlacksmithV4")[0];
        EXPECT_EQ(Tables::VideoPath(v2, &bar), fireOn);
        EXPECT_EQ(Tables::VideoPath(v2, nullptr), fireOn);
        auto bucket = std::make_unique<InventoryItem>();
        bucket->key = "Bucket";
        bucket->state = 6;
        ASSERT_TRUE(bar.AddItem(std::move(bucket)));
        // The used bucket switches V2 from fire to smith. V4 must ignore it and keep the smith,
        // because state 6 would give the fire if the bucket were taken for its item.
        EXPECT_EQ(Tables::VideoPath(v2, &bar), smith);
        EXPECT_EQ(Tables::VideoPath(v4, &bar), smith);
    }
    // The bar's block has ended by now, so the bar is destroyed before the game singleton.
    Game::DeleteGame();
}

TEST(AdventureScriptTables, IdleCharactersAndTheTicketCollectorsStage) {
    const std::vector<Case> cases = {
        {"03_MayorLoungeV9", {"MayorIdle ./data/gfx/Videos/Characters/Idle_Mayor.AVI -48 68"}},
        {"07_ShopV5", {"ShopkeeperIdle ./data/gfx/Videos/Characters/Idle_Shopkeeper.AVI 172 0"}},
        {"07_ShopV6", {}},
        {"12_CarnivalWagonV8", {}},
        {"12_CarnivalWagonV9", {"ZulaikhaIdle ./data/gfx/Videos/Characters/Idle_Zulaikha.AVI -64 -114"}},
        {"12_CarnivalWagon2V2", {"ZulaikhaIdle ./data/gfx/Videos/Characters/Idle_Zulaikha.AVI -64 -114"}},
        {"09_CarnivalGateV2", {"Ticketeer ./data/levels/09_CarnivalGate/Animations/TicketCollector.AVI 300 103"}},
        {"09_CarnivalGateV3", {}},
        {"22_GraveyardGateV3", {"BlacksmithIdle ./data/gfx/Videos/Characters/Idle_Undertaker.AVI 335 85"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(Described(Tables::IdleCharactersFor(c.scene)), c.rows);
    }

    const IdleCharacterRow& ticketeer = *Tables::IdleCharactersFor("09_CarnivalGateV1").at(0);
    const IdleCharacterRow& mayor = *Tables::IdleCharactersFor("03_MayorLoungeV1").at(0);
    // The ticket collector appears at stage 1 of 11_CarnivalArena and at no other tested stage, so
    // the test is for equality, not a minimum. The mayor has no condition and shows at each of
    // them.
    for (int stage : {0, 1, 2, 3}) {
        SCOPED_TRACE(stage);
        Profile profile("Ann");
        ASSERT_TRUE(profile.Parse(ProfileFixtures::StagesText({{"11_CarnivalArena", stage}})));
        EXPECT_EQ(Tables::IdleConditionHolds(ticketeer, &profile), stage == 1);
        EXPECT_TRUE(Tables::IdleConditionHolds(mayor, &profile));
    }
    // Without a profile there is no stage to meet the ticket collector's condition, so it fails,
    // while a row without a condition still holds.
    EXPECT_FALSE(Tables::IdleConditionHolds(ticketeer, nullptr));
    EXPECT_TRUE(Tables::IdleConditionHolds(mayor, nullptr));
}

TEST(AdventureScriptTables, ConstructionExtras) {
    const std::vector<Case> cases = {
        {"01_HouseV1", {"LevelAnimation1 ./data/levels/01_House/Animations/Pendulum.png 1000 17 276 3 128 0"}},
        {"01_House_CakePopupV1",
         {"LevelAnimation1 ./data/levels/01_House_CakePopup/Animations/Candle.png 1000 446 97 3 128 0"}},
        {"07_ShopV4", {"LevelAnimation1 ./data/levels/07_Shop/Animations/Cat.png 1000 822 346 3 128 10"}},
        {"07_ShopV5", {}},
        {"21_WindmillInsideV1", {"fix unless Talk to miller's wife: BreakDoor -> Talk to miller's wife"}},
        {"21_WindmillInsideV2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(Described(Tables::ConstructionExtrasFor(c.scene)), c.rows);
    }
    // The text key holds the Windows-1252 apostrophe, one byte, and nothing around it.
    const ConstructionExtraRow& fix = *Tables::ConstructionExtrasFor("21_WindmillInsideV1").at(0);
    const std::string key = std::string("Stop the windmill so that you can talk to the miller") + '\x92' + "s wife";
    EXPECT_EQ(fix.objectives.objectiveText, key);
    EXPECT_EQ(fix.objectives.taskText, key);
    // 52 bytes before the apostrophe, 1 for it and 6 after it make 59. In UTF-8 the apostrophe
    // would take 3 bytes and the key would no longer match.
    EXPECT_EQ(std::string(fix.objectives.objectiveText).size(), 59u);
}

TEST(AdventureScriptTables, EntryActions) {
    const std::vector<Case> cases = {
        {"01_HouseV1", {"popup 1"}},
        {"01_House_SackPopupV1", {"popup 3"}},
        {"01_HouseV2", {"popup 5", "popup 7", "popup 8"}},
        {"01_HouseV3", {}},
        {"11_CarnivalArena2V1",
         {"message Zulaika's soul is now free from the witch's curse. I can go and talk to her now"}},
        {"13_Bridge_PriestDocsPopupV1", {"back arrow"}},
        {"11_CarnivalArenaV6", {"hand over PixieDust"}},
        {"11_CarnivalArenaV3", {"hand over BowlingPin1"}},
        {"17_Crossroad2V2", {"hand over RedCloth"}},
        {"15_BlacksmithV6", {"hand over Wheel"}},
        {"15_BlacksmithV5", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(Described(Tables::EntryActionsFor(c.scene)), c.rows);
    }

    // The tutorial rows of "01_HouseV2" walked in order over step states, as
    // the scene walks them (a shown popup sets its step to 1).
    struct Walk {
        std::map<int, int> steps;
        std::vector<int> shown;
    };
    // A step missing from the map counts as 0; 1 means shown and 2 done. With 5 and 6 at 2, step 7
    // is due, and showing it sets it to 1. Step 8 waits until 7 is at 2, so one walk does not show
    // both.
    const std::vector<Walk> walks = {
        {{}, {5}},
        {{{5, 1}}, {5}},
        {{{5, 2}, {6, 1}}, {}},
        {{{5, 2}, {6, 2}}, {7}},
        {{{5, 2}, {6, 2}, {7, 1}}, {7}},
        {{{5, 2}, {6, 2}, {7, 2}}, {8}},
        {{{5, 2}, {6, 2}, {7, 2}, {8, 2}}, {}},
    };
    for (const Walk& walk : walks) {
        std::map<int, int> steps = walk.steps;
        // Captures steps by reference, so a popup shown earlier in the same walk already counts
        // when the next row is tested. A copy would miss that update.
        auto state = [&](int step) { return steps.count(step) ? steps.at(step) : 0; };
        std::vector<int> shown;
        for (const EntryActionRow* row : Tables::EntryActionsFor("01_HouseV2")) {
            if (!Tables::TutorialDue(*row, state)) continue;
            shown.push_back(row->step);
            steps[row->step] = 1;
        }
        EXPECT_EQ(shown, walk.shown);
    }
    // Step 1 only from nothing; step 3 again while only shown.
    const EntryActionRow& first = *Tables::EntryActionsFor("01_HouseV1").at(0);
    const EntryActionRow& sack = *Tables::EntryActionsFor("01_House_SackPopupV1").at(0);
    // The callback ignores its argument and reports the same state for whichever step is asked, so
    // each row is tested on that state alone.
    for (int state : {0, 1, 2}) {
        SCOPED_TRACE(state);
        EXPECT_EQ(Tables::TutorialDue(first, [&](int) { return state; }), state == 0);
        EXPECT_EQ(Tables::TutorialDue(sack, [&](int) { return state; }), state != 2);
    }

    const EntryActionRow& message = *Tables::EntryActionsFor("11_CarnivalArena2V1").at(0);
    // Only stage 7 of 10_CarnivalStalls suppresses the message. Both 6 and 8 let it through, so
    // this is a test for inequality and not a threshold.
    for (int stage : {6, 7, 8}) {
        SCOPED_TRACE(stage);
        Profile profile("Ann");
        ASSERT_TRUE(profile.Parse(ProfileFixtures::StagesText({{"10_CarnivalStalls", stage}})));
        EXPECT_EQ(Tables::MessageDue(message, &profile), stage != 7);
    }
}

// Rows of one scene are compared in order: on the owl popup the feather is handed over before the
// stage change. The neighbouring versions with empty lists show that each action belongs to one
// exact scene version.
TEST(AdventureScriptTables, AfterMovieActions) {
    const std::vector<Case> cases = {
        {"04_MayorHallwayV2", {"go MagicRoomLockRotate 04_MayorHallway 1"}},
        {"04_MayorHallwayV3",
         {"Open Secret Room -> Canvas: Get help from the magical canvas / Access the canvas in secret room"}},
        {"04_MayorHallwayV4", {}},
        {"05_MagicRoomV1", {"Oh my! Who was that? 5"}},
        {"06_TownSquareV5", {"Your wish has been granted! 5"}},
        {"02_StreetV3", {"hand over Wool2"}},
        {"18_MillerFarmV2", {"hand over Mouse"}},
        {"13_Bridge_OwlPopupV1", {"hand over OwlFeather", "stage 13_Bridge +1"}},
        {"23_GravesV4", {"hand over Staff"}},
        {"22_GraveyardGateV3",
         {"Cemetery -> Inside Tomb: Go inside Amelia's tomb / Go inside Amelia's tomb"}},
        {"13_Bridge_OwlPopupV2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        EXPECT_EQ(Described(Tables::AfterMovieActionsFor(c.scene)), c.rows);
    }
    // The owl's stage change on a profile.
    Profile profile("Ann");
    ASSERT_TRUE(profile.Parse(ProfileFixtures::StagesText({{"13_Bridge", 7}})));
    // Index 1 is the stage row, after the hand-over at 0. It changes the bridge's record, not the
    // popup's: 7 plus one step gives 8.
    Tables::AfterMovieActionsFor("13_Bridge_OwlPopupV1").at(1)->stage.Apply(&profile);
    EXPECT_EQ(profile.GetLevelStage("13_Bridge"), 8);
}

}  // namespace
