/*
 * Checks the sound device and its buffers, from format and volume rules up to the samples that
 * come out. The two static rules are tested on plain tables, without opening a device. The fixture
 * tests open a new OpenAL device each, make tones on it and judge play, stop, seek, loop and focus
 * mute by the state and byte position that the buffer reports. Since those reports say nothing
 * about what is heard, the capture tests run themselves again in a child process and measure the
 * loudness of the wave file it wrote. Much of this runs in real time, so tone lengths, sleeps and
 * thresholds depend on one another.
 */
#include "platform/AudioDevice.h"
#include "platform/OpenALAudioBuffer.h"
#include "platform/OpenALAudioDevice.h"
#include "tools/demodata/SoundWriter.h"
#include "tests/support/WaveCapture.h"

#include "tests/support/PcmFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Copies the samples as they lie in memory, two bytes each, so the result has the byte order of
// the host.
std::vector<uint8_t> Bytes(const SoundWriter::Pcm& pcm)
{
    std::vector<uint8_t> bytes(pcm.samples.size() * 2);
    std::memcpy(bytes.data(), pcm.samples.data(), bytes.size());
    return bytes;
}

// The buffer takes seconds * 44100 * channels * 2 bytes: 2.0 s of mono is 176400 bytes, played at
// 88200 bytes per second. The byte positions in the tests below rest on this rate. The result can
// be null, so callers assert on it before use.
std::unique_ptr<AudioBuffer> MakeTone(AudioDevice& device, double seconds, int channels = 1)
{
    const auto bytes = Bytes(SoundWriter::Tone(440.0, seconds, 44100, channels, 0.5));
    return device.CreateBuffer(Pcm16(channels, 44100), bytes.data(), bytes.size());
}

// Polls up to 600 times with 5 ms sleeps, so it gives up after 3 s or a little more. A buffer that
// never stops then fails its test instead of hanging it. The limit has to stay above the longest
// tone that is waited for.
bool WaitUntilStopped(const AudioBuffer& buffer)
{
    for (int i = 0; i < 600; ++i) {
        if (!buffer.IsPlaying()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return false;
}

TEST(AudioDeviceFormat, AcceptsOnly8And16BitMonoAndStereoPcm)
{
    struct Case {
        uint16_t tag, channels, bits, blockAlign;
        uint32_t rate;
        bool supported;
    };
    // The supported rows hold tag 1 with blockAlign equal to channels * bits / 8 and a rate from 1
    // to 200000, both ends included. Most refused rows break one rule only: {1, 2, 16, 2} fails
    // because 2 * 16 / 8 is 4, not 2.
    const Case cases[] = {
        {1, 1, 8, 1, 22050, true},    {1, 2, 8, 2, 22050, true},    {1, 1, 16, 2, 44100, true},
        {1, 2, 16, 4, 44100, true},   {1, 2, 16, 4, 1, true},       {1, 2, 16, 4, 200000, true},
        {2, 1, 16, 2, 44100, false},  {3, 1, 32, 4, 44100, false},  {0xFFFE, 2, 16, 4, 44100, false},
        {1, 0, 16, 0, 44100, false},  {1, 3, 16, 6, 44100, false},  {1, 6, 16, 12, 44100, false},
        {1, 1, 24, 3, 44100, false},  {1, 1, 32, 4, 44100, false},  {1, 1, 4, 1, 44100, false},
        {1, 2, 16, 2, 44100, false},  {1, 1, 16, 4, 44100, false},  {1, 2, 16, 4, 0, false},
        {1, 2, 16, 4, 200001, false},
    };
    for (const Case& c : cases) {
        WaveFormat format;
        format.formatTag = c.tag;
        format.channels = c.channels;
        format.bitsPerSample = c.bits;
        format.blockAlign = c.blockAlign;
        format.samplesPerSec = c.rate;
        SCOPED_TRACE(::testing::Message() << c.tag << " " << c.channels << "ch " << c.bits << "bit align "
                                          << c.blockAlign << " " << c.rate << "Hz");
        EXPECT_EQ(AudioDevice::IsSupportedFormat(format), c.supported);
    }
}

TEST(AudioDeviceVolume, HundredthsOfADecibelToGain)
{
    struct Case {
        long volume;
        float gain;
    };
    // Gain is 10^(volume / 2000), so -600 gives 10^-0.3 = 0.501187. The lowest volume leaves the
    // curve: the formula would give 1e-5 at -10000, but full silence is expected there.
    const Case cases[] = {{0, 1.0f},        {-600, 0.501187f}, {-1801, 0.125743f}, {-2000, 0.1f},
                          {-6000, 0.001f},  {-9999, 1.00115e-5f}, {-10000, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        // The tolerance is relative, because a fixed one would accept almost anything for gains
        // near 1e-5. For the expected gain of 0 it becomes 0, which demands an exact match.
        EXPECT_NEAR(OpenALAudioBuffer::GainFromVolume(c.volume), c.gain, c.gain * 1e-4f);
    }
    EXPECT_EQ(OpenALAudioBuffer::GainFromVolume(-10000), 0.0f);
}

// The real device over OpenAL Soft (the null driver under ctest). Skipped
// when this machine has no output at all.
class OpenALDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The last argument 0 keeps a value already in the environment. The call comes before Open
        // so that the driver choice is in place when OpenAL starts up.
        setenv("ALSOFT_DRIVERS", "null", 0);  // headless unless told otherwise
        device_ = OpenALAudioDevice::Open();
        // A skip in SetUp keeps the test body from running, so the tests can use device_ without a
        // null check.
        if (!device_) GTEST_SKIP() << "no OpenAL output device";
    }
    // Each test gets its own device, as the fixture is built anew for every test. Buffers that are
    // locals of a test body go away before it, unless the test resets the device itself.
    std::unique_ptr<AudioDevice> device_;
};

TEST_F(OpenALDeviceTest, BuffersStartStoppedAtFullVolume)
{
    auto buffer = MakeTone(*device_, 0.5, 2);
    ASSERT_NE(buffer, nullptr);
    EXPECT_FALSE(buffer->IsPlaying());
    EXPECT_EQ(buffer->GetCurrentPosition(), 0u);
    EXPECT_EQ(buffer->GetVolume(), 0);
    // 0.5 s is 22050 blocks, each of 2 channels * 2 bytes.
    EXPECT_EQ(buffer->GetSize(), 22050u * 4);
}

TEST_F(OpenALDeviceTest, RefusesWhatItCannotPlay)
{
    const std::vector<uint8_t> bytes(1000, 0);
    WaveFormat wide = Pcm16(1, 44100);
    wide.bitsPerSample = 24;
    // Kept in step with 24 bits in one channel, so the refusal is not due to a block size that
    // contradicts the width.
    wide.blockAlign = 3;
    WaveFormat adpcm = Pcm16(1, 44100);
    adpcm.formatTag = 2;
    EXPECT_EQ(device_->CreateBuffer(wide, bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(device_->CreateBuffer(adpcm, bytes.data(), bytes.size()), nullptr);
    EXPECT_EQ(device_->CreateBuffer(Pcm16(1, 44100), bytes.data(), 0), nullptr);
    EXPECT_EQ(device_->CreateBuffer(Pcm16(2, 44100), bytes.data(), 3), nullptr);  // less than one block
    EXPECT_EQ(device_->CreateBuffer(Pcm16(1, 44100), nullptr, 1000), nullptr);

    // A partial last block is dropped.
    auto buffer = device_->CreateBuffer(Pcm16(2, 44100), bytes.data(), 999);
    ASSERT_NE(buffer, nullptr);
    // 999 / 4 gives 249 whole blocks, and 249 * 4 = 996.
    EXPECT_EQ(buffer->GetSize(), 996u);

    WaveFormat eight = Pcm16(2, 22050);
    eight.bitsPerSample = 8;
    eight.blockAlign = 2;
    EXPECT_NE(device_->CreateBuffer(eight, bytes.data(), bytes.size()), nullptr);
}

TEST_F(OpenALDeviceTest, VolumeOutsideTheRangeIsRefused)
{
    auto buffer = MakeTone(*device_, 0.1);
    ASSERT_NE(buffer, nullptr);
    EXPECT_TRUE(buffer->SetVolume(-2727));
    EXPECT_EQ(buffer->GetVolume(), -2727);
    // The range is -10000 to 0 with both ends allowed. A refused value must leave the last
    // accepted one in place, which the next read checks.
    EXPECT_FALSE(buffer->SetVolume(-10001));
    EXPECT_FALSE(buffer->SetVolume(1));
    EXPECT_EQ(buffer->GetVolume(), -2727);
    EXPECT_TRUE(buffer->SetVolume(-10000));
    EXPECT_EQ(buffer->GetVolume(), -10000);
}

TEST_F(OpenALDeviceTest, PlayOnAPlayingBufferGoesOn)
{
    auto buffer = MakeTone(*device_, 2.0);
    ASSERT_NE(buffer, nullptr);
    ASSERT_TRUE(buffer->Play(false));
    std::this_thread::sleep_for(250ms);
    const uint32_t before = buffer->GetCurrentPosition();
    // Only 100 ms of progress is asked for after a 250 ms sleep, which leaves room for a slow
    // start and for positions that advance in steps.
    EXPECT_GT(before, 44100u * 2 / 10);  // more than 100 ms in
    EXPECT_TRUE(buffer->Play(false));
    EXPECT_TRUE(buffer->IsPlaying());
    // A restart would drop the position to near 0, well below the earlier reading.
    EXPECT_GE(buffer->GetCurrentPosition(), before);
}

TEST_F(OpenALDeviceTest, StopKeepsThePositionAndPlayResumes)
{
    auto buffer = MakeTone(*device_, 2.0);
    ASSERT_NE(buffer, nullptr);
    buffer->Play(false);
    std::this_thread::sleep_for(250ms);
    ASSERT_TRUE(buffer->Stop());
    EXPECT_FALSE(buffer->IsPlaying());
    const uint32_t stoppedAt = buffer->GetCurrentPosition();
    EXPECT_GT(stoppedAt, 44100u * 2 / 10);
    // Long enough for a source that was still running to move on by about 8820 bytes.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(buffer->GetCurrentPosition(), stoppedAt);
    EXPECT_TRUE(buffer->Stop());  // stopping a stopped buffer changes nothing
    EXPECT_EQ(buffer->GetCurrentPosition(), stoppedAt);

    buffer->Play(false);
    EXPECT_TRUE(buffer->IsPlaying());
    EXPECT_GE(buffer->GetCurrentPosition(), stoppedAt);
}

TEST_F(OpenALDeviceTest, ABufferThatEndedStartsFromTheBeginning)
{
    auto buffer = MakeTone(*device_, 2.0);
    ASSERT_NE(buffer, nullptr);
    const uint32_t size = buffer->GetSize();
    buffer->Play(false);
    // Seeking while the buffer plays must take effect at once; it also saves the test from sitting
    // through the whole 2 s tone.
    ASSERT_TRUE(buffer->SetCurrentPosition(size - 4410));  // 50 ms before the end
    ASSERT_TRUE(WaitUntilStopped(*buffer));
    EXPECT_EQ(buffer->GetCurrentPosition(), 0u);

    buffer->Play(false);
    EXPECT_TRUE(buffer->IsPlaying());
    // Half the size is 1 s of sound, a wide margin for the time between Play and this read.
    EXPECT_LT(buffer->GetCurrentPosition(), size / 2);
}

TEST_F(OpenALDeviceTest, APositionSetWhileStoppedIsWherePlayStarts)
{
    auto buffer = MakeTone(*device_, 2.0);
    ASSERT_NE(buffer, nullptr);
    const uint32_t size = buffer->GetSize();
    // Valid positions end at size - 1, so the size itself is refused.
    EXPECT_FALSE(buffer->SetCurrentPosition(size));
    EXPECT_TRUE(buffer->SetCurrentPosition(100001));
    // Blocks are 2 bytes in 16-bit mono, so 100001 rounds down to 100000.
    EXPECT_EQ(buffer->GetCurrentPosition(), 100000u);  // the start of its block
    buffer->Play(false);
    EXPECT_GE(buffer->GetCurrentPosition(), 100000u);

    buffer->Stop();
    EXPECT_TRUE(buffer->SetCurrentPosition(0));
    EXPECT_EQ(buffer->GetCurrentPosition(), 0u);
    buffer->Play(false);
    EXPECT_LT(buffer->GetCurrentPosition(), 100000u);
}

TEST_F(OpenALDeviceTest, LoopingGoesOnPastTheEnd)
{
    auto buffer = MakeTone(*device_, 0.05);
    ASSERT_NE(buffer, nullptr);
    buffer->Play(true);
    // Four times the length of the tone, so a buffer that did not loop would have ended by now.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(buffer->IsPlaying());
    // Taking over a play-once call lets it end.
    buffer->Play(false);
    // Had the loop setting survived the second Play, this wait would run out and return false.
    EXPECT_TRUE(WaitUntilStopped(*buffer));
}

TEST_F(OpenALDeviceTest, FocusMuteKeepsBuffersPlaying)
{
    auto buffer = MakeTone(*device_, 1.0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_FALSE(device_->IsFocusMuted());
    // Set before Play, so the buffer starts while muted. The 50 ms wait below is far shorter than
    // the 1 s tone, which therefore cannot have ended by itself.
    device_->SetFocusMuted(true);
    EXPECT_TRUE(device_->IsFocusMuted());
    buffer->Play(false);
    std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(buffer->IsPlaying());
    device_->SetFocusMuted(false);
    EXPECT_FALSE(device_->IsFocusMuted());
}

TEST_F(OpenALDeviceTest, HoldsTheWholeSoundTable)
{
    std::vector<std::unique_ptr<AudioBuffer>> buffers;
    for (int i = 0; i < OpenALAudioDevice::kMinSources; ++i) {
        // All buffers stay alive together in the vector, with mono and stereo taking turns.
        buffers.push_back(MakeTone(*device_, 0.02, 1 + i % 2));
        ASSERT_NE(buffers.back(), nullptr) << "buffer " << i;
    }
    // Looping is needed here: a 20 ms tone played once could end before the second loop looks at
    // it. Checking in a separate loop shows that all of them play at the same time.
    for (auto& buffer : buffers) EXPECT_TRUE(buffer->Play(true));
    for (auto& buffer : buffers) EXPECT_TRUE(buffer->IsPlaying());
}

TEST_F(OpenALDeviceTest, BuffersMayOutliveTheDevice)
{
    auto buffer = MakeTone(*device_, 0.5);
    ASSERT_NE(buffer, nullptr);
    buffer->Play(true);
    // The device goes first on purpose. The buffer loops, so it cannot have stopped merely by
    // reaching its end, and its own release afterwards must work without the device object.
    device_.reset();
    EXPECT_TRUE(buffer->IsPlaying());
    buffer.reset();
}

TEST_F(OpenALDeviceTest, TwoDevicesKeepTheirOwnBuffers)
{
    auto second = OpenALAudioDevice::Open();
    ASSERT_NE(second, nullptr);
    auto first = MakeTone(*device_, 2.0);
    auto other = MakeTone(*second, 2.0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(other, nullptr);
    first->Play(false);
    EXPECT_FALSE(other->IsPlaying());
    EXPECT_TRUE(first->IsPlaying());
    second->SetFocusMuted(true);
    EXPECT_FALSE(device_->IsFocusMuted());
}

// What the wave driver captures is checked in a child process of its own:
// the test runs itself again with the driver set and checks the child's
// result.
bool RanInCaptureChild()
{
    // In the child this returns false and the caller goes on with the real test body. In the
    // parent it returns true once the child has finished, and the caller must return at once.
    // Without this check each child would start another.
    if (WaveCapture::InChild()) return false;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    WaveCapture capture;
    EXPECT_TRUE(capture.RunChild(std::string(info->test_suite_name()) + "." + info->name())) << capture.Problem();
    return true;
}

// The captured samples of the left channel, as floats.
std::vector<float> ReadCapture(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> left;
    // A missing, short or foreign file gives an empty result, which the callers notice as a wrong
    // number of loud runs. The 12 bytes are the RIFF header, and the chunks start right after it.
    if (file.size() < 12 || std::memcmp(file.data(), "RIFF", 4) != 0) return left;
    // WAV fields are little-endian, so they are put together byte by byte whatever the host order.
    const auto u16 = [&](size_t at) { return static_cast<uint32_t>(file[at] | file[at + 1] << 8); };
    const auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    uint32_t channels = 0, bits = 0;
    size_t at = 12;
    while (at + 8 <= file.size()) {
        const uint32_t size = u32(at + 4);
        const size_t body = at + 8;
        // The channel count and sample width found here are needed to read the data chunk, so this
        // chunk has to come first.
        if (std::memcmp(&file[at], "fmt ", 4) == 0 && body + 16 <= file.size()) {
            channels = u16(body + 2);
            bits = u16(body + 14);
        } else if (std::memcmp(&file[at], "data", 4) == 0) {
            // A size of 0, or one that reaches past the end of the file, is taken to mean all the
            // remaining bytes, so samples can be read even if the header size was not filled in.
            const size_t end = size == 0 || body + size > file.size() ? file.size() : body + size;
            const size_t frame = channels * bits / 8;
            // Still 0 if no format chunk was seen. The loop below would then never advance.
            if (frame == 0) return left;
            for (size_t p = body; p + frame <= end; p += frame) {
                // p is at the start of a frame, so this reads its first channel only. Samples of
                // 16 bits are scaled to -1.0 up to just under 1.0, 32-bit ones are taken as
                // floats, and other widths add nothing.
                if (bits == 16) left.push_back(static_cast<int16_t>(u16(p)) / 32768.0f);
                else if (bits == 32) {
                    float value;
                    std::memcpy(&value, &file[p], 4);
                    left.push_back(value);
                }
            }
            return left;
        }
        // Chunks are padded to an even length: a body of 5 bytes is followed by one pad byte, so
        // the next header is 6 bytes on.
        at = body + size + (size & 1);
    }
    return left;
}

// Root mean square of each 10 ms window.
std::vector<float> WindowLevels(const std::vector<float>& samples)
{
    // 441 samples are 10 ms at 44100 Hz; the rate in the capture is not looked at. An incomplete
    // last window is dropped, so 1000 samples give 2 levels.
    const size_t window = 441;
    std::vector<float> levels;
    for (size_t i = 0; i + window <= samples.size(); i += window) {
        double sum = 0;
        for (size_t j = i; j < i + window; ++j) sum += samples[j] * samples[j];
        levels.push_back(static_cast<float>(std::sqrt(sum / window)));
    }
    return levels;
}

// Root mean square of every loud run of windows, measured over the middle
// half of the run (away from the gain ramps).
std::vector<float> LoudRuns(const std::vector<float>& samples)
{
    const std::vector<float> levels = WindowLevels(samples);
    std::vector<float> runs;
    size_t i = 0;
    while (i < levels.size()) {
        if (levels[i] < 0.01f) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < levels.size() && levels[end] >= 0.01f) ++end;
        const size_t length = end - i;
        double sum = 0;
        size_t count = 0;
        // A run of 25 windows drops 25 / 4 = 6 at each end and measures the 13 between. Runs under
        // 4 windows drop none. The levels are squared before averaging, so the result is the true
        // root mean square over those windows.
        for (size_t k = i + length / 4; k < end - length / 4; ++k, ++count) sum += levels[k] * levels[k];
        if (count > 0) runs.push_back(static_cast<float>(std::sqrt(sum / count)));
        i = end;
    }
    return runs;
}

TEST(OpenALCapture, HeardLevelFollowsTheVolumeAndTheFocus)
{
    if (RanInCaptureChild()) return;
    const std::string wave = WaveCapture::ChildFile();
    {
        // The inner scope ends the tone and then the device before the wave file is read.
        auto device = OpenALAudioDevice::Open();
        ASSERT_NE(device, nullptr);
        auto tone = MakeTone(*device, 0.25, 2);
        ASSERT_NE(tone, nullptr);

        tone->Play(false);
        ASSERT_TRUE(WaitUntilStopped(*tone));
        // Leaves about six quiet windows between plays. Without such a gap, LoudRuns would join
        // neighbouring tones into one run.
        std::this_thread::sleep_for(60ms);

        device->SetFocusMuted(true);  // heard as nothing, though it plays
        tone->Play(false);
        EXPECT_TRUE(tone->IsPlaying());
        ASSERT_TRUE(WaitUntilStopped(*tone));
        // Lifted only after the tone has stopped, or its tail would be heard and add a loud run.
        device->SetFocusMuted(false);
        std::this_thread::sleep_for(60ms);

        ASSERT_TRUE(tone->SetVolume(-600));
        tone->Play(false);
        ASSERT_TRUE(WaitUntilStopped(*tone));
        std::this_thread::sleep_for(60ms);

        ASSERT_TRUE(tone->SetVolume(-10000));
        tone->Play(false);
        ASSERT_TRUE(WaitUntilStopped(*tone));
        std::this_thread::sleep_for(60ms);
    }
    const auto runs = LoudRuns(ReadCapture(wave));
    // Four plays, but only the first and the one at -600 may be heard; the muted one and the one
    // at -10000 must leave no run.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_GT(runs[0], 0.1f);
    // Dividing by the first run cancels the tone's own level. The ratio may be off by 5 percent of
    // 0.501187, so about 0.476 to 0.526 passes.
    EXPECT_NEAR(runs[1] / runs[0], OpenALAudioBuffer::GainFromVolume(-600), 0.05f * 0.501187f);
}

TEST(OpenALCapture, StopAndPlayResumeTheSound)
{
    if (RanInCaptureChild()) return;
    const std::string wave = WaveCapture::ChildFile();
    {
        auto device = OpenALAudioDevice::Open();
        ASSERT_NE(device, nullptr);
        // A tone of 0.4 s stopped midway and resumed: 0.4 s of sound in all.
        auto tone = MakeTone(*device, 0.4, 2);
        ASSERT_NE(tone, nullptr);
        tone->Play(false);
        std::this_thread::sleep_for(200ms);
        tone->Stop();
        // The pause has to be silent in the capture; it is what splits the sound into the two runs
        // expected at the end.
        std::this_thread::sleep_for(150ms);
        tone->Play(false);
        tone->Play(false);  // no restart
        ASSERT_TRUE(WaitUntilStopped(*tone));
        std::this_thread::sleep_for(60ms);
    }
    const auto samples = ReadCapture(wave);
    const auto levels = WindowLevels(samples);
    const auto loud = std::count_if(levels.begin(), levels.end(), [](float level) { return level >= 0.01f; });
    // 40 windows of 10 ms; a restart would give about 60.
    EXPECT_NEAR(static_cast<double>(loud), 40.0, 4.0);
    EXPECT_EQ(LoudRuns(samples).size(), 2u);
}

}  // namespace
