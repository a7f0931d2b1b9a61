/*
 * Parses arbitrary text as a game sequence and, when accepted, checks the entry count, kinds and
 * path lengths against the limits Game declares.
 */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/Game.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<SequenceEntry> entries;
    if (!Game::ParseGameSequence(text, entries)) return 0;
    if (entries.size() > static_cast<size_t>(Game::kMaxSequenceEntries)) std::abort();
    for (const SequenceEntry& e : entries) {
        // Treats kLevel and kChapter as the ends of the kind range.
        if (e.kind < SequenceEntry::kLevel || e.kind > SequenceEntry::kChapter) std::abort();
        if (e.path.size() > static_cast<size_t>(Game::kMaxPathLength)) std::abort();
    }
    return 0;
}
