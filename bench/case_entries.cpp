// Reading an entries file of 1000 entries with 2047-character texts (the
// largest the reader takes): the file read as the case file reads it, then
// parsed. Limit: 20 ms.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "game/ui/CaseFile.h"
#include "platform/FileSystem.h"
#include "tests/support/ScratchFolder.h"

namespace {

std::string LargestEntriesText() {
    std::string text;
    const std::string body(2047, '_');
    for (int i = 0; i < static_cast<int>(CaseFile::kEntryCapacity); ++i) {
        text += "entry" + std::to_string(i) + " ./data/gfx/CaseFile/Entries/e.png BUTLER Heading " + body + "\r\n";
    }
    return text + "END_OF_ENTRIES\r\n";
}

void ReadLargestEntries(benchmark::State& state) {
    ScratchFolder scratch;
    const std::string path = scratch / "Entries.txt";
    std::ofstream(path, std::ios::binary) << LargestEntriesText();
    for (auto _ : state) {
        std::string text;
        FileSystem::ReadText(path, text);
        const auto entries = CaseFile::ReadEntries(text);
        if (entries.size() != CaseFile::kEntryCapacity) {
            state.SkipWithError("not every entry was read");
            return;
        }
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(ReadLargestEntries)->Unit(benchmark::kMillisecond);

// The parse alone, from text already in memory.
void ParseLargestEntries(benchmark::State& state) {
    const std::string text = LargestEntriesText();
    for (auto _ : state) {
        const auto entries = CaseFile::ReadEntries(text);
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(ParseLargestEntries)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
