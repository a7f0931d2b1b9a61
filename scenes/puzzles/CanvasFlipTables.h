#pragma once

#include <array>

// One layer of the magic canvas: its name, picture (a video for the movie)
// and depth.
struct CanvasFlipLayer {
    const char* name;
    const char* source;
    int depth;
};

// A pair of tiles that show the same symbol.
struct CanvasFlipPair {
    int a, b;
};

class CanvasFlipTables {
public:
    static constexpr const char* kForeground = "Foreground_CF";
    static constexpr const char* kSymbols = "Symbols";
    static constexpr const char* kMovie = "CanvasMovie";
    static constexpr const char* kBackground = "Background_CF";
    static constexpr const char* kGrid = "ForegroundGrid_CF";
    static constexpr const char* kAnimation = "TileAnimation_CF";

    // In the order they are made.
    static const std::array<CanvasFlipLayer, 6>& Layers();
    // In the order they are tested.
    static const std::array<CanvasFlipPair, 6>& Pairs();
};
