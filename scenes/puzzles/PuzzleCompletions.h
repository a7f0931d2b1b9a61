#pragma once

#include <array>

// What a puzzle does when it is entered and completed: the entry it forces
// (null: it keeps the scene the player came from), the scenes whose stage
// goes up by one, in order, and the scene it then switches to at once.
struct PuzzleCompletion {
    const char* puzzle;
    const char* entry;
    std::array<const char*, 2> raised;
    const char* target;
    const char* targetEntry;
};

class PuzzleCompletions {
public:
    // The row of a puzzle class, or null.
    static const PuzzleCompletion* Find(const char* puzzle);
};
