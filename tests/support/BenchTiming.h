#pragma once

#include <vector>

// The clocks and the figure the frame benchmarks report: CPU time of the
// calling thread (the main thread's work, whatever the decoder threads do)
// and the median of a run.
class BenchTiming {
public:
    static double ThreadCpuMs();
    static double ProcessCpuMs();
    // 0 for no samples.
    static double Median(std::vector<double> samples);
};
