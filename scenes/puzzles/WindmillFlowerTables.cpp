/*
 * Holds the flower bed's fixed data in two function-local static tables, each built on its first
 * call and handed out by const reference, so callers share one copy.
 */
#include "scenes/puzzles/WindmillFlowerTables.h"

// Row order decides a hit where regions overlap: (260, 450) lies in rows 0 and 1, and a search
// from the front finds 0.
const std::array<WindmillFlower, WindmillFlowerTables::kFlowers>& WindmillFlowerTables::Flowers() {
    // Cut in the order 5, 1, 3, 4, 0, 2.
    static const std::array<WindmillFlower, kFlowers> kFlowerRows = {{
        {180, 430, 2.1f, 5, 170, 420, 300, 550, 4},
        {245, 380, 2.4f, 7, 235, 370, 370, 510, 1},
        {300, 290, 2.75f, 2, 290, 280, 430, 420, 5},
        {605, 290, 0.75f, 3, 595, 280, 725, 420, 2},
        {650, 380, 1.0f, 6, 640, 370, 770, 500, 3},
        {710, 430, 1.25f, 4, 700, 420, 830, 550, 0},
    }};
    return kFlowerRows;
}

// Rows must keep the order of LayerIndex, not of depth: kCut comes third although its 1499 is
// below kMachete's 1500.
const std::array<WindmillFlowerLayer, WindmillFlowerTables::kLayerCount>& WindmillFlowerTables::Layers() {
    static const std::array<WindmillFlowerLayer, kLayerCount> kLayers = {{
        {"WindmillFlowerCutting_Flower",
         "./data/gfx/puzzles/WindmillFlowerCutting/WindmillFlowerCutting_Flower.png", 1498},
        {"WindmillFlowerCutting_Machete",
         "./data/gfx/puzzles/WindmillFlowerCutting/WindmillFlowerCutting_Machete.png", 1500},
        {"WindmillFlowerCutting_FlowerCutAnim",
         "./data/gfx/puzzles/WindmillFlowerCutting/WindmillFlowerCutting_FlowerCutAnim.png", 1499},
        {"WindmillFlowerCutting_Foreground",
         "./data/gfx/puzzles/WindmillFlowerCutting/WindmillFlowerCutting_Foreground.png", 1501},
    }};
    return kLayers;
}
