#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"

// An AudioDevice that records every call and plays nothing. Buffers follow
// the same rules as the real ones (no restart on Play, Stop keeps the
// position, a finished buffer starts again at 0); their position moves only
// when a test moves it (FinishPlayback, or SetCurrentPosition).
class FakeAudioDevice : public AudioDevice {
public:
    // What happened to one buffer, in creation order. Kept after release.
    struct BufferRecord {
        int index = 0;
        WaveFormat format;
        std::vector<uint8_t> bytes;  // as stored (whole blocks)
        bool playing = false;
        bool looping = false;
        uint32_t position = 0;
        long volume = 0;
        int playCalls = 0;
        int stopCalls = 0;
        int volumeCalls = 0;
        bool released = false;
    };

    std::unique_ptr<AudioBuffer> CreateBuffer(const WaveFormat& format, const uint8_t* pcm,
                                              size_t bytes) override;
    void SetFocusMuted(bool muted) override;
    bool IsFocusMuted() const override;

    // Every call in order, one line each: "create 0 2ch 44100Hz 16bit 176400B",
    // "refuse 2ch 44100Hz 12bit", "play 0", "play 0 loop", "stop 0",
    // "volume 0 -600", "position 0 1024", "release 0", "mute 1".
    const std::vector<std::string>& Calls() const { return *calls_; }
    void ClearCalls() { calls_->clear(); }

    // Buffers ever made (released ones included).
    size_t BufferCount() const { return buffers_.size(); }
    BufferRecord& Buffer(size_t index) { return *buffers_.at(index); }
    // The newest buffer; throws std::out_of_range when there is none.
    BufferRecord& LastBuffer() { return *buffers_.at(buffers_.size() - 1); }
    size_t LiveBufferCount() const;

    // Plays the buffer to its end: no longer playing, position back to 0. A
    // looping buffer is stopped too (as a test of "it ended").
    void FinishPlayback(size_t index);

    // CreateBuffer fails (null) while set, like a device out of buffers.
    void SetFailCreate(bool fail) { failCreate_ = fail; }
    // At most this many live buffers (0: no limit).
    void SetBufferLimit(size_t limit) { limit_ = limit; }

private:
    std::vector<std::shared_ptr<BufferRecord>> buffers_;
    // Shared with the buffers, which may outlive the device.
    std::shared_ptr<std::vector<std::string>> calls_ = std::make_shared<std::vector<std::string>>();
    bool muted_ = false;
    bool failCreate_ = false;
    size_t limit_ = 0;
};
