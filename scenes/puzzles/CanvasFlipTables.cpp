/*
 * Fixed data for the tile game: the layers with their depths, and the pairs of tiles whose symbols
 * match.
 */
#include "scenes/puzzles/CanvasFlipTables.h"

const std::array<CanvasFlipLayer, 6>& CanvasFlipTables::Layers() {
    static const std::array<CanvasFlipLayer, 6> kLayers = {{
        {kForeground, "./data/gfx/Puzzles/CanvasFlip/Foreground.png", 1497},
        {kSymbols, "./data/gfx/Puzzles/CanvasFlip/Symbols.png", 1498},
        {kMovie, "./data/gfx/Puzzles/CanvasFlip/CanvasMovie.AVI", 1500},
        {kBackground, "./data/gfx/Puzzles/CanvasFlip/Background.png", 1501},
        {kGrid, "./data/gfx/Puzzles/CanvasFlip/Foreground_Grid.png", 1502},
        {kAnimation, "./data/gfx/Puzzles/CanvasFlip/SymbolAppear.png", 1900},
    }};
    return kLayers;
}

const std::array<CanvasFlipPair, 6>& CanvasFlipTables::Pairs() {
    // Indices count row by row, four to a row, so 11 is row 2, column 3; the twelve tiles appear
    // once each.
    static const std::array<CanvasFlipPair, 6> kPairs = {{{0, 3}, {1, 11}, {2, 5}, {4, 7}, {6, 9}, {8, 10}}};
    return kPairs;
}
