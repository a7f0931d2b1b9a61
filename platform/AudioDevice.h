#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/AudioBuffer.h"

// The layout of a WAVE "fmt " record, as the decoders hand it on.
struct WaveFormat {
    uint16_t formatTag = 1;  // 1: PCM, the only tag a buffer accepts
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;  // kept for the record, not checked
    uint16_t blockAlign = 0;      // channels * bitsPerSample / 8
    uint16_t bitsPerSample = 0;
    std::vector<uint8_t> extra;   // bytes after the 18-byte record (cbSize of them)
};

// The sound device: makes one static buffer per sound from PCM bytes held
// whole in memory. Main thread only.
//
// A buffer may outlive the device that made it (it then keeps the device's
// resources alive until it is released).
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // A buffer holding a copy of the bytes, stopped at position 0, volume 0
    // (full). Null for a format other than 8- or 16-bit PCM, mono or stereo,
    // with a matching block alignment and a rate of 1..200000, for no whole
    // block or more than 2 GiB, or when the device is out of buffers. Bytes past the last whole block
    // are dropped.
    virtual std::unique_ptr<AudioBuffer> CreateBuffer(const WaveFormat& format, const uint8_t* pcm,
                                                      size_t bytes) = 0;

    // While muted (the window is inactive) nothing is heard; buffers go on
    // playing and keep their state, as they did under the focus rule.
    virtual void SetFocusMuted(bool muted) = 0;
    virtual bool IsFocusMuted() const = 0;

    // The format check every device applies.
    static bool IsSupportedFormat(const WaveFormat& format);
};
