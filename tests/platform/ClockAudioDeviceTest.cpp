/*
 * Checks an audio device whose buffers move only as far as the clock says. The fixture puts a
 * manual clock behind Clock, so a test advances time by hand and then asks a buffer for its
 * position in bytes. The expected numbers follow from the format: bytes a millisecond times the
 * milliseconds played, taken round the buffer's length when it loops.
 */
#include "platform/Clock.h"
#include "platform/ClockAudioDevice.h"

#include "tests/support/PcmFormat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ClockAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::SetSource(&clock_); }
    // Clock holds a plain pointer to clock_, so it is withdrawn here, before the fixture's members
    // are destroyed.
    void TearDown() override { Clock::SetSource(nullptr); }

    // A stereo 16-bit sound at 1000 Hz: 4 bytes a millisecond.
    std::unique_ptr<AudioBuffer> Sound(uint32_t ms)
    {
        std::vector<uint8_t> pcm(ms * 4);
        return device_.CreateBuffer(Pcm16(2, 1000), pcm.data(), pcm.size());
    }

    ManualClock clock_{0xFFFFFF00u};  // wraps during the longer cases
    ClockAudioDevice device_;
};

TEST_F(ClockAudioDeviceTest, RefusesWhatTheOtherDevicesRefuse)
{
    std::vector<uint8_t> pcm(64);
    WaveFormat odd = Pcm16(2, 1000);
    odd.bitsPerSample = 12;
    EXPECT_EQ(device_.CreateBuffer(odd, pcm.data(), pcm.size()), nullptr);
    EXPECT_EQ(device_.CreateBuffer(Pcm16(2, 1000), pcm.data(), 3), nullptr);  // no whole block
    EXPECT_EQ(device_.CreateBuffer(Pcm16(2, 1000), nullptr, 64), nullptr);
    auto trimmed = device_.CreateBuffer(Pcm16(2, 1000), pcm.data(), 63);
    ASSERT_NE(trimmed, nullptr);
    // 63 bytes hold 15 whole blocks of 4, and the 3 bytes left over are dropped.
    EXPECT_EQ(trimmed->GetSize(), 60u);
}

TEST_F(ClockAudioDeviceTest, PlaysByTheClockAndEndsStoppedAtTheStart)
{
    auto sound = Sound(100);
    clock_.Advance(50);
    EXPECT_EQ(sound->GetCurrentPosition(), 0u);  // stopped: the clock does not move it
    ASSERT_TRUE(sound->Play(false));
    clock_.Advance(30);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->GetCurrentPosition(), 120u);
    // 30 + 69 = 99 ms, or 396 of the 400 bytes: the last moment at which the sound still plays.
    clock_.Advance(69);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->GetCurrentPosition(), 396u);
    clock_.Advance(1);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->GetCurrentPosition(), 0u);
    ASSERT_TRUE(sound->Play(false));  // from the beginning again
    clock_.Advance(10);
    EXPECT_EQ(sound->GetCurrentPosition(), 40u);
}

TEST_F(ClockAudioDeviceTest, FollowsTheStaticBufferRules)
{
    auto sound = Sound(100);
    sound->Play(false);
    clock_.Advance(20);
    sound->Play(true);  // no restart, only the looping choice
    EXPECT_EQ(sound->GetCurrentPosition(), 80u);
    sound->Stop();
    clock_.Advance(500);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->GetCurrentPosition(), 80u);  // Stop keeps the place
    sound->Play(true);
    // From byte 80 on, 250 ms add 1000 bytes; 1080 less two rounds of 400 leaves 280.
    clock_.Advance(250);  // loops round twice and on
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->GetCurrentPosition(), 280u);

    // The sound has 400 bytes, so 400 is already one past the last valid position.
    EXPECT_FALSE(sound->SetCurrentPosition(400));
    ASSERT_TRUE(sound->SetCurrentPosition(203));
    EXPECT_EQ(sound->GetCurrentPosition(), 200u);  // a block's start
    EXPECT_FALSE(sound->SetVolume(1));
    EXPECT_FALSE(sound->SetVolume(-10001));
    EXPECT_TRUE(sound->SetVolume(-600));
    EXPECT_EQ(sound->GetVolume(), -600);
}

TEST_F(ClockAudioDeviceTest, KeepsFractionsOfAByteAcrossShortSteps)
{
    // 11025 Hz mono 8-bit: 11.025 bytes a millisecond.
    WaveFormat format = Pcm16(1, 11025);
    format.bitsPerSample = 8;
    format.blockAlign = 1;
    std::vector<uint8_t> pcm(11025);
    auto sound = device_.CreateBuffer(format, pcm.data(), pcm.size());
    ASSERT_NE(sound, nullptr);
    sound->Play(false);
    // Forty steps of 11.025 bytes make 441. Dropping the fraction at each step would give only
    // 440.
    for (int i = 0; i < 40; ++i) {
        clock_.Advance(1);
        sound->IsPlaying();
    }
    EXPECT_EQ(sound->GetCurrentPosition(), 441u);
    // At 999 ms the position is 11013.975 of 11025 bytes; the next millisecond reaches the end.
    clock_.Advance(959);
    EXPECT_TRUE(sound->IsPlaying());
    clock_.Advance(1);
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(ClockAudioDeviceTest, AFocusMuteKeepsEveryBufferGoing)
{
    auto sound = Sound(100);
    sound->Play(false);
    device_.SetFocusMuted(true);
    EXPECT_TRUE(device_.IsFocusMuted());
    clock_.Advance(50);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->GetCurrentPosition(), 200u);
}

}  // namespace
