#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/AudioDevice.h"

// A sound device that plays nothing aloud: each buffer's position moves with
// the game's Clock at the sound's byte rate. With a simulated clock (the
// headless runner) a sound ends at the same frame however fast the machine
// runs; OpenAL's null output plays in real time instead.
class ClockAudioDevice : public AudioDevice {
public:
    std::unique_ptr<AudioBuffer> CreateBuffer(const WaveFormat& format, const uint8_t* pcm,
                                              size_t bytes) override;
    void SetFocusMuted(bool muted) override { muted_ = muted; }
    bool IsFocusMuted() const override { return muted_; }

private:
    bool muted_ = false;
};
