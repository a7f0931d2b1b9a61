#include "scenes/puzzles/RingPuzzleTables.h"

// Rows outer, middle, inner; a click row lists the outer, middle and inner
// ring's steps of pi/5.
const RingPuzzleTable& RingPuzzleTables::Chest() {
    static const RingPuzzleTable kTable = {
        "Chest_Background",
        "./data/gfx/puzzles/ChestRingClickRotate/Chest_Background.jpg",
        {"Chest_Ring_3", "Chest_Ring_2", "Chest_Ring_1"},
        {"./data/gfx/puzzles/ChestRingClickRotate/Chest_Ring_3.png",
         "./data/gfx/puzzles/ChestRingClickRotate/Chest_Ring_2.png",
         "./data/gfx/puzzles/ChestRingClickRotate/Chest_Ring_1.png"},
        "./data/gfx/puzzles/ChestRingClickRotate/RingSlide.ogg",
        238,
        {55, 52, 52},
        {{{272, 105, 752, 585}, {327, 160, 697, 530}, {379, 212, 645, 478}}},
        // Not the quads' centre (512, 345): the chest clicks about (510, 352).
        510,
        352,
        {{
            {-1, +1, 0},  // outer clicked
            {0, +1, -1},  // middle clicked
            {0, 0, +1},   // inner clicked
        }},
    };
    return kTable;
}

const RingPuzzleTable& RingPuzzleTables::EvilEye() {
    static const RingPuzzleTable kTable = {
        "Background",
        "./data/gfx/puzzles/EvilEye/Background.jpg",
        {"Ring_3", "Ring_2", "Ring_1"},
        {"./data/gfx/puzzles/EvilEye/Ring_3.png", "./data/gfx/puzzles/EvilEye/Ring_2.png",
         "./data/gfx/puzzles/EvilEye/Ring_1.png"},
        "./data/gfx/puzzles/EvilEye/RingSlide.ogg",
        227,
        {56, 52, 52},
        {{{283, 155, 734, 606}, {339, 211, 678, 550}, {391, 263, 635, 507}}},
        510,
        375,
        {{
            {-1, 0, 0},   // outer clicked
            {-1, +1, 0},  // middle clicked
            {0, -1, +1},  // inner clicked
        }},
    };
    return kTable;
}
