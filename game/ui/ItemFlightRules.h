#pragma once

#include <string>
#include <vector>

// The story rules run while a picked item flies: close-up scenes some items
// open, and the items that never reach the bar. Names are compared exactly.
struct CloseUpRule {
    const char* itemKey;
    const char* scene;
    std::vector<const char*> notIn;  // scene base names where it stays shut
};

namespace ItemFlightRules {
const std::vector<CloseUpRule>& CloseUps();
// Display names counted on the game HUD when they reach the display point.
bool IsCounted(const std::string& displayName);
// Keys used up when they reach the display point: they never go to the bar.
bool IsUsedAtDisplayPoint(const std::string& key);
}  // namespace ItemFlightRules
