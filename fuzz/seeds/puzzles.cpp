#include <string>

#include "fuzz/SeedRegistry.h"

namespace {

// A few runs per puzzle: updates, clicks on the board and the exit area, the
// dialogs and the skip.
void WriteSeeds(const std::string& dir) {
    for (int puzzle = 0; puzzle < 10; ++puzzle) {
        std::string run(1, static_cast<char>(puzzle));
        for (int step = 0; step < 40; ++step) {
            run += static_cast<char>(8);                 // update
            run += static_cast<char>(42 + step % 3);     // dt about 1
            run += '\0';
            run += static_cast<char>(1);                 // press
            run += static_cast<char>(60 + step * 3);     // across the board
            run += static_cast<char>(60 + (step * 7) % 150);
            run += static_cast<char>(2);
            run += "\0\0";
        }
        SeedRegistry::WriteSeed(dir, "play" + std::to_string(puzzle), run);
        std::string skip(1, static_cast<char>(puzzle));
        skip += std::string("\x04\0\0\x06\x01\0", 6);
        for (int step = 0; step < 60; ++step) skip += std::string("\x08\xff\0", 3);
        SeedRegistry::WriteSeed(dir, "skip" + std::to_string(puzzle), skip);
        std::string menu(1, static_cast<char>(puzzle | 0x80));
        menu += std::string("\x03\0\0\x01\x7d\xe9\x02\0\0\x08\x2a\0\x07\0\0", 15);
        SeedRegistry::WriteSeed(dir, "menu" + std::to_string(puzzle), menu);
        // A press on the board, then the puzzle's own name asked for at
        // once, again through the fade, and the map.
        std::string again(1, static_cast<char>(puzzle));
        for (int round = 0; round < 2; ++round) {
            for (int step = 0; step < 30; ++step) again += std::string("\x08\x2a\0", 3);
            again += std::string("\x01\x42\x3c\x02\0\0", 6);
            again += std::string("\x0a\0", 2) + static_cast<char>(1 - round);
        }
        for (int step = 0; step < 30; ++step) again += std::string("\x08\x2a\0", 3);
        again += std::string("\x0a\x01\x02", 3);
        for (int step = 0; step < 30; ++step) again += std::string("\x08\x2a\0", 3);
        SeedRegistry::WriteSeed(dir, "again" + std::to_string(puzzle), again);
    }
    // The stall's lever pulled again and again, and a knob of the lock held
    // and dragged both ways.
    std::string lever(1, '\x08');
    for (int pull = 0; pull < 6; ++pull) {
        lever += std::string("\x01\x8b\x7f\x02\0\0", 6);
        for (int step = 0; step < 40; ++step) lever += std::string("\x08\x2a\0", 3);
    }
    SeedRegistry::WriteSeed(dir, "lever", lever);
    std::string knob(1, '\x09');
    knob += std::string("\x01\x89\xdc", 3);
    for (int step = 0; step < 60; ++step) {
        knob += '\0';
        knob += static_cast<char>(step < 30 ? 0x89 + step : 0xa7 - (step - 30));
        knob += '\xdc';
        knob += std::string("\x08\x2a\0", 3);
    }
    knob += std::string("\x02\0\0", 3);
    SeedRegistry::WriteSeed(dir, "knob", knob);
}

static SeedRegistry::Add reg("puzzles", &WriteSeeds);

}  // namespace
