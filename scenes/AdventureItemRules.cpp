#include "scenes/AdventureItemRules.h"

#include <iterator>

#include "game/Profile.h"
#include "game/ui/InventoryItem.h"

namespace {

struct StageRow {
    const char* name;  // group name or item key
    const char* scene;
};

// A first pair of rows; the full story tables replace them.
const StageRow kGroupRows[] = {
    {"GoldenRingsGroup", "03_MayorLounge"},
};

const StageRow kItemRows[] = {
    {"Scissors", "01_House"},
};

const char* const kRefusalKeys[] = {
    "This won't work here",
    "Maybe I should try something else",
    "This doesn't do the trick",
    "I should find the right thing to use here",
    "This does not have the desired effect",
    "I am unable to use it here",
};

void RaiseStage(Profile* profile, const char* scene) {
    if (profile) profile->SetLevelStage(scene, profile->GetLevelStage(scene) + 1);
}

}  // namespace

void AdventureItemRules::RunGroupRule(const std::string& groupName, Profile* profile) {
    for (const StageRow& row : kGroupRows) {
        if (groupName == row.name) RaiseStage(profile, row.scene);
    }
}

void AdventureItemRules::RunItemRule(const InventoryItem& item, const std::string&, Profile* profile,
                                     InventoryHUD*, CaseFile*) {
    for (const StageRow& row : kItemRows) {
        if (item.key == row.name) RaiseStage(profile, row.scene);
    }
}

bool AdventureItemRules::IsRelevant(const std::string&, const std::string&, const InventoryHUD*) { return true; }

const char* AdventureItemRules::RefusalKey(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kRefusalKeys))) return nullptr;
    return kRefusalKeys[index];
}
