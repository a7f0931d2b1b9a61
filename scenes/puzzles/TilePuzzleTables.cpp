/*
 * Supplies the layer names, picture, video and sound files of three tile puzzles, plus one
 * scramble that is not tied to any of them. Each table is a function-local static, built on the
 * first call and returned by reference, so callers share one constant copy. The initialisers are
 * positional and must follow the field order of TilePuzzleTable.
 */
#include "scenes/puzzles/TilePuzzleTables.h"

// The sound folders are spelled "Puzzles", the picture folders "puzzles";
// the files resolve without regard to case.
const TilePuzzleTable& TilePuzzleTables::Clubs() {
    static const TilePuzzleTable kTable = {
        "BoxPicture_IC",
        "./data/gfx/puzzles/ImaginariumClubs/BoxPicture_IC.AVI",
        "Grid_IC",
        "./data/gfx/puzzles/ImaginariumClubs/Grid_IC.png",
        "IC_Background",
        "./data/gfx/puzzles/ImaginariumClubs/Background_IC.png",
        {"./data/gfx/Puzzles/ImaginariumClubs/Sound1.ogg", "./data/gfx/Puzzles/ImaginariumClubs/Sound2.ogg",
         "./data/gfx/Puzzles/ImaginariumClubs/Sound3.ogg"},
    };
    return kTable;
}

const TilePuzzleTable& TilePuzzleTables::Dust() {
    static const TilePuzzleTable kTable = {
        "BoxPicture_ID",
        "./data/gfx/puzzles/ImaginariumDust/BoxPicture_ID.AVI",
        "Grid_ID",
        "./data/gfx/puzzles/ImaginariumDust/Grid_ID.png",
        "ID_Background",
        "./data/gfx/puzzles/ImaginariumDust/Background_ID.png",
        {"./data/gfx/Puzzles/ImaginariumDust/Sound1.ogg", "./data/gfx/Puzzles/ImaginariumDust/Sound2.ogg",
         "./data/gfx/Puzzles/ImaginariumDust/Sound3.ogg"},
    };
    return kTable;
}

const TilePuzzleTable& TilePuzzleTables::Zulaikha() {
    // Its background layer shares the clubs' name "IC_Background".
    static const TilePuzzleTable kTable = {
        "BoxPicture_IZ",
        "./data/gfx/puzzles/ImaginariumZulaikha/BoxPicture_IZ.AVI",
        "Grid_IZ",
        "./data/gfx/puzzles/ImaginariumZulaikha/Grid_IZ.png",
        "IC_Background",
        "./data/gfx/puzzles/ImaginariumZulaikha/Background_IZ.png",
        {"./data/gfx/Puzzles/ImaginariumZulaikha/Sound1.ogg", "./data/gfx/Puzzles/ImaginariumZulaikha/Sound2.ogg",
         "./data/gfx/Puzzles/ImaginariumZulaikha/Sound3.ogg"},
    };
    return kTable;
}

// Swaps stay within a column and touch rows 0 to 4 of columns 0 to 5. Their order matters where a
// column has several: in list order, column 2 goes from a b c d e to e b c d a, then c b e d a,
// then c b d e a.
const std::array<TileSwap, 12>& TilePuzzleTables::Scramble() {
    static const std::array<TileSwap, 12> kSwaps = {{
        {0, 2, 0},
        {1, 2, 1},
        {3, 4, 1},
        {0, 4, 2},
        {0, 2, 2},
        {3, 2, 2},
        {0, 1, 3},
        {0, 4, 4},
        {0, 2, 4},
        {0, 3, 5},
        {1, 2, 5},
        {1, 4, 5},
    }};
    return kSwaps;
}
