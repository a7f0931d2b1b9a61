#pragma once

#include <array>

// The rings of a ring puzzle, outer to inner: index 0 outer, 1 middle, 2 inner.
struct RingPuzzleTable {
    struct Rect {
        float left, top, right, bottom;
    };

    const char* backgroundLayer;
    const char* backgroundImage;
    std::array<const char*, 3> ringLayers;
    std::array<const char*, 3> ringImages;
    const char* ringSound;
    int outerRadius;  // R: the outer band ends there
    std::array<int, 3> widths;
    std::array<Rect, 3> quads;
    int centreX, centreY;
    // clicks[hit][ring]: the steps ring turns by when ring hit is clicked.
    std::array<std::array<int, 3>, 3> clicks;
};

class RingPuzzleTables {
public:
    static constexpr int kOuter = 0, kMiddle = 1, kInner = 2;
    static const RingPuzzleTable& Chest();
    static const RingPuzzleTable& EvilEye();
};
