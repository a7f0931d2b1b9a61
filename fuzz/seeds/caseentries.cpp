/*
 * Registers a writer for "caseentries" that saves short texts of blank-separated entries, some
 * closed by END_OF_ENTRIES and some that simply run out.
 */
#include <string>

#include "fuzz/SeedRegistry.h"

namespace {

void WriteSeeds(const std::string& dir) {
    SeedRegistry::WriteSeed(dir, "two-entries",
                            "01_A ./data/gfx/a.png BUTLER The_keys On_one_ring.\r\n"
                            "02_B ./data/gfx/b.png SUMMARY NONE x\r\nEND_OF_ENTRIES\r\n");
    SeedRegistry::WriteSeed(dir, "end-first", "END_OF_ENTRIES 01_A a.png MAID NONE x\n");
    SeedRegistry::WriteSeed(dir, "partial", "01_A a.png MAID NONE x\n02_B b.png");
    // The 2048 underscores are the fifth token, and a complete second entry follows, so the text
    // goes on past the long one.
    SeedRegistry::WriteSeed(dir, "long-text", "01_A a.png MAID H " + std::string(2048, '_') + "\n02_B b MAID H t\n");
    SeedRegistry::WriteSeed(dir, "long-id", std::string(300, 'i') + " a.png MAID H t END_OF_ENTRIES");
}

static SeedRegistry::Add reg("caseentries", &WriteSeeds);

}  // namespace
