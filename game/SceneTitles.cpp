/*
 * Keeps a fixed table pairing scene ids with display titles and gives two ways into it: a linear
 * search by id and a bounds-checked read by position. Both hand out static data, so callers free
 * nothing and a result stays valid for the whole run. A miss is never null: either way the caller
 * gets empty text.
 */
#include "game/SceneTitles.h"

namespace {

// Searched in this order.
const SceneTitles::Row kRows[SceneTitles::kCount] = {
    {"01_House", "Home"},
    {"02_Street", "Street"},
    {"03_MayorLounge", "Mayor's House"},
    {"04_MayorHallway", "Hallway"},
    {"05_MagicRoom", "Secret Room"},
    {"06_TownSquare", "Townsquare"},
    {"07_Shop", "Shop"},
    {"08_Crossroad1", "Crossroad"},
    {"09_CarnivalGate", "Carnival Entrance"},
    {"10_CarnivalStalls", "Carnival"},
    {"11_CarnivalArena", "The Arena"},
    {"12_CarnivalWagon", "Fortune teller"},
    {"avi_Mayor1.AVI", "Talk to the mayor"},
    {"avi_Mayor2.AVI", "Talk to the mayor"},
    {"avi_Mayor3.AVI", "Talk to the mayor"},
    {"avi_Shopkeeper1.AVI", "Talk to the shopkeeper"},
    {"avi_Clown1.AVI", "Talk to the clown"},
    {"avi_Clown2.AVI", "Talk to the clown"},
    {"avi_Zulaikha1.AVI", "Talk to Zulaikha"},
    {"avi_Zulaikha2.AVI", "Talk to Zulaikha"},
    {"avi_Zulaikha3.AVI", "Talk to Zulaikha"},
    {"13_Bridge", "Bridge"},
    {"14_HutsPath", "Huts"},
    {"15_Blacksmith", "Blacksmith's hut"},
    {"16_Woodcutter", "Woodcutter's hut"},
    {"17_Crossroad2", "Crossroad 2"},
    {"18_MillerFarm", "Miller's farm"},
    {"19_MillerHouse", "Miller's house"},
    {"20_WindmillOutside", "Windmill"},
    {"20_WindmillOutside2", "Windmill"},
    {"21_WindmillInside", "Inside Windmill"},
    {"22_GraveyardGate", "Graveyard"},
    {"23_Graves", "Graves"},
    {"25_TombEntrance", "Tomb"},
    {"26_TombInside", "Amelia's Tomb"},
    {"avi_Blacksmith1.AVI", "Talk to the blacksmith"},
    {"avi_Blacksmith2.AVI", "Talk to the blacksmith"},
    {"avi_Kid1.AVI", "Talk to the kid"},
    {"avi_Mayor4.AVI", "Talk to the mayor"},
    {"avi_Mayor5.AVI", "Talk to the mayor"},
    {"avi_Mayor6.AVI", "Talk to the mayor"},
    {"avi_Miller1.AVI", "Talk to the miller"},
    {"avi_Miller2.AVI", "Talk to the miller"},
    {"avi_MillerWife1.AVI", "Talk to miller's wife"},
    {"avi_Zulaikha4.AVI", "Stalls"},
    {"avi_Zulaikha5.AVI", "Talk to Zulaikha"},
    {"avi_Zulaikha6.AVI", "Talk to Zulaikha"},
    {"avi_MrsEdward2.AVI", "Talk to Mrs. Edward"},
    {"avi_MrsEdward3.AVI", "Talk to Mrs. Edward"},
    {"avi_Physician1.AVI", "Talk to the physician"},
    {"avi_Physician2.AVI", "Talk to the physician"},
    {"avi_Secretary2.AVI", "Talk to the secretary"},
};

}  // namespace

const char* SceneTitles::Find(const std::string& id) {
    for (const Row& row : kRows) {
        // The match is exact and case-sensitive: "avi_Mayor1.AVI" gives "Talk to the mayor",
        // "avi_mayor1.avi" matches no row. The table must fill all kCount rows, since a row left
        // out would put a null id into this comparison.
        if (id == row.id) return row.title;
    }
    return "";
}

const SceneTitles::Row& SceneTitles::At(int index) {
    static const Row kNone = {"", ""};
    // Positions run from 0 to 51; -1 or 52 gives the blank row, so a caller can walk the table
    // until an empty id comes back.
    return index >= 0 && index < kCount ? kRows[index] : kNone;
}
