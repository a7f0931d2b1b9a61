/*
 * Describes one hotspot of an adventure level as plain values: a rectangle with its kind, names
 * and on/off state.
 */
#pragma once

#include <cstdint>
#include <string>

enum class HotspotType : int32_t {
    Link = 1,
    Examine = 2,
    UseItem = 3,
    Travel = 4,
};

// The 1056-byte hotspot record of adventure level files.
struct Hotspot {
    static constexpr size_t kSize = 1056;
    static constexpr size_t kNameWidth = 256;

    uint8_t active = 0;
    // Held as a raw number, so compare it with a cast HotspotType; values outside the enum are
    // possible.
    int32_t type = 0;  // HotspotType
    int32_t subtype = 0;
    std::string target;
    std::string secondName;
    std::string thirdName;
    std::string soundName;
    int32_t unused = 0;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;

    bool operator==(const Hotspot&) const = default;
};
