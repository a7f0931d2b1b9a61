// Loading a 60 s stereo 44.1 kHz Ogg Vorbis file through the sound manager
// against decoding the same file with vorbisfile alone, pair by pair in one
// run; the manager may cost at most 1.1 times as much.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/SoundManager.h"
#include "platform/Heap.h"
#include "platform/OpenALAudioDevice.h"
#include "tests/support/BenchTiming.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/SoundWriter.h"

namespace {

std::string g_path;

// The process's CPU milliseconds of one call, as the sides were compared
// before.
double CpuMs(const std::function<void()>& work)
{
    const double before = BenchTiming::ProcessCpuMs();
    work();
    return BenchTiming::ProcessCpuMs() - before;
}

// One decode of the whole file by vorbisfile alone; -1 when it did not open.
double VorbisfileAlone()
{
    OggVorbis_File vorbis;
    std::vector<char> pcm;
    bool ok = false;
    const double ms = CpuMs([&] {
        if (ov_fopen(g_path.c_str(), &vorbis) != 0) return;
        pcm.resize(static_cast<size_t>(ov_pcm_total(&vorbis, -1)) * 4);
        size_t at = 0;
        int section = 0;
        long got = 0;
        while (at < pcm.size() &&
               (got = ov_read(&vorbis, pcm.data() + at, static_cast<int>(std::min<size_t>(65536, pcm.size() - at)), 0, 2, 1,
                              &section)) > 0)
            at += static_cast<size_t>(got);
        ov_clear(&vorbis);
        ok = true;
    });
    benchmark::DoNotOptimize(pcm.data());
    benchmark::ClobberMemory();
    return ok ? ms : -1.0;
}

// One load through the sound manager (the sound removed after); -1 when it
// failed.
double SoundManagerLoad(SoundManager& manager)
{
    int id = 0;
    const double ms = CpuMs([&] { id = manager.Load(g_path.c_str(), 1); });
    if (id <= 0) return -1.0;
    manager.Remove(id);
    return ms;
}

}  // namespace

int main()
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    Heap::Tune();  // as the program runs
    ScratchFolder dir;
    g_path = dir / "music.ogg";
    const auto ogg = SoundWriter::EncodeOgg(SoundWriter::Tone(440, 60.0, 44100, 2), 0.4f);
    if (ogg.empty() || !SoundWriter::WriteFile(g_path, ogg)) {
        std::fprintf(stderr, "could not write the test file\n");
        return 1;
    }
    // OpenAL (its null driver in CI) as the game uses it; the recording fake
    // only where OpenAL cannot open.
    std::unique_ptr<AudioDevice> device = OpenALAudioDevice::Open();
    if (!device) device = std::make_unique<FakeAudioDevice>();
    SoundManager manager(std::move(device));
    const BenchTiming::Rounds rounds =
        BenchTiming::Alternate(15, {[&] { return SoundManagerLoad(manager); }, &VorbisfileAlone});
    for (const auto& side : rounds.ms) {
        if (std::any_of(side.begin(), side.end(), [](double ms) { return ms < 0.0; })) {
            std::fprintf(stderr, "a load failed\n");
            return 1;
        }
    }
    const double ratio = rounds.Ratio(0, 1);
    std::printf("vorbisfile alone %.2f ms, SoundManager::Load %.2f ms (cpu, medians), ratio %.3f, the median of 15 "
                "pairs (limit 1.100) %s\n",
                rounds.Median(1), rounds.Median(0), ratio, ratio <= 1.1 ? "ok" : "OVER");
    return ratio <= 1.1 ? 0 : 1;
}
