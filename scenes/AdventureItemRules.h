#pragma once

#include <string>

class CaseFile;
class InventoryHUD;
class InventoryItem;
class Profile;

// Walks the item-use and hotspot-relevance tables of the adventure scene
// (AdventureItemRuleRows). A null profile, bar or case file skips the effects
// that need it.
class AdventureItemRules {
public:
    // Effects of a grouped item that fitted, by its group name (stage changes on the profile).
    static void RunGroupRule(const std::string& groupName, Profile* profile);
    // Effects of an ungrouped item that fitted, by its key ("Mouse" consumes "TruthPotion", "Staff" changes
    // objectives and tasks); then the "Tombstone" rule by display name and the scene's own name.
    static void RunItemRule(const InventoryItem& item, const std::string& sceneName, Profile* profile,
                            InventoryHUD* bar, CaseFile* caseFile);
    // False when a relevance row applies to this scene version and hotspot target and its condition holds.
    static bool IsRelevant(const std::string& sceneName, const std::string& target, const InventoryHUD* bar);
    // The six refusal keys, index 0..5 (the string-bank keys; null outside 0..5).
    static const char* RefusalKey(int index);
};
