/*
 * Notes are summed as floats into one buffer whose length the constructor fixes, and become 16-bit
 * samples when Pcm() is called. Tone, Glide, Hiss and Tune build notes for Add, which does the
 * mixing and returns the object so that calls can be chained. What falls outside the buffer is
 * dropped, so the seconds given at construction must cover the end of the last note.
 */
#include "tools/demodata/DemoDataSound.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

DemoDataSound::DemoDataSound(double seconds) {
    mix_.assign(static_cast<size_t>(std::max(0.0, seconds) * kRate), 0.0f);
    pcm_.channels = 1;
    pcm_.rate = kRate;
}

DemoDataSound& DemoDataSound::Add(const Note& note) {
    const int first = static_cast<int>(note.start * kRate);
    const int count = static_cast<int>(note.length * kRate);
    const double endHz = note.endHz > 0 ? note.endHz : note.hz;
    // 5 ms attack, release over the last fifth: no clicks at the edges.
    const int attack = std::max(1, kRate / 200);
    const int release = std::max(1, count / 5);
    double phase = 0;
    for (int i = 0; i < count; ++i) {
        const int at = first + i;
        if (at < 0 || at >= static_cast<int>(mix_.size())) continue;
        const double hz = note.hz + (endHz - note.hz) * i / std::max(1, count);
        // Summing the phase step by step lets a glide change pitch without a jump in the wave;
        // from 440 to 880 Hz, hz is 660 halfway through.
        phase += hz / kRate;
        double sample = 0;
        switch (note.wave) {
            case Wave::Sine: sample = std::sin(2 * kPi * phase); break;
            case Wave::Square: sample = std::fmod(phase, 1.0) < 0.5 ? 0.6 : -0.6; break;
            case Wave::Noise:
                noiseState_ = noiseState_ * 1664525u + 1013904223u;
                // The upper 24 bits divided by 2^23 give 0 to just under 2, so the noise runs from
                // -1 to just under 1.
                sample = static_cast<double>(noiseState_ >> 8) / static_cast<double>(1u << 23) - 1.0;
                break;
        }
        double envelope = 1.0;
        if (i < attack) envelope = static_cast<double>(i) / attack;
        if (count - i < release) envelope = std::min(envelope, static_cast<double>(count - i) / release);
        mix_[static_cast<size_t>(at)] += static_cast<float>(sample * envelope * note.level);
    }
    return *this;
}

DemoDataSound& DemoDataSound::Tone(double start, double length, double hz, double level) {
    return Add({start, length, hz, 0, level, Wave::Sine});
}

DemoDataSound& DemoDataSound::Glide(double start, double length, double hz, double endHz, double level) {
    return Add({start, length, hz, endHz, level, Wave::Sine});
}

DemoDataSound& DemoDataSound::Hiss(double start, double length, double level) {
    return Add({start, length, 0, 0, level, Wave::Noise});
}

DemoDataSound& DemoDataSound::Tune(const std::vector<double>& roots, double beat, double level) {
    double at = 0;
    for (double root : roots) {
        Tone(at, beat, root, level);
        // With the root at 262 Hz the other two sines are 327.5 and 393 Hz; at level 0.2 the three
        // peaks add up to 0.5 at most.
        Tone(at, beat, root * 1.25, level * 0.8);
        Tone(at, beat, root * 1.5, level * 0.7);
        at += beat;
    }
    return *this;
}

const SoundWriter::Pcm& DemoDataSound::Pcm() {
    pcm_.samples.resize(mix_.size());
    for (size_t i = 0; i < mix_.size(); ++i) {
        // Clipping waits until here and leaves mix_ as it is, so notes can still be added
        // afterwards; the next call overwrites the samples behind the returned reference.
        const float v = std::clamp(mix_[i], -1.0f, 1.0f);
        pcm_.samples[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return pcm_;
}
