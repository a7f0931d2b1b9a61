#pragma once

#include <cstdint>
#include <string>

// The 568-byte object record of level files: an object of the hidden-object,
// match, place and boxes-and-keys scenes, and a match slot.
struct LevelObject {
    static constexpr size_t kSize = 568;
    static constexpr size_t kNameWidth = 256;

    uint8_t active = 0;
    int32_t unused = 0;
    // Run-time fields the scenes fill; the file's values mean nothing.
    int32_t clueTextId = 0;
    int32_t clueSlot = 0;
    int32_t quadId = 0;
    std::string idName;
    std::string displayKey;
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    float angle = 0.0f;
    float leftU = 0.0f;
    float topV = 0.0f;
    float rightU = 0.0f;
    float bottomV = 0.0f;

    bool operator==(const LevelObject&) const = default;
};
