#pragma once

#include <vector>

// The story rules the bar runs itself: when an objective line settles, when
// a completed line has faded out, and when a picked item lands in its slot.
// Keys are compared exactly.
struct ObjectiveRule {
    enum class Effect {
        CaseFileEntry,     // CaseFile::AddEntry(entry); the new-entry animation when it returns 1
        PhysicianArrives,  // unless "27_QuartersEntrance" is at stage 1: "06_LivingGround" + 1, then the video
        SecretaryArrives,  // when "BucketFilled" is used: "09_Drawing" at 3, then the video
    };
    const char* key;
    Effect effect;
    const char* entry;  // the case-file entry, or the arrival video
};

struct ItemArrivalRule {
    enum class Effect {
        GoToScene,  // LevelManager::GoToLevel(scene, scene, 1)
        Wheel,      // "Fix Wheel" done, "Find Miller's wife" added, the bridge's flags
    };
    const char* itemKey;
    Effect effect;
    const char* scene;
};

namespace ObjectiveStoryRules {
const std::vector<ObjectiveRule>& OnSettle();
const std::vector<ObjectiveRule>& OnFadedOut();
const std::vector<ItemArrivalRule>& OnItemArrived();
}  // namespace ObjectiveStoryRules
