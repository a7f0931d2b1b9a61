#pragma once

#include <cstdint>
#include <vector>

#include "tools/demodata/SoundWriter.h"

// Short placeholder sounds for the demo folder, built note by note: sines,
// squares and noise with a linear pitch glide and an attack/release envelope,
// mixed into one mono 16-bit buffer.
class DemoDataSound {
public:
    enum class Wave { Sine, Square, Noise };
    struct Note {
        double start = 0;     // seconds
        double length = 0.1;  // seconds
        double hz = 440;      // at the start
        double endHz = 0;     // at the end; 0 keeps hz
        double level = 0.4;   // 0..1 of full scale
        Wave wave = Wave::Sine;
    };

    static constexpr int kRate = 22050;

    explicit DemoDataSound(double seconds);

    DemoDataSound& Add(const Note& note);
    DemoDataSound& Tone(double start, double length, double hz, double level = 0.4);
    DemoDataSound& Glide(double start, double length, double hz, double endHz, double level = 0.4);
    DemoDataSound& Hiss(double start, double length, double level = 0.3);
    // A chord of three sines per step, one step per beat: a short loopable tune.
    DemoDataSound& Tune(const std::vector<double>& roots, double beat, double level = 0.2);

    // The mix so far, clipped to 16 bits.
    const SoundWriter::Pcm& Pcm();

private:
    std::vector<float> mix_;
    SoundWriter::Pcm pcm_;
    uint32_t noiseState_ = 0x2545F491u;
};
