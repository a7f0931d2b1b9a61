#pragma once

#include <cstdint>

#include "platform/AudioBuffer.h"

// A buffer that keeps no samples, only where it would be: playing, it moves
// on by the Clock's milliseconds times the byte rate, whole blocks at a time.
class ClockAudioBuffer : public AudioBuffer {
public:
    // size: whole blocks, above 0; bytesPerSec: rate times block size.
    ClockAudioBuffer(uint32_t size, uint32_t blockAlign, uint32_t bytesPerSec);

    bool Play(bool looping) override;
    bool Stop() override;
    bool IsPlaying() const override;
    bool SetVolume(long hundredthsDb) override;
    long GetVolume() const override { return volume_; }
    bool SetCurrentPosition(uint32_t byteOffset) override;
    uint32_t GetCurrentPosition() const override;
    uint32_t GetSize() const override { return size_; }

private:
    // Brings position_ up to the clock; a sound past its end stops at 0
    // unless it loops.
    void Advance() const;

    uint32_t size_;
    uint32_t blockAlign_;
    uint32_t bytesPerSec_;
    long volume_ = 0;
    bool looping_ = false;
    mutable bool playing_ = false;
    // Where the sound is, in thousandths of a byte (a millisecond moves it by
    // the byte rate exactly), and the clock when it was last brought up.
    mutable uint64_t milliBytes_ = 0;
    mutable uint32_t sinceMs_ = 0;
};
