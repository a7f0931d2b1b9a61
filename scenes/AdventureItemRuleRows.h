#pragma once

#include <array>
#include <vector>

#include "scenes/ObjectiveChange.h"
#include "scenes/SceneStageChange.h"

// What a fitting item does to the story, by its group name or its key.
struct ItemRuleRow {
    const char* name;
    std::vector<SceneStageChange> changes;  // in this order
    const char* consumes = nullptr;         // another item used up with it, or null
    ObjectiveChange objectives{};           // finished == null: none
};

// A rule by display name that holds only in some scene versions.
struct DisplayNameRuleRow {
    const char* displayName;
    std::vector<const char*> scenes;  // own names with version, exact
    std::vector<SceneStageChange> changes;
};

// A hotspot leading to a sub-scene that has nothing left to do once items
// are taken: not relevant when every listed item is taken (picked, in the
// bar or used), or with usedOnly when every one is used.
struct RelevanceRow {
    std::vector<const char*> scenes;  // own names with version, exact
    const char* target;
    std::vector<const char*> items;
    bool usedOnly = false;
};

class AdventureItemRuleRows {
public:
    // Each table in the story's order.
    static const std::vector<ItemRuleRow>& GroupRows();
    static const std::vector<ItemRuleRow>& ItemRows();
    static const std::vector<DisplayNameRuleRow>& DisplayNameRows();
    static const std::vector<RelevanceRow>& RelevanceRows();
    // String-bank keys of the refusals, by rand() % 6.
    static const std::array<const char*, 6>& RefusalKeys();
};
