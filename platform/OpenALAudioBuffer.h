#pragma once

#include <AL/al.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/AudioBuffer.h"
#include "platform/AudioDevice.h"
#include "platform/OpenALAudioContext.h"

// One sound as an OpenAL buffer with its own source. alSourcePlay restarts a
// playing source and alSourceStop rewinds, so Play looks at the state first
// and Stop pauses.
class OpenALAudioBuffer : public AudioBuffer {
public:
    // The format must be supported and bytes a whole number of blocks above 0.
    static std::unique_ptr<AudioBuffer> Create(std::shared_ptr<OpenALAudioContext> context,
                                               const WaveFormat& format, const uint8_t* pcm, size_t bytes);
    ~OpenALAudioBuffer() override;

    bool Play(bool looping) override;
    bool Stop() override;
    bool IsPlaying() const override;
    bool SetVolume(long hundredthsDb) override;
    long GetVolume() const override { return volume_; }
    bool SetCurrentPosition(uint32_t byteOffset) override;
    uint32_t GetCurrentPosition() const override;
    uint32_t GetSize() const override { return size_; }

    // 10^(volume / 2000); exactly 0 at -10000.
    static float GainFromVolume(long hundredthsDb);

private:
    OpenALAudioBuffer(std::shared_ptr<OpenALAudioContext> context, ALuint buffer, ALuint source,
                      uint32_t size, uint32_t blockAlign);
    ALint State() const;

    std::shared_ptr<OpenALAudioContext> context_;
    ALuint buffer_;
    ALuint source_;
    uint32_t size_;
    uint32_t blockAlign_;
    long volume_ = 0;
    // A position set while stopped: OpenAL applies it at the next play but
    // reports 0 until then.
    bool hasPending_ = false;
    uint32_t pending_ = 0;
};
