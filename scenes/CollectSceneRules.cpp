/*
 * Answers two lookups from constant tables: a scene's exceptions by name and a penalty quote by
 * number. Both results point into static storage, so callers never free them.
 */
#include "scenes/CollectSceneRules.h"

#include <cstring>
#include <iterator>

namespace {

const CollectSceneRule kRules[] = {
    {"GalleryHOLV1", "remaining", 0, false, nullptr},
    {"Symbols02", nullptr, 1, false, nullptr},
    {"AnnaRoom1", nullptr, 0, true, nullptr},
    {"AnnaRoom2", nullptr, 0, true, nullptr},
    {"LivingGroundHOLV1", nullptr, 0, false, "Search Belongings"},
    {"MaidHOLV1", nullptr, 0, false, "Talk to Maid"},
};

// By rand() mod 6; 0 and 5 share the last quote.
const char* const kQuotes[] = {
    "If you aim at nothing, you will hit it every time!",
    "Vision without action is a daydream. Action without vision is a nightmare.",
    "Failure is only the opportunity to begin again more intelligently.",
    "We are fools whether we dance or not, so we might as well dance!",
    "Patience is a virtue, Virtue is a grace. Both put together make a very pretty face.",
    "If you aim at nothing, you will hit it every time!",
};

}  // namespace

// The compare is exact and case-sensitive; a null or unlisted name gives null, which leaves the
// caller on its usual behaviour.
const CollectSceneRule* CollectSceneRules::Find(const char* scene) {
    if (!scene) return nullptr;
    for (const CollectSceneRule& rule : kRules) {
        if (std::strcmp(rule.scene, scene) == 0) return &rule;
    }
    return nullptr;
}

// Numbers outside 0 to 5 fall back to the first quote, so Quote(-1) and Quote(6) both return entry
// 0.
const char* CollectSceneRules::Quote(int r) {
    if (r < 0 || r >= static_cast<int>(std::size(kQuotes))) return kQuotes[0];
    return kQuotes[r];
}
