/*
 * Registers a writer for "levelfile" that encodes a small sample in each of five layouts, plus a
 * default-constructed level in the adventure layout.
 */
#include <string>
#include <vector>

#include "fuzz/SeedRegistry.h"
#include "scenes/LevelFile.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

// The layout is passed apart from the level and decides the encoding, so callers name the same one
// here and in Sample.
void Write(const std::string& dir, const char* name, const LevelFile& f, LevelFileLayout layout) {
    const std::vector<uint8_t> bytes = LevelFileWriter::Encode(f, layout);
    SeedRegistry::WriteSeed(dir, name, std::string(bytes.begin(), bytes.end()));
}

void WriteSeeds(const std::string& dir) {
    using L = LevelFileLayout;
    Write(dir, "collect", LevelFileWriter::Sample(L::Collect, 2, 0, 0, 0), L::Collect);
    Write(dir, "boxes-and-keys", LevelFileWriter::Sample(L::BoxAndKeys, 2, 0, 0, 0), L::BoxAndKeys);
    Write(dir, "place", LevelFileWriter::Sample(L::Place, 2, 0, 0, 0), L::Place);
    Write(dir, "match", LevelFileWriter::Sample(L::Match, 2, 2, 0, 0), L::Match);
    Write(dir, "adventure", LevelFileWriter::Sample(L::Adventure, 0, 0, 2, 1), L::Adventure);
    Write(dir, "empty-adventure", LevelFile{}, L::Adventure);
}

static SeedRegistry::Add reg("levelfile", &WriteSeeds);

}  // namespace
