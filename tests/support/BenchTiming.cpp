#include "tests/support/BenchTiming.h"

#include <algorithm>
#include <ctime>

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
