/*
 * Reads alternating key and value lines into a list and answers lookups by scanning it from the
 * front, so the earliest of duplicate keys wins.
 */
#include "game/StringBank.h"

#include <cstring>

#include "game/TextLineReader.h"
#include "platform/FileSystem.h"

StringBank::StringBank(const char* path) { Load(path); }

void StringBank::Load(const char* path) {
    std::vector<uint8_t> bytes;
    if (!path || !FileSystem::ReadBinary(path, FileKind{"a string bank", kMaxFileBytes}, bytes)) return;
    LoadBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void StringBank::LoadBytes(std::string_view bytes) {
    TextLineReader reader(bytes);
    std::string key;
    std::string value;
    while (static_cast<int>(pairs.size()) < kCapacity) {
        // A last key without its value line is dropped.
        if (!reader.Next(key) || !reader.Next(value)) break;
        pairs.push_back({key, value});
    }
    loaded = true;
}

const char* StringBank::Lookup(const char* key) const {
    if (!key) return key;
    if (loaded) {
        std::string_view wanted(key, std::strlen(key));
        for (const Pair& pair : pairs) {
            // Points into the stored pair, so a later load that grows the list can invalidate it.
            if (pair.key == wanted) return pair.value.c_str();
        }
    }
    if (missingKey) missingKey(key);
    return key;
}
