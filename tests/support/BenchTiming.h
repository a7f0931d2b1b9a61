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
    // The median and the 90th percentile of a run; zeros for no samples.
    struct Figures {
        double median = 0, p90 = 0;
    };
    static Figures Spread(std::vector<double> samples);
    // Writes the demo folder, starts the game on it (the logos, the menu and
    // Start Game as a player "Ann" through the game driver) and runs the
    // bench: its result, or 1 when the game could not be made.
    static int OnDemoGame(int (*bench)());
};
