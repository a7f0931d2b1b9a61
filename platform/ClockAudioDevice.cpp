/*
 * Checks the format and size, then makes a buffer that is given only the sizes and byte rate,
 * never the samples.
 */
#include "platform/ClockAudioDevice.h"

#include "platform/ClockAudioBuffer.h"

std::unique_ptr<AudioBuffer> ClockAudioDevice::CreateBuffer(const WaveFormat& format, const uint8_t* pcm,
                                                           size_t bytes)
{
    if (!IsSupportedFormat(format) || !pcm) return nullptr;
    // The format check has ruled out a blockAlign of 0. With 4, 10 bytes become 8.
    bytes -= bytes % format.blockAlign;
    if (bytes == 0 || bytes > 0x7FFFFFFF) return nullptr;
    return std::make_unique<ClockAudioBuffer>(static_cast<uint32_t>(bytes), format.blockAlign,
                                              format.samplesPerSec * format.blockAlign);
}
