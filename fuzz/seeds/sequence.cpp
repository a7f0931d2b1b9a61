/*
 * Registers a callback that writes four "sequence" texts: one with three kinds of block, then ones
 * with stray words, another keyword and an early end.
 */
#include <string>

#include "fuzz/SeedRegistry.h"

namespace {

void WriteSeeds(const std::string& dir) {
    SeedRegistry::WriteSeed(dir, "all-kinds",
                            "CINEMATIC_BEGIN\r\nFile ./data/Cinematics/Prologue.txt 1\r\nCINEMATIC_END\r\n"
                            "CHAPTER_BEGIN File ./data/Chapters/Garden.chp 2 CHAPTER_END\r\n"
                            "LEVEL_BEGIN File ChestRingClickRotate 3 LEVEL_END\r\n");
    SeedRegistry::WriteSeed(dir, "stray-tokens", "hello LEVEL_BEGIN File 05_Puzzle x LEVEL_END bye");
    SeedRegistry::WriteSeed(dir, "wrong-keyword", "LEVEL_BEGIN Path x 1 LEVEL_END");
    // The text stops after the path, before a number and CHAPTER_END.
    SeedRegistry::WriteSeed(dir, "cut", "CHAPTER_BEGIN File ./data/Chapters/Garden.chp");
}

static SeedRegistry::Add reg("sequence", &WriteSeeds);

}  // namespace
