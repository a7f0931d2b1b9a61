#include <string>

#include "fuzz/SeedRegistry.h"

namespace {

// A few runs per puzzle: updates, clicks on the board and the exit area, the
// dialogs and the skip.
void WriteSeeds(const std::string& dir) {
    for (int puzzle = 0; puzzle < 8; ++puzzle) {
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
    }
}

static SeedRegistry::Add reg("puzzles", &WriteSeeds);

}  // namespace
