/*
 * Stands in for a sound device by keeping a record for each buffer and one list of call lines,
 * without playing anything. CreateBuffer checks the request, stores the sample bytes in a new
 * record and returns a buffer that works on that record. Device and buffers share ownership of the
 * records and the list, so tests can inspect a buffer after its release, and a buffer can outlive
 * the device.
 */
#include "tests/support/FakeAudioDevice.h"

#include <utility>

namespace {

using Calls = std::vector<std::string>;

class FakeAudioBuffer : public AudioBuffer {
public:
    FakeAudioBuffer(std::shared_ptr<FakeAudioDevice::BufferRecord> record, std::shared_ptr<Calls> calls)
        : record_(std::move(record)), calls_(std::move(calls))
    {
    }
    // Marks the record instead of removing it; LiveBufferCount relies on this flag.
    ~FakeAudioBuffer() override
    {
        record_->released = true;
        record_->playing = false;
        Log("release");
    }

    // Leaves the position alone: after a stop at byte 1024, playing goes on from 1024.
    bool Play(bool looping) override
    {
        Log("play", looping ? " loop" : "");
        record_->playCalls++;
        record_->looping = looping;
        record_->playing = true;
        return true;
    }
    bool Stop() override
    {
        Log("stop");
        record_->stopCalls++;
        record_->playing = false;
        return true;
    }
    bool IsPlaying() const override { return record_->playing; }
    bool SetVolume(long hundredthsDb) override
    {
        Log("volume", " " + std::to_string(hundredthsDb));
        record_->volumeCalls++;
        // The range is -10000 to 0 in hundredths of a decibel. A value outside it is still logged
        // and counted, but the old volume stays.
        if (hundredthsDb < -10000 || hundredthsDb > 0) return false;
        record_->volume = hundredthsDb;
        return true;
    }
    long GetVolume() const override { return record_->volume; }
    bool SetCurrentPosition(uint32_t byteOffset) override
    {
        Log("position", " " + std::to_string(byteOffset));
        if (byteOffset >= record_->bytes.size()) return false;
        // Rounds down to the start of a block: with 4-byte blocks, offset 1023 becomes 1020. An
        // offset equal to the size has already been refused.
        record_->position = byteOffset - byteOffset % record_->format.blockAlign;
        return true;
    }
    uint32_t GetCurrentPosition() const override { return record_->position; }
    uint32_t GetSize() const override { return static_cast<uint32_t>(record_->bytes.size()); }

private:
    void Log(const char* what, const std::string& rest = "")
    {
        calls_->push_back(std::string(what) + " " + std::to_string(record_->index) + rest);
    }

    std::shared_ptr<FakeAudioDevice::BufferRecord> record_;
    std::shared_ptr<Calls> calls_;
};

std::string Describe(const WaveFormat& format)
{
    return std::to_string(format.channels) + "ch " + std::to_string(format.samplesPerSec) + "Hz " +
           std::to_string(format.bitsPerSample) + "bit";
}

}  // namespace

std::unique_ptr<AudioBuffer> FakeAudioDevice::CreateBuffer(const WaveFormat& format, const uint8_t* pcm,
                                                          size_t bytes)
{
    // Drops an incomplete last block: 10 bytes in 4-byte blocks store 8. An unsupported format
    // gives 0 without dividing by its block size, and 0 is refused below.
    const size_t whole = IsSupportedFormat(format) ? bytes - bytes % format.blockAlign : 0;
    if (!pcm || whole == 0 || whole > 0x7FFFFFFF || failCreate_ || (limit_ != 0 && LiveBufferCount() >= limit_)) {
        calls_->push_back("refuse " + Describe(format));
        return nullptr;
    }
    auto record = std::make_shared<BufferRecord>();
    // Records are never removed, so this number is also the buffer's place in buffers_ and stays
    // valid after releases.
    record->index = static_cast<int>(buffers_.size());
    record->format = format;
    record->bytes.assign(pcm, pcm + whole);
    buffers_.push_back(record);
    calls_->push_back("create " + std::to_string(record->index) + " " + Describe(format) + " " +
                      std::to_string(whole) + "B");
    return std::make_unique<FakeAudioBuffer>(std::move(record), calls_);
}

void FakeAudioDevice::SetFocusMuted(bool muted)
{
    muted_ = muted;
    calls_->push_back(std::string("mute ") + (muted ? "1" : "0"));
}

bool FakeAudioDevice::IsFocusMuted() const
{
    return muted_;
}

size_t FakeAudioDevice::LiveBufferCount() const
{
    size_t live = 0;
    for (const auto& record : buffers_) live += record->released ? 0 : 1;
    return live;
}

void FakeAudioDevice::FinishPlayback(size_t index)
{
    // An index that was never created throws std::out_of_range.
    BufferRecord& record = *buffers_.at(index);
    record.playing = false;
    record.position = 0;
}
