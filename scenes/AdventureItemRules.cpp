/*
 * Applies the item tables to the running game. Using an item or completing a group looks up its
 * rows by name and passes their changes to the profile; an item row may also use up a second item
 * and move the objectives on. The relevance check only reads the bar, and answers true unless a
 * row proves the hotspot finished. Nothing is kept between calls.
 */
#include "scenes/AdventureItemRules.h"

#include <algorithm>

#include "game/Profile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "scenes/AdventureItemRuleRows.h"

namespace {

void ApplyChanges(const std::vector<SceneStageChange>& changes, Profile* profile) {
    for (const SceneStageChange& change : changes) change.Apply(profile);
}

// Comparing through std::string matches the text, not the pointers, and the whole name:
// "01_HouseV1" does not match "01_House".
bool Lists(const std::vector<const char*>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const char* listed) { return name == listed; });
}

// An item that does not exist is neither taken nor used.
bool Holds(const RelevanceRow& row, const InventoryHUD* bar) {
    // Without a bar nothing can be shown to be taken, so the hotspot stays relevant.
    if (!bar) return false;
    // A row with an empty item list would count as held, hiding its hotspot from the start.
    return std::all_of(row.items.begin(), row.items.end(), [&](const char* key) {
        const InventoryItem* item = bar->FindItem(key);
        if (!item) return false;
        const int state = item->state;
        if (row.usedOnly) return state == static_cast<int>(InventoryItemState::Used);
        return state == static_cast<int>(InventoryItemState::InBar) ||
               state == static_cast<int>(InventoryItemState::Used) ||
               state == static_cast<int>(InventoryItemState::Picked);
    });
}

// As the bar consumes a used item: recorded used, then state 6.
void Consume(const char* key, Profile* profile, InventoryHUD* bar) {
    // With no bar, or no such item in it, the profile is left unmarked too.
    if (InventoryItem* item = bar ? bar->FindItem(key) : nullptr) {
        if (profile) profile->MarkItemUsed(key);
        item->SetState(static_cast<int>(InventoryItemState::Used));
    }
}

}  // namespace

void AdventureItemRules::RunGroupRule(const std::string& groupName, Profile* profile) {
    for (const ItemRuleRow& row : AdventureItemRuleRows::GroupRows()) {
        if (groupName == row.name) ApplyChanges(row.changes, profile);
    }
}

void AdventureItemRules::RunItemRule(const InventoryItem& item, const std::string& sceneName, Profile* profile,
                                     InventoryHUD* bar, CaseFile* caseFile) {
    // For Mouse, both scene raises come first, then TruthPotion is used up; the display-name rows
    // follow in any case.
    for (const ItemRuleRow& row : AdventureItemRuleRows::ItemRows()) {
        if (item.key != row.name) continue;
        ApplyChanges(row.changes, profile);
        if (row.consumes) Consume(row.consumes, profile, bar);
        if (row.objectives.finished) row.objectives.Apply(bar, caseFile);
    }
    for (const DisplayNameRuleRow& row : AdventureItemRuleRows::DisplayNameRows()) {
        if (item.displayName == row.displayName && Lists(row.scenes, sceneName)) ApplyChanges(row.changes, profile);
    }
}

bool AdventureItemRules::IsRelevant(const std::string& sceneName, const std::string& target,
                                    const InventoryHUD* bar) {
    for (const RelevanceRow& row : AdventureItemRuleRows::RelevanceRows()) {
        // One matching row is enough to settle it, so several rows for the same target act as
        // alternatives.
        if (target == row.target && Lists(row.scenes, sceneName) && Holds(row, bar)) return false;
    }
    return true;
}

const char* AdventureItemRules::RefusalKey(int index) {
    const auto& keys = AdventureItemRuleRows::RefusalKeys();
    // Indexes 0 to 5 give a key; -1 or 6 gives null, which the caller must be ready for.
    if (index < 0 || index >= static_cast<int>(keys.size())) return nullptr;
    return keys[static_cast<size_t>(index)];
}
