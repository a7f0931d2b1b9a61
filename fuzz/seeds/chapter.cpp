/*
 * Registers a writer for "chapter" that saves token texts: complete, with further lines, one token
 * short, and with a 256-character token.
 */
#include <string>

#include "fuzz/SeedRegistry.h"

namespace {

void WriteSeeds(const std::string& dir) {
    SeedRegistry::WriteSeed(dir, "three-tokens", "Garden DUMMY 01_HouseV1");
    SeedRegistry::WriteSeed(dir, "final-blank", "Garden DUMMY 01_HouseV1\r\n");
    SeedRegistry::WriteSeed(dir, "steps", "Garden GardenIntro.avi 01_HouseV1\npictures sounds music\nscenes items\n");
    SeedRegistry::WriteSeed(dir, "two-tokens", "Garden DUMMY");
    SeedRegistry::WriteSeed(dir, "long-token", "Garden " + std::string(256, 'v') + " 01_HouseV1");
    // The explicit length carries the string past the \0 in third place; 12 also takes in the
    // literal's closing zero.
    SeedRegistry::WriteSeed(dir, "bytes", std::string("\x92\t\0 \x0b\xff x\f y", 12));
}

static SeedRegistry::Add reg("chapter", &WriteSeeds);

}  // namespace
