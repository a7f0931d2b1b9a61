/*
 * Registers a writer for "path" that saves spellings with mixed slashes, letter case, dots, roots
 * and an empty text. Names follow list order, path0 to path13, so an insertion renames the later
 * seeds.
 */
#include <string>

#include "fuzz/SeedRegistry.h"

namespace {

void WriteSeeds(const std::string& dir) {
    const char* paths[] = {
        "./data/gfx/LogoBackground.jpg", ".\\DATA\\PUZZLES\\ring.lvl", "./data/puzzles/lower.LVL",
        "data\\sfx\\common\\CLICK.ogg", "./data/profiles/", "./data//gfx/../GFX/x", "/data/Puzzles/Ring.lvl",
        "../outside", "a/../b", "C:\\game\\data", "plain/inside", "", ".", "..",
    };
    int i = 0;
    for (const char* p : paths) SeedRegistry::WriteSeed(dir, "path" + std::to_string(i++), p);
}

static SeedRegistry::Add reg("path", &WriteSeeds);

}  // namespace
