// Making a scene through the level manager's factory from the largest level
// file the readers take: the header read, the choice of the scene and a
// probe scene reading the whole file (pictures excluded). Limit: 1 ms. Beside
// it, the baseline: reading the file's bytes alone.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "platform/FileSystem.h"
#include "scenes/LevelFile.h"
#include "tools/demodata/LevelFileWriter.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"

namespace {

// No profile in the bench: the factory reads stage 0.
constexpr const char* kScene = "01_House";
constexpr int kRecords = static_cast<int>(LevelFile::kMaxRecords);

LevelManager* g_manager = nullptr;
size_t g_fileBytes = 0;
std::string g_path;

void ReadFileBytesAlone(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<uint8_t> bytes;
        if (!FileSystem::ReadBinary(g_path, bytes) || bytes.size() != g_fileBytes) {
            state.SkipWithError("the file was not read");
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
}

void CreateLevelFromFile(benchmark::State& state) {
    for (auto _ : state) {
        std::unique_ptr<Level> level = g_manager->CreateLevel("Garden", kScene);
        const auto* probe = dynamic_cast<const ProbeLevel*>(level.get());
        if (!probe || probe->fileStatus != LevelFileStatus::Ok || probe->file.hotspots.size() != kRecords) {
            state.SkipWithError("the scene was not made from the file");
            return;
        }
        benchmark::DoNotOptimize(level.get());
    }
}

double Fastest(const std::vector<double>& times) {
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

BENCHMARK(ReadFileBytesAlone)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(CreateLevelFromFile)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);

class FastestReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "min") continue;
            const double ms = run.GetAdjustedRealTime() / 1000.0;
            (run.run_name.function_name == "ReadFileBytesAlone" ? readMs : fastestMs) = ms;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double fastestMs = 0.0;
    double readMs = 0.0;
};

}  // namespace

int main(int argc, char** argv) {
    Application::TuneAllocator();  // as the program runs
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
        benchmark::Initialize(&argc, argv);
        FastestReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        g_manager = nullptr;
        if (reporter.fastestMs > 0) {
            std::printf("level file of %zu bytes (%d objects, hotspots and placements): scene made in %.3f ms "
                        "(limit 1.000); reading the file's bytes alone %.3f ms, ratio %.2f\n",
                        g_fileBytes, kRecords, reporter.fastestMs, reporter.readMs,
                        reporter.readMs > 0 ? reporter.fastestMs / reporter.readMs : 0.0);
            result = reporter.fastestMs < 1.0 ? 0 : 1;
        }
        manager.Release();
    }
    Game::DeleteGame();
    if (chdir("/") != 0) return 1;
    return result;
}
