/*
 * Loads arbitrary bytes as subtitles, then checks the pair count, each text and the index found
 * for a time.
 */
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "scenes/SubtitleFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    SubtitleFile file;
    file.LoadBytes(bytes);
    if (file.GetCount() < 0 || file.GetCount() > SubtitleFile::kCapacity) std::abort();
    // Two lines a pair: never more pairs than line ends allow.
    size_t lines = 0;
    for (char c : bytes) lines += c == '\n';
    // The extra one allows a last line without a line end: "a\nb" has one line end, and 1 / 2 + 1
    // permits its pair.
    if (static_cast<size_t>(file.GetCount()) > lines / 2 + 1) std::abort();
    for (int i = 0; i < file.GetCount(); ++i) {
        const std::string& text = file.Get(i).text;
        if (text.size() > SubtitleFile::kLineCapacity || text.find('\n') != std::string::npos) std::abort();
    }
    const int due = file.DueIndex(static_cast<float>(size));
    // -1 is the one result allowed outside the entries.
    if (due < -1 || due >= file.GetCount()) std::abort();
    return 0;
}
