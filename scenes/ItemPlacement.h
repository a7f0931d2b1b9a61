#pragma once

#include <cstdint>
#include <string>

// The 532-byte record of an inventory item lying in an adventure scene; its
// last four bytes are padding.
struct ItemPlacement {
    static constexpr size_t kSize = 532;
    static constexpr size_t kKeyWidth = 512;

    std::string itemKey;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    bool operator==(const ItemPlacement&) const = default;
};
