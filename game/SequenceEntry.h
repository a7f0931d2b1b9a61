#pragma once

#include <string>

// One entry of the game sequence file.
struct SequenceEntry {
    static constexpr int kLevel = 1;
    static constexpr int kCinematic = 2;
    static constexpr int kChapter = 3;

    int kind = 0;
    int number = 0;     // copied to the game's current entry number; nothing else reads it
    std::string path;   // chapter file, cinematic script, or scene name
};
