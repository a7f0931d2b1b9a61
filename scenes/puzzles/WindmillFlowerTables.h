#pragma once

#include <array>

// A flower of the bed before the windmill: where it sways, its tilt and
// frame time, the region a stroke must fall in (strict) and the step of the
// run at which cutting it is right.
struct WindmillFlower {
    float homeX, homeY;
    float rotation;
    int frameTime;
    float left, top, right, bottom;
    int rightAtStep;

    bool Holds(float x, float y) const { return left < x && x < right && top < y && y < bottom; }
};

// One image layer of the puzzle.
struct WindmillFlowerLayer {
    const char* name;
    const char* image;
    int depth;
};

class WindmillFlowerTables {
public:
    static constexpr int kFlowers = 6;
    static constexpr const char* kHeadLayer = "HeadVideo";
    static constexpr const char* kHeadVideo = "./data/gfx/Puzzles/WindmillFlowerCutting/Head.AVI";
    static constexpr int kHeadDepth = 1495;
    static constexpr const char* kHeadSound = "./data/gfx/Puzzles/WindmillFlowerCutting/Head.ogg";
    static constexpr const char* kMacheteSound = "./data/gfx/Puzzles/WindmillFlowerCutting/Machete.ogg";
    static constexpr const char* kCuttingSound = "./data/gfx/Puzzles/WindmillFlowerCutting/Cutting.ogg";
    static constexpr const char* kCalmSound = "./data/gfx/Puzzles/WindmillFlowerCutting/Calm.ogg";
    static constexpr int kCalmVolume = 50;

    enum LayerIndex { kFlower, kMachete, kCut, kForeground, kLayerCount };

    // In flower order: the regions are tested in it and overlap.
    static const std::array<WindmillFlower, kFlowers>& Flowers();
    // Flower, machete, cut and foreground, made in that order.
    static const std::array<WindmillFlowerLayer, kLayerCount>& Layers();
};
