/*
 * Parses the same bytes under each of five layouts. A refused parse must leave the default
 * LevelFile; an accepted one must agree with the factory's header kind, keep its record limits and
 * survive encoding and rereading. The path helpers then run on the names it holds. A broken
 * expectation aborts, which the fuzzer reports as a crash.
 */
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "game/LevelManager.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelFileReader.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

constexpr LevelFileLayout kLayouts[] = {LevelFileLayout::Collect, LevelFileLayout::Place, LevelFileLayout::Match,
                                        LevelFileLayout::Adventure, LevelFileLayout::BoxAndKeys};

void Check(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> bytes(data, size);

    for (LevelFileLayout layout : kLayouts) {
        LevelFile file;
        if (LevelFileReader::Parse(bytes, layout, file) != LevelFileStatus::Ok) {
            Check(file == LevelFile{});
            continue;
        }
        // The factory's header kind is the kind the whole file holds.
        Check(LevelManager::HeaderKind(bytes) == file.kind);
        Check(file.objects.size() <= LevelFile::kMaxRecords && file.slots.size() <= LevelFile::kMaxRecords &&
              file.hotspots.size() <= LevelFile::kMaxRecords);
        // What the reader keeps, written again, reads back to the same bytes.
        const std::vector<uint8_t> once = LevelFileWriter::Encode(file, layout);
        LevelFile again;
        Check(LevelFileReader::Parse({once.data(), once.size()}, layout, again) == LevelFileStatus::Ok);
        // Compares the two encodings with each other, not with the input, which need not match
        // what the writer produces.
        Check(LevelFileWriter::Encode(again, layout) == once);

        // Comes after the round trip, so a change to file cannot disturb the bytes compared above.
        LevelFileReader::ActivateFirstObjects(file, layout);
        const std::string folder = LevelFile::LevelFolder("./data/levels/x/xV1/xV1.lvl", file.sceneName);
        std::string path;
        if (LevelFile::JoinFolder(folder, file.backgroundImage, path)) Check(path.size() >= folder.size());
        const std::string base = LevelFile::BaseName(file.sceneName);
        // Checked one way only: a path made implies a safe name.
        if (LevelFile::MakePath(base, 1, path)) Check(LevelFile::IsSafeSceneName(base));
    }
    return 0;
}
