#pragma once

#include <cstdint>

#include "platform/AudioDevice.h"

// A 16-bit PCM format record as the decoders hand one on.
inline WaveFormat Pcm16(int channels, uint32_t rate)
{
    WaveFormat format;
    format.channels = static_cast<uint16_t>(channels);
    format.samplesPerSec = rate;
    format.bitsPerSample = 16;
    format.blockAlign = static_cast<uint16_t>(channels * 2);
    format.avgBytesPerSec = rate * format.blockAlign;
    return format;
}
