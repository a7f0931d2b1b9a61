/*
 * Registers a writer for "itemfile" that saves item lines with one, two, three or more tokens, one
 * with a 256-character token, and one with control bytes and an embedded zero.
 */
#include <string>

#include "fuzz/SeedRegistry.h"

namespace {

void WriteSeeds(const std::string& dir) {
    SeedRegistry::WriteSeed(dir, "three-tokens", "Brass_Key Key1 ./data/gfx/Inventory/Key1.png\r\n");
    SeedRegistry::WriteSeed(dir, "target-scene", "Playing_Card Card ./data/gfx/Inventory/Card.png C4Card extra tokens\n");
    SeedRegistry::WriteSeed(dir, "key-only", "Wheel\tWheel");
    SeedRegistry::WriteSeed(dir, "one-token", "Scissors");
    SeedRegistry::WriteSeed(dir, "long-token", "Name " + std::string(256, 'k') + " x.png");
    SeedRegistry::WriteSeed(dir, "bytes", std::string("\x92_\x01 k\0ey \xff.png", 15));
}

static SeedRegistry::Add reg("itemfile", &WriteSeeds);

}  // namespace
