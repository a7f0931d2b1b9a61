#pragma once

#include <memory>

#include "platform/AudioDevice.h"

class OpenALAudioContext;

// The sound device over OpenAL Soft: one OpenAL buffer and one source per
// sound, on the default output device.
class OpenALAudioDevice : public AudioDevice {
public:
    // Null when there is no output device or OpenAL cannot set one up: the
    // sound code's "not ready" state, not an error. Asks for at least 300
    // sources (the sound table's size).
    static std::unique_ptr<AudioDevice> Open();

    ~OpenALAudioDevice() override;

    std::unique_ptr<AudioBuffer> CreateBuffer(const WaveFormat& format, const uint8_t* pcm,
                                              size_t bytes) override;
    void SetFocusMuted(bool muted) override;
    bool IsFocusMuted() const override;

    static constexpr int kMinSources = 300;

private:
    explicit OpenALAudioDevice(std::shared_ptr<OpenALAudioContext> context);

    std::shared_ptr<OpenALAudioContext> context_;
    bool muted_ = false;
};
