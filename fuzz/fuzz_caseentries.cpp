/*
 * Passes arbitrary bytes as text to the case-file entry reader and aborts if there are too many
 * entries, an id is empty or the end token, or a field exceeds its capacity.
 */
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/ui/CaseFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::vector<CaseFileEntry> entries = CaseFile::ReadEntries(text);
    if (entries.size() > CaseFile::kEntryCapacity) std::abort();
    for (const CaseFileEntry& entry : entries) {
        if (entry.id.empty() || entry.id == CaseFile::kEndToken) std::abort();
        // Only the entry's text must be free of underscores; the other fields may keep them.
        if (entry.id.size() > CaseFile::kTokenCapacity || entry.picture.size() > CaseFile::kTokenCapacity ||
            entry.tab.size() > CaseFile::kTokenCapacity || entry.heading.size() > CaseFile::kTokenCapacity ||
            entry.text.size() > CaseFile::kTextTokenCapacity || entry.text.find('_') != std::string::npos) {
            std::abort();
        }
    }
    return 0;
}
