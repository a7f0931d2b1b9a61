/*
 * Keeps one map from target name to seed writer for the whole process, filled by Add's constructor
 * and queried by Find, which gives null for an unknown name.
 */
#include "fuzz/SeedRegistry.h"

#include <fstream>
#include <map>

namespace {
// Built on first use, so Add objects constructed during static initialization can already
// register.
std::map<std::string, SeedWriterFn>& Writers() {
    static std::map<std::string, SeedWriterFn> writers;
    return writers;
}
}  // namespace

SeedRegistry::Add::Add(const char* name, SeedWriterFn fn) { Writers()[name] = fn; }

SeedWriterFn SeedRegistry::Find(const std::string& name) {
    auto it = Writers().find(name);
    return it == Writers().end() ? nullptr : it->second;
}

void SeedRegistry::WriteSeed(const std::string& dir, const std::string& name, const std::string& data) {
    std::ofstream out(dir + "/" + name, std::ios::binary);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}
