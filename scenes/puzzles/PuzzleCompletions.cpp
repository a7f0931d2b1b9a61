/*
 * Keeps one row per puzzle: its forced entry, the scenes whose stage it raises and where
 * completion leads. The rows are plain constants that Find hands out by pointer, and
 * Puzzle::Complete acts on them. Target and entry may differ: EvilEye goes to 23_Graves with
 * 20_WindmillOutside as the entry.
 */
#include "scenes/puzzles/PuzzleCompletions.h"

#include <cstring>

namespace {

// The rows of the puzzles built so far; every switch is at once (mode 1).
const PuzzleCompletion kRows[] = {
    {"ChestRingClickRotate", "03_MayorLounge", {"03_MayorLounge", nullptr}, "03_MayorLounge", "03_MayorLounge"},
    {"EvilEye", "23_Graves", {"23_Graves", nullptr}, "23_Graves", "20_WindmillOutside"},
    {"ImaginariumClubs", nullptr, {"11_CarnivalArena", nullptr}, "11_CarnivalArena", "11_CarnivalArena"},
    {"ImaginariumDust", nullptr, {"11_CarnivalArena", nullptr}, "11_CarnivalArena", "11_CarnivalArena"},
    {"ImaginariumZulaikha", "11_CarnivalArena", {"10_CarnivalStalls", "12_CarnivalWagon"}, "11_CarnivalArena2",
     "11_CarnivalArena2"},
    {"CanvasFlip", "05_MagicRoom", {"07_Shop", "05_MagicRoom"}, "avi_Mayor3.AVI", "05_MagicRoom"},
    {"PriestBox", "13_Bridge", {"13_Bridge", nullptr}, "13_Bridge_PriestDocsPopup", "13_Bridge_PriestPopup"},
    // The objectives move on in WindmillFlowerCutting::OnComplete.
    {"WindmillFlowerCutting", "20_WindmillOutside", {"20_WindmillOutside", nullptr}, "20_WindmillOutside",
     "20_WindmillOutside"},
    {"DuckSmash", "10_CarnivalStalls", {"10_CarnivalStalls", "10_CarnivalStalls_PuzzlePopup"},
     "10_CarnivalStalls_PuzzlePopup", "10_CarnivalStalls"},
    // The hallway's flags are set between the two steps (MagicRoomLockRotate).
    {"MagicRoomLockRotate", "04_MayorHallway", {"04_MayorHallway", nullptr}, "04_MayorHallway", "04_MayorHallway"},
};

}  // namespace

// The match is exact and case-sensitive, so a puzzle's name must be spelled as in its row. The
// pointer stays valid for the whole run; a null or unknown name gives null.
const PuzzleCompletion* PuzzleCompletions::Find(const char* puzzle) {
    if (!puzzle) return nullptr;
    for (const PuzzleCompletion& row : kRows) {
        if (std::strcmp(row.puzzle, puzzle) == 0) return &row;
    }
    return nullptr;
}
