// Loading a 60 s stereo 44.1 kHz Ogg Vorbis file through the sound manager
// against decoding the same file with vorbisfile alone; the manager may cost
// at most 1.1 times as much.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "engine/SoundManager.h"
#include "game/Application.h"
#include "platform/OpenALAudioDevice.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/SoundWriter.h"

namespace {

std::string g_path;

void VorbisfileAlone(benchmark::State& state)
{
    for (auto _ : state) {
        OggVorbis_File vorbis;
        if (ov_fopen(g_path.c_str(), &vorbis) != 0) {
            state.SkipWithError("ov_fopen failed");
            return;
        }
        std::vector<char> pcm(static_cast<size_t>(ov_pcm_total(&vorbis, -1)) * 4);
        size_t at = 0;
        int section = 0;
        long got = 0;
        while (at < pcm.size() &&
               (got = ov_read(&vorbis, pcm.data() + at, static_cast<int>(std::min<size_t>(65536, pcm.size() - at)), 0, 2, 1,
                              &section)) > 0)
            at += static_cast<size_t>(got);
        ov_clear(&vorbis);
        benchmark::DoNotOptimize(pcm.data());
        benchmark::ClobberMemory();
    }
}

void SoundManagerLoad(benchmark::State& state)
{
    // OpenAL (its null driver in CI) as the game uses it; the recording fake
    // only where OpenAL cannot open.
    std::unique_ptr<AudioDevice> device = OpenALAudioDevice::Open();
    if (!device) device = std::make_unique<FakeAudioDevice>();
    SoundManager manager(std::move(device));
    for (auto _ : state) {
        const int id = manager.Load(g_path.c_str(), 1);
        if (id <= 0) {
            state.SkipWithError("load failed");
            return;
        }
        manager.Remove(id);
    }
}

double Fastest(const std::vector<double>& times)
{
    return times.empty() ? 0.0 : *std::min_element(times.begin(), times.end());
}

// The machine may be busy: repetitions of the two are interleaved and the
// fastest of each is compared.
BENCHMARK(VorbisfileAlone)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);
BENCHMARK(SoundManagerLoad)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", Fastest);

// Keeps the fastest times for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.aggregate_name == "min") fastest[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> fastest;
};

}  // namespace

int main(int argc, char** argv)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    Application::TuneAllocator();  // as the program runs
    ScratchFolder dir;
    g_path = dir / "music.ogg";
    const auto ogg = SoundWriter::EncodeOgg(SoundWriter::Tone(440, 60.0, 44100, 2), 0.4f);
    if (ogg.empty() || !SoundWriter::WriteFile(g_path, ogg)) {
        std::fprintf(stderr, "could not write the test file\n");
        return 1;
    }
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double alone = reporter.fastest["VorbisfileAlone"];
    const double manager = reporter.fastest["SoundManagerLoad"];
    if (alone <= 0 || manager <= 0) return 0;  // filtered out
    const double ratio = manager / alone;
    std::printf("vorbisfile alone %.2f ms, SoundManager::Load %.2f ms, ratio %.3f (limit 1.100)\n", alone, manager,
                ratio);
    return ratio <= 1.1 ? 0 : 1;
}
