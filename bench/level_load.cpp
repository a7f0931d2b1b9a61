// Making a scene through the level manager's factory from the largest level
// file the readers take: the header read, the choice of the scene and a
// probe scene reading the whole file (pictures excluded). Limit: 1 ms. Beside
// it, the baseline: reading the file's bytes alone, pair by pair in one run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/LevelManager.h"
#include "platform/FileSystem.h"
#include "platform/Heap.h"
#include "scenes/LevelFile.h"
#include "tools/demodata/LevelFileWriter.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"

namespace {

// No profile in the bench: the factory reads stage 0.
constexpr const char* kScene = "01_House";
constexpr int kRecords = static_cast<int>(LevelFile::kMaxRecords);

LevelManager* g_manager = nullptr;
size_t g_fileBytes = 0;
std::string g_path;

// One read of the file's bytes; -1 when it was not read whole.
double ReadFileBytesAlone() {
    std::vector<uint8_t> bytes;
    bool ok = false;
    const double ms = BenchTiming::WallMs([&] { ok = FileSystem::ReadBinary(g_path, bytes); });
    benchmark::DoNotOptimize(bytes.data());
    return ok && bytes.size() == g_fileBytes ? ms : -1.0;
}

// One scene made from the file; -1 when it was not made from it.
double CreateLevelFromFile() {
    std::unique_ptr<Level> level;
    const double ms = BenchTiming::WallMs([&] { level = g_manager->CreateLevel("Garden", kScene); });
    const auto* probe = dynamic_cast<const ProbeLevel*>(level.get());
    return probe && probe->fileStatus == LevelFileStatus::Ok && probe->file.hotspots.size() == kRecords ? ms : -1.0;
}

}  // namespace

int main() {
    Heap::Tune();  // as the program runs
    ScratchFolder dir;
    if (chdir(dir.Path().c_str()) != 0) return 1;
    std::string path;
    LevelManager::MakeLevelPath(kScene, 0, path);
    g_path = path;
    LevelFile file = LevelFileWriter::Sample(LevelFileLayout::Adventure, kRecords, 0, kRecords, kRecords);
    file.sceneName = std::string(kScene) + "V0";
    g_fileBytes = LevelFileWriter::Encode(file, LevelFileLayout::Adventure).size();
    if (!LevelFileWriter::Write(dir / path.substr(2), file, LevelFileLayout::Adventure)) {
        std::fprintf(stderr, "could not write the level file\n");
        return 1;
    }
    int result = 0;
    {
        LevelManager manager;
        ProbeLevel::RegisterAll(manager, nullptr, true);
        g_manager = &manager;
        for (int i = 0; i < 20; ++i) CreateLevelFromFile();  // warm
        const BenchTiming::Rounds rounds = BenchTiming::Alternate(401, {&CreateLevelFromFile, &ReadFileBytesAlone});
        const auto failed = [&](size_t side) {
            return std::any_of(rounds.ms[side].begin(), rounds.ms[side].end(), [](double ms) { return ms < 0.0; });
        };
        g_manager = nullptr;
        if (failed(0) || failed(1)) {
            std::printf("the file was not read or the scene not made from it\n");
            result = 1;
        } else {
            const double made = rounds.Median(0);
            std::printf("level file of %zu bytes (%d objects, hotspots and placements): scene made in %.3f ms median "
                        "(limit 1.000); reading the file's bytes alone %.3f ms, ratio %.2f, the median of 401 "
                        "pairs\n",
                        g_fileBytes, kRecords, made, rounds.Median(1), rounds.Ratio(0, 1));
            result = made < 1.0 ? 0 : 1;
        }
        manager.Release();
    }
    Game::DeleteGame();
    if (chdir("/") != 0) return 1;
    return result;
}
