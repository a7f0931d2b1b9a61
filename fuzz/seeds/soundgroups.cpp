/*
 * Registers a callback that writes eight "soundgroups" texts in the block forms that
 * AmbientGroups::ReadLevels and ReadGroups take, some whole and some broken or over a limit.
 */
#include <string>

#include "fuzz/SeedRegistry.h"

namespace {

void WriteSeeds(const std::string& dir) {
    SeedRegistry::WriteSeed(dir, "levels", "LevelStart 02_Street Outdoor Rain Lantern LevelEnd\r\n"
                                           "LevelStart 01_House Quarters LevelEnd\r\n");
    SeedRegistry::WriteSeed(dir, "groups", "GroupStart Rain ./data/sfx/Ambient/Owl.ogg a GroupEnd\r\n"
                                           "GroupStart Sky b GroupEnd\r\nGroupStart Outdoor s99 s100 GroupEnd\r\n");
    SeedRegistry::WriteSeed(dir, "end-as-name", "LevelStart LevelEnd LevelStart B Doctor LevelEnd GroupStart GroupEnd");
    SeedRegistry::WriteSeed(dir, "stray", "LevelStart A Rain LevelEnd junk LevelStart B LevelEnd");
    SeedRegistry::WriteSeed(dir, "truncated", "LevelStart A Water1 Wat");
    // 1100 characters is over AmbientGroups::kMaxSceneName, 1023, so ReadLevels stops at this
    // name.
    SeedRegistry::WriteSeed(dir, "long-name", "LevelStart " + std::string(1100, 'n') + " Rain LevelEnd");
    std::string many;
    // Starting from an empty table of 100 rows, ReadLevels keeps S0 to S99 and stops at S100.
    for (int i = 0; i < 130; ++i) many += "LevelStart S" + std::to_string(i) + " Mansion1 Mansion2 LevelEnd\n";
    SeedRegistry::WriteSeed(dir, "many-scenes", many);
    // The length, 32, carries the text past the zero byte inside it.
    SeedRegistry::WriteSeed(dir, "nul-and-bytes", std::string("LevelStart A\0B Rain\x92 LevelEnd\t\v\f", 32));
}

static SeedRegistry::Add reg("soundgroups", &WriteSeeds);

}  // namespace
