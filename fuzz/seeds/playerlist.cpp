/*
 * Hands SeedRegistry a callback, as the program's statics are built, that writes six "playerlist"
 * seeds made with ProfileManager::FormatList, with indexes in and out of the list's range.
 */
#include <string>
#include <vector>

#include "fuzz/SeedRegistry.h"
#include "game/ProfileManager.h"

namespace {

void WriteSeeds(const std::string& dir) {
    SeedRegistry::WriteSeed(dir, "one", ProfileManager::FormatList(0, {"Bob"}));
    SeedRegistry::WriteSeed(dir, "five", ProfileManager::FormatList(4, {"Ann", "Bob", "Cid", "Dan", "TenLetters"}));
    SeedRegistry::WriteSeed(dir, "last", ProfileManager::FormatList(-1, {"A", "B"}));
    SeedRegistry::WriteSeed(dir, "index-only", ProfileManager::FormatList(7, {}));
    SeedRegistry::WriteSeed(dir, "partial", ProfileManager::FormatList(0, {"Ann"}) + "Bo");
    // The appended literal brings its eleven letters but no ending zero byte.
    SeedRegistry::WriteSeed(dir, "no-zero", ProfileManager::FormatList(0, {}) + "ElevenBytes");
}

static SeedRegistry::Add reg("playerlist", &WriteSeeds);

}  // namespace
