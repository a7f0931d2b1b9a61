#pragma once

#include <array>

// One layer of the stall: name, picture and depth.
struct DuckSmashLayer {
    const char* name;
    const char* image;
    int depth;
};

// The fruit of a belt target and its column of the fruit sheet (u from
// uLeft to uRight, v 0 to 1).
struct DuckSmashFruit {
    const char* fruit;
    float uLeft, uRight;
};

class DuckSmashTables {
public:
    static constexpr int kTargets = 15;
    static constexpr const char* kBackground = "DuckSmash_Background";
    static constexpr const char* kTumble = "DuckSmash_Tumble";
    static constexpr const char* kHammerAnim2 = "DuckSmash_HammerAnim_2";
    static constexpr const char* kHandle = "DuckSmash_Handle";
    static constexpr const char* kDuckies = "DuckSmash_Duckies";
    static constexpr const char* kHammer = "DuckSmash_Hammer";
    static constexpr const char* kHammerAnim1 = "DuckSmash_HammerAnim_1";
    static constexpr const char* kForeground = "DuckSmash_Foreground";
    static constexpr const char* kBananaAnim = "DuckSmash_BananaAnim";

    // Sounds, in the order of the puzzle's sound fields.
    static constexpr const char* kLeverSound = "./data/gfx/puzzles/DuckSmash/Sounds/Lever.ogg";
    static constexpr const char* kSwooshSound = "./data/gfx/puzzles/DuckSmash/Sounds/Swoosh.ogg";
    static constexpr const char* kFallSound = "./data/gfx/puzzles/DuckSmash/Sounds/Fall.ogg";
    static constexpr const char* kMissSound = "./data/gfx/puzzles/DuckSmash/Sounds/Miss.ogg";
    static constexpr const char* kFailedSound = "./data/gfx/puzzles/DuckSmash/Sounds/Failed.ogg";
    static constexpr const char* kMusic = "./data/gfx/puzzles/DuckSmash/Sounds/BackgroundMusic.ogg";

    // In the order they are made.
    static const std::array<DuckSmashLayer, 9>& Layers();
    // By target index.
    static const std::array<DuckSmashFruit, kTargets>& Fruits();
};
