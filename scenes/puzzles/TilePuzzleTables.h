#pragma once

#include <array>

// The files and layers of one tile-swap picture puzzle.
struct TilePuzzleTable {
    const char* videoLayer;
    const char* videoFile;
    const char* gridLayer;
    const char* gridImage;
    const char* backgroundLayer;
    const char* backgroundImage;
    std::array<const char*, 3> swapSounds;
};

// One swap of the fixed scramble: two rows of one column.
struct TileSwap {
    int rowA, rowB, column;
};

class TilePuzzleTables {
public:
    static const TilePuzzleTable& Clubs();
    static const TilePuzzleTable& Dust();
    static const TilePuzzleTable& Zulaikha();
    static const std::array<TileSwap, 12>& Scramble();
};
