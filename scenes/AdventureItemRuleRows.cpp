/*
 * Holds the fixed tables that say how items move the story on and when a hotspot has nothing left
 * to offer. AdventureItemRules walks these rows: group and item rows are matched by exact name,
 * display-name and relevance rows also by the versioned scene name, and the changes of a matching
 * row are applied from left to right. The tables are constants with no state of play in them, so
 * what has been taken or used comes from the inventory bar at the time of the call.
 */
#include "scenes/AdventureItemRuleRows.h"

namespace {

using K = SceneStageChange::Kind;

// Scene names given here leave out the version: "26_TombInside" is raised, while the rows that
// test the current scene spell out "26_TombInsideV2". With steps left out the scene goes up by one
// stage.
SceneStageChange Raise(const char* scene, int steps = 1) { return {K::Raise, scene, steps}; }
// Steps is 0 because opening a scene does not count stages; the rows use it for the names ending
// in HOL.
SceneStageChange Open(const char* scene) { return {K::Open, scene, 0}; }

}  // namespace

// Rows keyed by the name of an item group, apart from the single item keys of ItemRows(). The two
// sets of names are close but distinct: the group "Shards" raises the two arena scenes, while the
// item "Shard" raises the farm and opens MillerFarmHOL. A misspelt name raises no error; its row
// simply never matches.
const std::vector<ItemRuleRow>& AdventureItemRuleRows::GroupRows() {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. The rows store bare char pointers, which is sound because they point at string
    // literals; text built at run time would have to outlive the table.
    static const std::vector<ItemRuleRow> kRows = {
        {"GoldenRingsGroup", {Raise("03_MayorLounge")}},
        {"WoolBallsGroup", {Raise("07_Shop")}},
        {"SecretRoomKeysGroup", {Raise("04_MayorHallway"), Open("HouseHOL")}},
        {"BowlingPinsGroup", {Raise("11_CarnivalArena")}},
        {"PotionGroup", {Raise("12_CarnivalWagon")}},
        {"CrystalsGroup", {Raise("13_Bridge_PriestPopup"), Raise("13_Bridge")}},
        {"Lever", {Raise("13_Bridge_WagonPopup"), Raise("13_Bridge"), Raise("15_Blacksmith")}},
        {"Logs", {Raise("21_WindmillInside"), Raise("21_WindmillInside_GearPopup"), Raise("20_WindmillOutside2")}},
        {"InvPotionIng", {Raise("17_Crossroad2")}},
        {"Skulls", {Raise("23_Graves_PuzzlePopup"), Raise("23_Graves")}},
        {"SnakeEmblem", {Raise("26_TombInside")}},
        {"PictureTiles", {Raise("04_MayorHallway")}},
        {"Shards", {Raise("11_CarnivalArena"), Raise("11_CarnivalArena_ZulaikhaPopup")}},
    };
    return kRows;
}

const std::vector<ItemRuleRow>& AdventureItemRuleRows::ItemRows() {
    // Keys are unique here, and should stay so: the lookup does not stop at the first match, so a
    // second "Coal" row would apply its changes on top of the first. The plain rows leave consumes
    // null and objectives empty through the defaults of ItemRuleRow. Mouse and Staff name their
    // fields instead, which lets Staff set objectives without mentioning consumes. Designated
    // fields must keep the order in which the struct declares them.
    static const std::vector<ItemRuleRow> kRows = {
        {"Scissors", {Raise("01_House")}},
        {"Knife", {Raise("01_House_CakePopup")}},
        {"Boomerang", {Raise("02_Street")}},
        {"Broom", {Raise("05_MagicRoom_RingofLightPopup"), Raise("05_MagicRoom")}},
        {"Oil", {Raise("05_MagicRoom_RingofLightPopup")}},
        {"Matchbox", {Raise("05_MagicRoom")}},
        {"Trowel", {Raise("06_TownSquare_FountainPopup")}},
        {"Cake", {Raise("04_MayorHallway_ParrotPopup")}},
        {"CarnivalTicket", {Raise("09_CarnivalGate")}},
        {"Orange", {Raise("10_CarnivalStalls")}},
        {"Banana", {Raise("09_CarnivalGate")}},
        {"Cleaver", {Raise("10_CarnivalStalls_CrowPopup")}},
        {"Cigar", {Raise("11_CarnivalArena_SpiderPopup")}},
        {"Glue", {Raise("11_CarnivalArena_ClownPopup")}},
        {"PoisonBottle", {Raise("08_Crossroad1")}},
        {"Chain", {Open("BridgeHOL"), Raise("13_Bridge")}},
        {"Bucket", {Raise("15_Blacksmith_KilnPopup")}},
        {"Shovel", {Raise("14_HutsPath_StonePopup")}},
        {"Stone", {Raise("13_Bridge_WagonPopup")}},
        {"IronRod", {Raise("13_Bridge_WagonPopup")}},
        {"SawBlade", {Raise("16_Woodcutter_BoxPopup")}},
        {"Saw", {Raise("14_HutsPath_ShedPopup")}},
        {"WoodLog", {Raise("16_Woodcutter")}},
        {"Coal", {Raise("15_Blacksmith_KilnPopup"), Open("BridgeHOL")}},
        {"BurningLog", {Raise("15_Blacksmith_KilnPopup"), Raise("15_Blacksmith")}},
        {"WheelBroken", {Raise("15_Blacksmith")}},
        {"Gear", {Raise("15_Blacksmith_KilnPopup")}},
        {"Wheel", {Raise("13_Bridge")}},
        {"Harp", {Raise("20_WindmillOutside_FlowerPopup")}},
        {"HarpString", {Raise("17_Crossroad2_HarpPopup")}},
        {"Ladder", {Raise("20_WindmillOutside")}},
        {"Rake", {Raise("21_WindmillInside_LogPopup")}},
        // Three stages at once: the cloth skips the windmill's two middle versions.
        {"RedCloth", {Raise("20_WindmillOutside", 3), Raise("20_WindmillOutside_BullPopup")}},
        {"Shard", {Raise("18_MillerFarm"), Open("MillerFarmHOL")}},
        {"Slingshot", {Raise("20_WindmillOutside"), Raise("20_WindmillOutside_WindowPopup")}},
        {"LeatherGloves", {Raise("17_Crossroad2")}},
        {"Machete", {Raise("20_WindmillOutside"), Open("MillerHouseHOL")}},
        {.name = "Mouse",
         .changes = {Raise("19_MillerHouse"), Raise("19_MillerHouse_TablePopup")},
         .consumes = "TruthPotion"},
        {"Cheese", {Raise("18_MillerFarm"), Raise("19_MillerHouse_MousetrapPopup")}},
        {"Mousetrap", {Raise("18_MillerFarm_MousetrapPopup")}},
        {"CrabClaw", {Raise("22_GraveyardGate_FlowerPopup")}},
        {"GraveyardKeys", {Raise("22_GraveyardGate")}},
        {"Pickaxe", {Raise("25_TombEntrance_SkullPopup"), Open("GraveyardGateHOL")}},
        {"HolyWater", {Raise("23_Graves_StatuePopup"), Raise("23_Graves")}},
        {.name = "Staff",
         .changes = {Raise("25_TombEntrance"), Raise("23_Graves"), Open("GraveHOL")},
         .objectives = {"Inside Tomb", "Undo Curse", "Undo the curse", "Undo the curse"}},
        {"Lollipop", {Raise("06_TownSquare"), Raise("06_TownSquare_FountainPopup")}},
        {"WishingCoin", {Raise("03_MayorLounge"), Raise("06_TownSquare")}},
        {"MagicPowder", {Raise("11_CarnivalArena"), Raise("11_CarnivalArena_ZulaikhaPopup")}},
    };
    return kRows;
}

// These rows come on top of an item's own row, not in place of it. An item displayed as
// "Tombstone" raises 26_TombInside while the scene is V2, V3 or V4; in 26_TombInsideV1 the same
// item gets nothing from this table.
const std::vector<DisplayNameRuleRow>& AdventureItemRuleRows::DisplayNameRows() {
    static const std::vector<DisplayNameRuleRow> kRows = {
        {"Tombstone", {"26_TombInsideV2", "26_TombInsideV3", "26_TombInsideV4"}, {Raise("26_TombInside")}},
    };
    return kRows;
}

// A row speaks only for the scene versions it lists, so a version left out keeps its hotspot
// relevant whatever has been taken. All items of a row must be gone: the shelf popup of the lounge
// stays relevant with Key2 taken and GoldenRing1 still lying there. The last row sets usedOnly, so
// a Gear that is merely in the bar keeps the blower popup relevant until it is used.
const std::vector<RelevanceRow>& AdventureItemRuleRows::RelevanceRows() {
    static const std::vector<RelevanceRow> kRows = {
        {{"01_HouseV1", "01_HouseV2"}, "01_House_CakePopup", {"Cake"}},
        {{"07_ShopV1", "07_ShopV2", "07_ShopV3", "07_ShopV4"}, "07_Shop_CatPopup", {"Trowel"}},
        {{"02_StreetV1", "02_StreetV2", "02_StreetV3"}, "02_Street_WoolPopup", {"Wool2"}},
        {{"02_StreetV1", "02_StreetV2", "02_StreetV3"}, "02_Street_BroomPopup", {"Broom"}},
        {{"06_TownSquareV1", "06_TownSquareV2"}, "06_TownSquare_FountainPopup", {"Key3"}},
        {{"04_MayorHallwayV1", "04_MayorHallwayV2"}, "04_MayorHallway_ParrotPopup", {"Key1"}},
        {{"04_MayorHallwayV1", "04_MayorHallwayV2"}, "04_MayorHallway_DwarfPopup", {"GoldenRing2"}},
        {{"03_MayorLoungeV1", "03_MayorLoungeV2", "03_MayorLoungeV3", "03_MayorLoungeV4"},
         "03_MayorLounge_ShelfPopup",
         {"Key2", "GoldenRing1"}},
        {{"10_CarnivalStallsV1", "10_CarnivalStallsV2", "10_CarnivalStallsV3", "10_CarnivalStallsV4"},
         "10_CarnivalStalls_CrowPopup",
         {"Claw"}},
        {{"11_CarnivalArenaV1", "11_CarnivalArenaV2", "11_CarnivalArenaV3", "11_CarnivalArenaV4",
          "11_CarnivalArenaV5", "11_CarnivalArenaV6"},
         "11_CarnivalArena_SpiderPopup",
         {"Clover"}},
        {{"11_CarnivalArenaV1", "11_CarnivalArenaV2", "11_CarnivalArenaV3", "11_CarnivalArenaV4",
          "11_CarnivalArenaV5", "11_CarnivalArenaV6"},
         "11_CarnivalArena_ClownPopup",
         {"BowlingPin2"}},
        {{"09_CarnivalGateV1", "09_CarnivalGateV2", "09_CarnivalGateV3", "09_CarnivalGateV4"},
         "09_CarnivalGate_SentryPopup",
         {"Cigar", "Orange"}},
        {{"15_BlacksmithV1", "15_BlacksmithV2", "15_BlacksmithV3", "15_BlacksmithV4", "15_BlacksmithV5",
          "15_BlacksmithV6"},
         "15_Blacksmith_BlowerPopup",
         {"Gear"},
         true},
    };
    return kRows;
}

// The array size is part of the return type, so adding a seventh key means changing it here and in
// the header, along with the range from which callers draw the index. Lowering the number of keys
// without the size would leave null entries at the end.
const std::array<const char*, 6>& AdventureItemRuleRows::RefusalKeys() {
    static const std::array<const char*, 6> kKeys = {
        "This won't work here",
        "Maybe I should try something else",
        "This doesn't do the trick",
        "I should find the right thing to use here",
        "This does not have the desired effect",
        "I am unable to use it here",
    };
    return kKeys;
}
