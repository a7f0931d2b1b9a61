#pragma once

#include <functional>
#include <string>
#include <vector>

// The clocks and the figure the frame benchmarks report: CPU time of the
// calling thread (the main thread's work, whatever the decoder threads do)
// and the median of a run.
class LayerManager;
class LevelManager;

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
    // Wall-clock milliseconds of one call.
    static double WallMs(const std::function<void()>& work);

    // The sides of a ratio measured in turn in one run: side 0, side 1, ...,
    // then again, for the given number of rounds, so that the machine's
    // drift falls on every side alike. Each side measures one run of itself
    // and returns its milliseconds (its set-up left out).
    struct Rounds {
        std::vector<std::vector<double>> ms;  // per side, in run order
        double Median(size_t side) const;
        // The median of the rounds' ratios side a / side b; 0 without rounds.
        double Ratio(size_t a, size_t b) const;
    };
    static Rounds Alternate(int rounds, const std::vector<std::function<double()>>& sides);

    // The reference of a construction: its pictures read and decoded, then
    // each video opened and its first frame taken as the game takes it
    // (presented at time 0), by the platform alone, one after the other. Its
    // wall milliseconds; each picture's own in pictureMs, and whether every
    // picture decoded in allDecoded, when asked.
    struct Video {
        std::string path;
        bool loop = false;
    };
    static double PlatformAloneMs(const std::vector<std::string>& pictures, const std::vector<Video>& videos = {},
                                  std::vector<double>* pictureMs = nullptr, bool* allDecoded = nullptr);

    // One frame of play as the scenes' benchmarks time it: the level
    // manager's update, then the layers drawn and presented. The main
    // thread's CPU milliseconds.
    static double LevelFrameCpuMs(LevelManager& levels, LayerManager& layers);

    // Writes the demo folder, starts the game on it (the logos, the menu and
    // Start Game as a player "Ann" through the game driver) and runs the
    // bench: its result, or 1 when the game could not be made.
    static int OnDemoGame(int (*bench)());
};
