/*
 * Supplies three fixed tables that tie an exact objective or item key to a story effect and the
 * name it needs. Matching the keys and running the effects is left to the caller. Each table is
 * built on its first call and returned by reference, so it is never copied here.
 */
#include "game/ui/ObjectiveStoryRules.h"

namespace ObjectiveStoryRules {

const std::vector<ObjectiveRule>& OnSettle() {
    using E = ObjectiveRule::Effect;
    static const std::vector<ObjectiveRule> kRows = {
        {"Talk to Maid", E::CaseFileEntry, "05_SearchMaid"},
        {"Talk to Mrs. Edward 2", E::CaseFileEntry, "11_MaidRing"},
        {"Talk to Physician", E::CaseFileEntry, "12_Syringe"},
        {"Find Lawyer's documents", E::PhysicianArrives, "avi_Arrive_Physician.AVI"},
    };
    return kRows;
}

const std::vector<ObjectiveRule>& OnFadedOut() {
    using E = ObjectiveRule::Effect;
    // Without the full stop: a key of its own, not the settle rule's.
    static const std::vector<ObjectiveRule> kRows = {
        {"Talk to Mrs Edward 2", E::SecretaryArrives, "avi_Arrive_Secretary.AVI"},
    };
    return kRows;
}

// The Wheel row has a null scene, so look at the effect before using the scene as a name.
const std::vector<ItemArrivalRule>& OnItemArrived() {
    using E = ItemArrivalRule::Effect;
    static const std::vector<ItemArrivalRule> kRows = {
        {"Key4", E::GoToScene, "03_MayorLounge"},
        {"Coins", E::GoToScene, "11_CarnivalArena"},
        {"WishingCoin", E::GoToScene, "06_TownSquare"},
        {"CarnivalTicket", E::GoToScene, "07_Shop"},
        {"Banana", E::GoToScene, "10_CarnivalStalls"},
        {"Wheel", E::Wheel, nullptr},
    };
    return kRows;
}

}  // namespace ObjectiveStoryRules
