#pragma once

#include <string>

// Seed writers register themselves by target name (the fuzz_ prefix left off);
// fuzz_seeds NAME DIR runs the one for NAME.
using SeedWriterFn = void (*)(const std::string& dir);

class SeedRegistry {
public:
    struct Add {
        Add(const char* name, SeedWriterFn fn);
    };
    static SeedWriterFn Find(const std::string& name);
    // Writes data as DIR/NAME.
    static void WriteSeed(const std::string& dir, const std::string& name, const std::string& data);
};
