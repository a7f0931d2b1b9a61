/*
 * Fixed data for the hammer stall: its layers with pictures and depths, and the fruit each belt
 * target carries.
 */
#include "scenes/puzzles/DuckSmashTables.h"

const std::array<DuckSmashLayer, 9>& DuckSmashTables::Layers() {
    // Layers are made and removed in this order; depths may be equal, as for the handle and the
    // second hammer sheet at 1495.
    static const std::array<DuckSmashLayer, 9> kLayers = {{
        {kBackground, "./data/gfx/puzzles/DuckSmash/DuckSmash_Background.jpg", 1490},
        {kTumble, "./data/gfx/puzzles/DuckSmash/BearTumble.png", 1494},
        {kHammerAnim2, "./data/gfx/puzzles/DuckSmash/DuckSmash_HammerAnim_2.png", 1495},
        {kHandle, "./data/gfx/puzzles/DuckSmash/DuckSmash_Handle.png", 1495},
        {kDuckies, "./data/gfx/puzzles/DuckSmash/DuckSmash_Ducks.png", 1496},
        {kHammer, "./data/gfx/puzzles/DuckSmash/DuckSmash_Hammer.png", 1496},
        {kHammerAnim1, "./data/gfx/puzzles/DuckSmash/DuckSmash_HammerAnim_1.png", 1497},
        {kForeground, "./data/gfx/puzzles/DuckSmash/DuckSmash_Foreground.png", 1498},
        {kBananaAnim, "./data/gfx/puzzles/DuckSmash/BananaAnim.png", 1500},
    }};
    return kLayers;
}

// The sheet's fifth column is a second banana picture.
const std::array<DuckSmashFruit, DuckSmashTables::kTargets>& DuckSmashTables::Fruits() {
    // Row i belongs to target i, and u runs in fifths of the sheet. The two banana columns make
    // six of the fifteen rows, so a spawn onto an empty belt is a banana about two times in five.
    static const std::array<DuckSmashFruit, kTargets> kFruits = {{
        {"Guava", 0.0f, 0.2f},  {"Guava", 0.0f, 0.2f},  {"Guava", 0.0f, 0.2f},
        {"Orange", 0.2f, 0.4f}, {"Orange", 0.2f, 0.4f}, {"Orange", 0.2f, 0.4f},
        {"Banana", 0.4f, 0.6f}, {"Banana", 0.4f, 0.6f}, {"Banana", 0.4f, 0.6f},
        {"Apple", 0.6f, 0.8f},  {"Apple", 0.6f, 0.8f},  {"Apple", 0.6f, 0.8f},
        {"Banana", 0.8f, 1.0f}, {"Banana", 0.8f, 1.0f}, {"Banana", 0.8f, 1.0f},
    }};
    return kFruits;
}
