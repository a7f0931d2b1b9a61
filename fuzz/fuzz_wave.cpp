// The RIFF WAVE reader over arbitrary bytes: it never reads past the input,
// and what it reports matches what it hands out.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WaveFile reader;
    reader.OpenMemory(data, size);
    const uint32_t present = reader.GetSize();
    if (present == 0) return 0;
    const WaveFormat* format = reader.GetFormat();
    if (!format || present > size) std::abort();
    if (format->formatTag == 1 && !format->extra.empty()) std::abort();

    std::vector<uint8_t> all(present);
    unsigned read = 0;
    if (reader.Read(all.data(), present, &read) != 0 || read != present) std::abort();
    if (reader.Read(all.data(), present, &read) != 0 || read != 0) std::abort();

    // In pieces after a rewind: the same bytes.
    reader.ResetFile();
    std::vector<uint8_t> again;
    uint8_t piece[7];
    while (reader.Read(piece, sizeof piece, &read) == 0 && read > 0) again.insert(again.end(), piece, piece + read);
    if (again != all) std::abort();
    return 0;
}
