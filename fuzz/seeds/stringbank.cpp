/*
 * Registers a callback that writes seven "stringbank" texts, mostly key lines each followed by a
 * value line, with varied line ends, lengths and odd bytes.
 */
#include <string>

#include "fuzz/SeedRegistry.h"

namespace {

void WriteSeeds(const std::string& dir) {
    SeedRegistry::WriteSeed(dir, "crlf", "MENU\r\nMenu\r\nHINT\r\nHint\r\n");
    SeedRegistry::WriteSeed(dir, "lf-no-final-newline", "MENU\nMenu\nHINT\nHint");
    SeedRegistry::WriteSeed(dir, "blank-and-duplicate", "\nempty key\nK\nfirst\nK\nsecond\nK\n\n");
    SeedRegistry::WriteSeed(dir, "byte-0x92", "miller\x92s wife\nthe miller\x92s wife\n");
    // The length of 10 counts the literal's nine written bytes and its ending zero, so the text
    // ends in a zero byte after the last newline.
    SeedRegistry::WriteSeed(dir, "nul-led", std::string("\0x\nv\nB\n\0\n", 10));
    SeedRegistry::WriteSeed(dir, "long-line", std::string(3000, 'k') + "\n" + std::string(2047, 'v') + "\nA\nB\n");
    std::string many;
    for (int i = 0; i < 200; ++i) many += "key" + std::to_string(i) + "\r\nvalue " + std::to_string(i) + "\r\n";
    SeedRegistry::WriteSeed(dir, "many-pairs", many);
}

static SeedRegistry::Add reg("stringbank", &WriteSeeds);

}  // namespace
