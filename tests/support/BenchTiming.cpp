#include "tests/support/BenchTiming.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "game/Application.h"
#include "tests/support/GameDriver.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoData.h"

namespace {

double Ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

}  // namespace

double BenchTiming::ThreadCpuMs() { return Ms(CLOCK_THREAD_CPUTIME_ID); }
double BenchTiming::ProcessCpuMs() { return Ms(CLOCK_PROCESS_CPUTIME_ID); }

double BenchTiming::Median(std::vector<double> samples) {
    if (samples.empty()) return 0.0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

BenchTiming::Figures BenchTiming::Spread(std::vector<double> samples) {
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    return {samples[samples.size() / 2], samples[samples.size() * 9 / 10]};
}

int BenchTiming::OnDemoGame(int (*bench)()) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    ScratchFolder scratch;
    if (!DemoData::Generate(scratch / "game").ok) {
        std::printf("demo folder could not be written\n");
        return 1;
    }
    ProbeLevel::Log log;
    GameDriver game;
    if (!game.Start(scratch / "game", scratch / "user", &log)) {
        std::printf("the game did not start\n");
        return 1;
    }
    return bench();
}
