#pragma once

// The process-wide random stream, reproducing the original C runtime's rand:
// state starts at 1, state = state * 214013 + 2531011 (32-bit), result
// (state >> 16) & 0x7FFF. Unseeded, so every run draws the same sequence.
class Random {
public:
    static constexpr int kMax = 32767;
    static int Next();
    static void Seed(unsigned int seed);
};
