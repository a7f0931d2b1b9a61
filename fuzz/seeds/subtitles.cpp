/*
 * Registers a callback that writes six "subtitles" texts, lines in turn of a number and a text,
 * with a few that strain the pattern.
 */
#include <string>

#include "fuzz/SeedRegistry.h"

namespace {

void WriteSeeds(const std::string& dir) {
    SeedRegistry::WriteSeed(dir, "crlf", "30\r\nWhere is my wife?\r\n120\r\nBLANK\r\n60\r\nEND_OF_SUBTITLES\r\n");
    SeedRegistry::WriteSeed(dir, "lf-no-final-newline", "30\nHello\n60\nEND_OF_SUBTITLES");
    // Delays with a sign, a space or a letter around the digits, one beyond 32 bits and one that
    // is empty.
    SeedRegistry::WriteSeed(dir, "delays", " +12x\r\nA\r\n-7\r\nB\r\n99999999999\r\nC\r\n\r\nD\r\n");
    SeedRegistry::WriteSeed(dir, "nul", std::string("5\r\nab\0cd\r\n6\r\n", 13));
    SeedRegistry::WriteSeed(dir, "long-line", "1\r\n" + std::string(3000, 'x') + "\r\n2\r\nnext\r\n");
    std::string many;
    for (int i = 0; i < 120; ++i) many += std::to_string(i) + "\r\nline " + std::to_string(i) + "\r\n";
    SeedRegistry::WriteSeed(dir, "many-pairs", many);
}

static SeedRegistry::Add reg("subtitles", &WriteSeeds);

}  // namespace
