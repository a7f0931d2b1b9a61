/*
 * Keeps the outcome of each conversation as a fixed table and finds the row that belongs to a
 * conversation scene. Three small helpers build the stage changes, Rows owns the table, and Find
 * matches a scene name against it. Nothing here carries out a change: a row is only data for the
 * caller to act on.
 */
#include "scenes/ConversationEndScripts.h"

namespace {

using C = ConversationEndScript::Change;

// Step carries no number of its own; the 0 merely fills the stage field, which has a meaning for
// Set alone.
ConversationEndScript::StageChange Step(const char* scene) { return {C::Step, scene, 0}; }
// The one helper whose stage counts: Set("03_MayorLounge", 8) names stage 8 outright instead of a
// move from the present one.
ConversationEndScript::StageChange Set(const char* scene, int stage) { return {C::Set, scene, stage}; }
ConversationEndScript::StageChange Unlock(const char* scene) { return {C::Unlock, scene, 0}; }

}  // namespace

// The table is built on the first call and lives until the program ends, so the reference, and
// pointers to its rows, stay valid.
const std::vector<ConversationEndScript>& ConversationEndScripts::Rows() {
    // Each row lists video, stage changes, finished objective, new objective, its text key and
    // next scene, in that order. Objectives chain by exact spelling: avi_Mayor1.AVI adds "Find
    // Book" and avi_Mayor2.AVI finishes it, so a key changed in one row must be changed in the
    // other. Some finished keys, such as "Wife", are added by no row here.
    static const std::vector<ConversationEndScript> kRows = {
        {"avi_Intro.AVI", {}, nullptr, nullptr, nullptr, "01_House"},
        {"avi_Mayor1.AVI", {Step("02_Street")}, "Wife", "Find Book", "Find Book of Dunmarrow Legends",
         "03_MayorLounge"},
        {"avi_Mayor2.AVI", {Step("03_MayorLounge"), Unlock("TownSquareHOL")}, "Find Book", "Open Secret Room",
         "Open secret room in Mayor's house", "03_MayorLounge_KeyPopup"},
        {"avi_Mayor3.AVI", {}, "Canvas", "Carnival Ticket", "Get a ticket to the carnival", nullptr},
        {"avi_Mayor4.AVI", {Step("06_TownSquare"), Step("03_MayorLounge")}, nullptr, nullptr, nullptr, nullptr},
        {"avi_Mayor5.AVI",
         {Step("03_MayorLounge"), Step("03_MayorLounge_MayorPopup"), Step("03_MayorLounge_ShelfPopup"),
          Step("04_MayorHallway_DwarfPopup"), Step("04_MayorHallway"), Unlock("ChestHOL")},
         "Go back", "Open Secret cabinet", "Find a way of accessing the town records", nullptr},
        {"avi_Mayor6.AVI",
         {Step("08_Crossroad1"), Step("09_CarnivalGate_SentryPopup"), Step("10_CarnivalStalls"),
          Step("10_CarnivalStalls_CrowPopup"), Step("11_CarnivalArena"), Step("11_CarnivalArena_SpiderPopup"),
          Step("12_CarnivalWagon"), Step("12_CarnivalWagon_SkullPopup"), Set("03_MayorLounge", 8),
          Unlock("WagonHOL")},
         "Open Secret cabinet", "Zulaikha again", "Ask Zulaikha for help", nullptr},
        {"avi_Kid1.AVI", {Step("06_TownSquare"), Unlock("ShopHOL")}, nullptr, nullptr, nullptr, nullptr},
        {"avi_Shopkeeper1.AVI", {Step("07_Shop"), Unlock("TownSquareHOL"), Unlock("ShopHOL")}, nullptr, nullptr,
         nullptr, nullptr},
        {"avi_Ticketeer.AVI", {}, nullptr, nullptr, nullptr, "09_CarnivalGate"},
        {"avi_Clown1.AVI", {Step("11_CarnivalArena"), Step("09_CarnivalGate"), Unlock("GateHOL"), Unlock("Imaginarium")},
         nullptr, nullptr, nullptr, "11_CarnivalArena"},
        {"avi_Clown2.AVI", {Step("10_CarnivalStalls")}, "Go to the carnival", "Go to Zulaikha", "Go and meet Zulaikha",
         "11_CarnivalArena_GoldPopup"},
        {"avi_Zulaikha1.AVI", {Step("12_CarnivalWagon")}, nullptr, nullptr, nullptr, "12_CarnivalWagon"},
        {"avi_Zulaikha2.AVI",
         {Step("12_CarnivalWagon"), Unlock("WagonHOL"), Unlock("GateHOL"), Step("11_CarnivalArena")},
         "Go to Zulaikha", "Potion", "Get all the items Zulaikha needs for magic potion", "12_CarnivalWagon"},
        {"avi_Zulaikha3.AVI", {Step("08_Crossroad1"), Step("12_CarnivalWagon"), Step("07_Shop")}, "Potion",
         "Go to bridge", "Make your way across the bridge", "12_CarnivalWagon"},
        {"avi_Zulaikha4.AVI", {Step("12_CarnivalWagon")}, nullptr, nullptr, nullptr, "12_CarnivalWagon"},
        {"avi_Zulaikha5.AVI", {Step("10_CarnivalStalls")}, nullptr, nullptr, nullptr, "12_CarnivalWagon2"},
        {"avi_Zulaikha6.AVI",
         {Step("17_Crossroad2"), Step("13_Bridge"), Step("22_GraveyardGate"), Step("12_CarnivalWagon2")},
         "Zulaikha again", "Cemetery", "Go to the graveyard and find a way to get inside", "12_CarnivalWagon2"},
        {"avi_Blacksmith1.AVI", {Step("15_Blacksmith")}, "Go to bridge", "Get Wheel", "Find a way of fixing the wagon",
         "15_Blacksmith"},
        {"avi_Blacksmith2.AVI", {Step("15_Blacksmith"), Unlock("WoodcutterHOL"), Step("15_Blacksmith_KilnPopup")},
         "Get Wheel", "Fix Wheel", "Fire up the kiln to fix the wheel", "15_Blacksmith"},
        {"avi_Blacksmith3.AVI", {}, nullptr, nullptr, nullptr, "15_Blacksmith"},
        {"avi_Miller1.AVI", {Step("19_MillerHouse")}, "Find Miller's wife", "TruthPotion",
         "Make the miller tell the truth", "19_MillerHouse"},
        {"avi_Miller2.AVI", {Step("19_MillerHouse"), Step("20_WindmillOutside"), Unlock("MillerFarmHOL")},
         "TruthPotion", "Go to windmill", "Find a way to enter the windmill", "19_MillerHouse"},
        {"avi_MillerWife1.AVI", {Step("21_WindmillInside"), Step("03_MayorLounge")}, "Talk to miller's wife",
         "Go back", "Go to the town and find where the curse began", "21_WindmillInside"},
        {"avi_Shopkeeper2.AVI", {}, "Carnival Ticket", "Go to the carnival", "Meet with Zulaikha the fortune teller",
         "07_Shop_TicketPopup"},
        {"avi_Kid2.AVI", {}, nullptr, nullptr, nullptr, "06_TownSquare_CoinPopup"},
        {"avi_EngMovie.AVI", {}, nullptr, nullptr, nullptr, "EndLevel"},
    };
    return kRows;
}

// The result points into the static table, so it must not be freed. A null return means the scene
// has no scripted ending.
const ConversationEndScript* ConversationEndScripts::Find(const std::string& sceneName) {
    static const std::string kPrefix = "CONVERSATION_";
    for (const ConversationEndScript& row : Rows()) {
        // The match covers the whole name and its case: "CONVERSATION_avi_Kid1.AVI" finds the Kid1
        // row, while "CONVERSATION_avi_kid1.avi" or a name with a version added finds none.
        if (sceneName == kPrefix + row.video) return &row;
    }
    return nullptr;
}
