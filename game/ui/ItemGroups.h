#pragma once

#include <string>
#include <vector>

// Items that collect into one bar entry with a counter. Member keys are
// compared exactly; the adventure scene matches a grouped item by its group
// name, so a group is used as a whole.
struct ItemGroup {
    const char* name;
    int total;
    std::vector<const char*> members;
};

namespace ItemGroups {
// In the table's order.
const std::vector<ItemGroup>& All();
// The group a key belongs to, or null.
const ItemGroup* ForKey(const std::string& key);
}  // namespace ItemGroups
