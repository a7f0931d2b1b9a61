/*
 * Makes a target's folder or runs its registered seed writer, depending on the arguments. Exit
 * status 1 means the folder was not made and 2 wrong usage; a target without seeds still counts as
 * success.
 */
#include <cstdio>
#include <string>

#include "fuzz/SeedRegistry.h"
#include "tests/support/FuzzFolder.h"

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--folder") {
        if (FuzzFolder::Make(argv[2], argv[3])) return 0;
        std::fprintf(stderr, "fuzz_seeds: no folder made for %s\n", argv[2]);
        return 1;
    }
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds TARGET DIR | fuzz_seeds --folder TARGET DIR\n");
        return 2;
    }
    SeedWriterFn fn = SeedRegistry::Find(argv[1]);
    if (!fn) {
        std::fprintf(stderr, "fuzz_seeds: no seeds for %s\n", argv[1]);
        return 0;  // an empty corpus still fuzzes
    }
    fn(argv[2]);
    return 0;
}
