#include <cstdio>

#include "fuzz/SeedRegistry.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds TARGET DIR\n");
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
