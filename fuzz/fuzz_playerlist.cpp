// The player-list reader: names stay within their slots, and a list read is
// written back to bytes that read to the same list.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/ProfileManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int32_t index = 0;
    std::vector<std::string> names;
    if (!ProfileManager::ParseList(std::vector<uint8_t>(data, data + size), index, names)) {
        if (size >= 4) std::abort();
        return 0;
    }
    if (names.size() > (size - 4) / ProfileManager::kSlotSize) std::abort();
    for (const std::string& name : names) {
        if (name.size() > ProfileManager::kMaxNameLength || name.find('\0') != std::string::npos) std::abort();
    }
    std::string bytes = ProfileManager::FormatList(index, names);
    if (bytes.size() != 4 + names.size() * ProfileManager::kSlotSize) std::abort();
    int32_t index2 = 0;
    std::vector<std::string> names2;
    if (!ProfileManager::ParseList(std::vector<uint8_t>(bytes.begin(), bytes.end()), index2, names2)) std::abort();
    if (index2 != index || names2 != names) std::abort();
    return 0;
}
