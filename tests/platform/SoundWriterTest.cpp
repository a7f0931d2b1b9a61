/*
 * Checks generated sound data by reading it back. Wave files are walked chunk by chunk with small
 * byte helpers, while Ogg files go through vorbisfile, fed from a byte vector by callbacks that
 * share one read cursor. The last test drives a fake audio device through a buffer's life and then
 * compares its call log as a whole.
 */
#include "tests/support/FakeAudioDevice.h"
#include "tools/demodata/SoundWriter.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Reads a little-endian value; the caller must make sure four bytes exist at the offset. The top
// byte is cast first because it would otherwise promote to a signed int, where 0x80 or more
// shifted by 24 does not fit.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// The chunk tags of a RIFF file in order, with their sizes.
std::vector<std::pair<std::string, uint32_t>> Chunks(const std::vector<uint8_t>& file)
{
    std::vector<std::pair<std::string, uint32_t>> chunks;
    // Skips the RIFF tag, the file size and the form type, four bytes each.
    size_t at = 12;
    while (at + 8 <= file.size()) {
        const uint32_t size = U32(file, at + 4);
        chunks.emplace_back(std::string(file.begin() + at, file.begin() + at + 4), size);
        // The stored size leaves out the pad byte that follows odd data, so a 3-byte chunk
        // advances by 8 + 3 + 1 = 12.
        at += 8 + size + (size & 1);
    }
    return chunks;
}

TEST(SoundWriter, WaveLayouts)
{
    const auto pcm = SoundWriter::Tone(440, 0.01, 22050, 2);  // 221 frames
    ASSERT_EQ(pcm.Frames(), 221u);

    const auto plain = SoundWriter::EncodeWave(pcm);
    EXPECT_EQ(std::memcmp(plain.data(), "RIFF", 4), 0);
    EXPECT_EQ(U32(plain, 4), plain.size() - 8);
    // 221 frames * 2 channels * 2 bytes = 884; the 8-bit case below halves that to 442.
    EXPECT_EQ(Chunks(plain), (std::vector<std::pair<std::string, uint32_t>>{{"fmt ", 16}, {"data", 884}}));

    SoundWriter::WaveOptions all;
    all.bits = 8;
    all.listChunk = all.oddChunk = all.factChunk = true;
    all.formatTag = 2;
    all.fmtSize = 50;
    const auto busy = SoundWriter::EncodeWave(pcm, all);
    EXPECT_EQ(U32(busy, 4), busy.size() - 8);
    EXPECT_EQ(Chunks(busy), (std::vector<std::pair<std::string, uint32_t>>{
                                {"LIST", 18}, {"fmt ", 50}, {"fact", 4}, {"junk", 3}, {"data", 442}}));
    // The extended record: tag, then cbSize after the 16 PCM bytes.
    const size_t fmt = 12 + 8 + 18 + 8;
    EXPECT_EQ(busy[fmt] | busy[fmt + 1] << 8, 2);        // format tag
    // 50 bytes less the 16 PCM bytes and the 2 of cbSize itself leaves 32.
    EXPECT_EQ(busy[fmt + 16] | busy[fmt + 17] << 8, 32);  // cbSize

    SoundWriter::WaveOptions broken;
    broken.fmtSize = 14;
    broken.truncateTo = 40;
    const auto cut = SoundWriter::EncodeWave(pcm, broken);
    EXPECT_EQ(cut.size(), 40u);
    // With no LIST chunk in front, the fmt size sits at 12 + 4 = 16.
    EXPECT_EQ(U32(cut, 16), 14u);
}

// Read cursor over borrowed bytes, which must outlive the decoder. The position never passes the
// end, so the subtraction in ReadMemory cannot wrap.
struct Memory {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

size_t ReadMemory(void* out, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<Memory*>(source);
    const size_t n = std::min(size * count, memory->bytes->size() - memory->at);
    std::memcpy(out, memory->bytes->data() + memory->at, n);
    memory->at += n;
    return n;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence)
{
    auto* memory = static_cast<Memory*>(source);
    const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(memory->at)
                                                                       : static_cast<int64_t>(memory->bytes->size());
    // Clamping keeps the cursor within the data, so a seek past the end lands on the end and still
    // reports success.
    memory->at = static_cast<size_t>(std::clamp<int64_t>(base + offset, 0, memory->bytes->size()));
    return 0;
}

long TellMemory(void* source)
{
    return static_cast<long>(static_cast<Memory*>(source)->at);
}

TEST(SoundWriter, OggDecodesToTheSamplesGiven)
{
    struct Case {
        int channels, rate;
    };
    for (const Case c : {Case{2, 44100}, Case{1, 22050}, Case{1, 44100}, Case{2, 22050}}) {
        SCOPED_TRACE(::testing::Message() << c.channels << "ch " << c.rate);
        const auto bytes = SoundWriter::EncodeOgg(SoundWriter::Tone(440, 1.0, c.rate, c.channels));
        ASSERT_FALSE(bytes.empty());
        Memory memory{&bytes};
        OggVorbis_File file;
        // The close callback is null because the test owns the bytes. Seeking is needed for
        // ov_pcm_total to know the length.
        const ov_callbacks callbacks{&ReadMemory, &SeekMemory, nullptr, &TellMemory};
        ASSERT_EQ(ov_open_callbacks(&memory, &file, nullptr, 0, callbacks), 0);
        const vorbis_info* info = ov_info(&file, -1);
        EXPECT_EQ(info->channels, c.channels);
        EXPECT_EQ(info->rate, c.rate);
        // The tone lasts one second, so the total per channel equals the rate.
        EXPECT_EQ(ov_pcm_total(&file, -1), c.rate);
        // The tone survives: its loudness is that of a half-scale sine.
        char chunk[4096];
        int section = 0;
        double sum = 0;
        size_t samples = 0;
        // Asks for little-endian, 2-byte, signed samples. Both the end (0) and an error (negative)
        // stop the loop; the sample count below exposes an early stop.
        for (long got; (got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &section)) > 0;) {
            for (long i = 0; i + 1 < got; i += 2) {
                int16_t value;
                std::memcpy(&value, chunk + i, 2);
                sum += (value / 32768.0) * (value / 32768.0);
                ++samples;
            }
        }
        EXPECT_EQ(samples, static_cast<size_t>(c.rate * c.channels));
        // A sine's RMS is its peak over the root of two, here about 0.354; the tolerance allows
        // for lossy coding.
        EXPECT_NEAR(std::sqrt(sum / samples), 0.5 / std::sqrt(2.0), 0.02);
        ov_clear(&file);
    }
}

TEST(FakeAudioDevice, RecordsAndFollowsTheBufferRules)
{
    FakeAudioDevice device;
    WaveFormat format;
    format.channels = 2;
    format.samplesPerSec = 44100;
    format.bitsPerSample = 16;
    format.blockAlign = 4;
    const std::vector<uint8_t> bytes(4002, 7);
    auto buffer = device.CreateBuffer(format, bytes.data(), bytes.size());
    ASSERT_NE(buffer, nullptr);
    // Only whole 4-byte frames are kept, so 4002 becomes 4000.
    EXPECT_EQ(device.LastBuffer().bytes.size(), 4000u);

    buffer->Play(false);
    // The position also snaps down to a frame, 1001 to 1000, though the log keeps the value as
    // passed.
    buffer->SetCurrentPosition(1001);
    buffer->Play(true);
    EXPECT_EQ(buffer->GetCurrentPosition(), 1000u);  // no restart
    buffer->Stop();
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_EQ(buffer->GetCurrentPosition(), 1000u);
    // A positive volume is refused but still logged.
    EXPECT_FALSE(buffer->SetVolume(1));
    buffer->SetVolume(-600);
    // Reaching the end rewinds to 0, unlike Stop, which kept the position.
    device.FinishPlayback(0);
    EXPECT_EQ(buffer->GetCurrentPosition(), 0u);

    format.bitsPerSample = 24;
    EXPECT_EQ(device.CreateBuffer(format, bytes.data(), bytes.size()), nullptr);
    buffer.reset();
    // The device's record outlives the buffer object, so state can be checked after release.
    EXPECT_TRUE(device.Buffer(0).released);
    EXPECT_EQ(device.Buffer(0).volume, -600);
    EXPECT_EQ(device.Calls(), (std::vector<std::string>{"create 0 2ch 44100Hz 16bit 4000B", "play 0",
                                                        "position 0 1001", "play 0 loop", "stop 0", "volume 0 1",
                                                        "volume 0 -600", "refuse 2ch 44100Hz 24bit", "release 0"}));
}

}  // namespace
