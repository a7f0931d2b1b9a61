/*
 * Most of these tests drive SoundManager over a fake device and compare two views of each sound:
 * the percent the manager reports and the level, in hundredths of a decibel, that its buffer was
 * given. Fades move only when Update is called, so the fade tests count updates instead of
 * waiting. Ids, the limit on loaded sounds and a manager without a device are covered as well. The
 * last test plays a real tone through OpenAL in a child process, while the parent waits and then
 * measures the captured file with the two helpers above it.
 */
#include "engine/Sound.h"
#include "engine/SoundManager.h"
#include "engine/WaveFile.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/SoundWriter.h"
#include "tests/support/WaveCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A manager over a recording device, with a short tone ready on disk.
class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto device = std::make_unique<FakeAudioDevice>();
        device_ = device.get();
        manager_ = std::make_unique<SoundManager>(std::move(device));
        tone_ = dir_ / "tone.wav";
        // A fatal failure here makes gtest skip the test body, so no test runs without its tone.
        ASSERT_TRUE(SoundWriter::WriteFile(tone_, SoundWriter::EncodeWave(SoundWriter::Tone(440, 0.05, 22050, 1))));
    }

    // Loads the tone; the buffer it made is the device's newest.
    int LoadTone(int channel)
    {
        // A failed load is recorded, but the id is still returned, so the test goes on with 0.
        const int id = manager_->Load(tone_.c_str(), channel);
        EXPECT_GT(id, 0);
        return id;
    }
    // Follows the newest buffer, so it stands for a given sound only until the next load. Tests
    // with several sounds ask the device for a buffer by its index instead.
    long BufferVolume() { return device_->LastBuffer().volume; }

    ScratchFolder dir_;
    FakeAudioDevice* device_ = nullptr;
    std::unique_ptr<SoundManager> manager_;
    std::string tone_;
};

// Each attempt on a file takes a number, whether or not it works: 2 loads, 3 goes to the missing
// file, 4 loads, 5 goes to the failed buffer and 6 loads. The value 0 means failure and is not an
// id.
TEST_F(SoundManagerTest, IdsStartAtTwoAndFailedLoadsUseOneUp)
{
    EXPECT_EQ(manager_->Load(tone_.c_str(), 3), 2);
    EXPECT_EQ(manager_->Load((dir_ / "missing.wav").c_str(), 3), 0);
    EXPECT_EQ(manager_->Load(tone_.c_str(), 3), 4);
    device_->SetFailCreate(true);
    EXPECT_EQ(manager_->Load(tone_.c_str(), 3), 0);
    device_->SetFailCreate(false);
    EXPECT_EQ(manager_->Load(tone_.c_str(), 3), 6);
    EXPECT_EQ(manager_->Load(nullptr, 3), 0);
}

// Decodes are shared by the file's bytes, never by its name: a file written
// anew under the same name is decoded again.
TEST_F(SoundManagerTest, OneOggLoadedTwiceGivesTheSamePcmAndARewrittenOneItsNewPcm)
{
    const std::string path = dir_ / "effect.ogg";
    ASSERT_TRUE(SoundWriter::WriteFile(path, SoundWriter::EncodeOgg(SoundWriter::Tone(440, 0.1, 22050, 1))));
    ASSERT_GT(manager_->Load(path.c_str(), 3), 0);
    const std::vector<uint8_t> first = device_->LastBuffer().bytes;
    ASSERT_GT(manager_->Load(path.c_str(), 3), 0);
    EXPECT_EQ(device_->LastBuffer().bytes, first);
    EXPECT_EQ(device_->BufferCount(), 2u) << "a buffer of its own for each id";
    // The new tone lasts 0.2 s instead of 0.1 s, so a decode kept under the file's name would show
    // both in the bytes and in their number.
    ASSERT_TRUE(SoundWriter::WriteFile(path, SoundWriter::EncodeOgg(SoundWriter::Tone(880, 0.2, 22050, 1))));
    ASSERT_GT(manager_->Load(path.c_str(), 3), 0);
    EXPECT_NE(device_->LastBuffer().bytes, first);
    EXPECT_GT(device_->LastBuffer().bytes.size(), first.size());
    // Bytes that are no stream stay refused, cached or not.
    ASSERT_TRUE(SoundWriter::WriteFile(path, std::vector<uint8_t>(64, 7)));
    EXPECT_EQ(manager_->Load(path.c_str(), 3), 0);
}

TEST_F(SoundManagerTest, DecoderFollowsTheLastThreeCharactersExactly)
{
    const auto ogg = SoundWriter::EncodeOgg(SoundWriter::Tone(440, 0.1, 22050, 1));
    // An empty encoding would let the case that expects "MUSIC.OGG" to fail pass for the wrong
    // reason.
    ASSERT_FALSE(ogg.empty());
    const auto wave = SoundWriter::EncodeWave(SoundWriter::Tone(440, 0.1, 22050, 1));
    struct Case {
        // The folder's path stands before the name when it is loaded. For "ogg" the last three
        // characters are the name itself, while for "og" they take in the character before it, so
        // that file is read as WAVE.
        const char* name;
        const std::vector<uint8_t>* bytes;
        bool loads;
    } cases[] = {
        {"music.ogg", &ogg, true},
        {"MUSIC.OGG", &ogg, false},     // read as a WAVE file
        {"wave.ogg", &wave, false},     // not a Vorbis stream
        {"wave.OGG", &wave, true},
        {"ogg", &ogg, true},
        {"og", &wave, true},
        {"noextension", &wave, true},
    };
    for (const Case& c : cases) {
        const std::string path = dir_ / c.name;
        ASSERT_TRUE(SoundWriter::WriteFile(path, *c.bytes));
        EXPECT_EQ(manager_->Load(path.c_str(), 3) > 0, c.loads) << c.name;
    }
}

// Each halving takes off about 18 decibels: 0.5 gives -1801 and 0.25 gives -3601. The scale ends
// at -10000, so 0.0213 still has a level of its own at -9996 and 0.0212 is already silent.
TEST_F(SoundManagerTest, VolumeLawInHundredthsOfADecibel)
{
    struct Case {
        float v;
        long volume;
    } cases[] = {
        {1.0f, 0}, {0.5f, -1801}, {0.25f, -3601}, {0.7f * 0.5f, -2727}, {0.6f, -1327},
        {0.1f, -5980}, {0.0213f, -9996}, {0.0212f, -10000}, {0.01f, -10000}, {0.0f, -10000},
        // No usable logarithm: silence rather than an undefined conversion.
        {-0.5f, -10000}, {1e-45f, -10000},
    };
    for (const Case& c : cases) EXPECT_EQ(Sound::BufferVolume(c.v), c.volume) << c.v;
}

TEST_F(SoundManagerTest, LoadSetsTheChannelVolumeTimesMaster)
{
    // Set before the load, because the level under test is the one Load itself gives the new
    // buffer: 70 percent of channel 3 times 0.5 is 0.35.
    ASSERT_EQ(manager_->SetMasterVolume(0.5f), 0);
    const int id = LoadTone(3);
    EXPECT_EQ(BufferVolume(), -2727);  // 0.35
    EXPECT_EQ(manager_->GetVolume(id), 35);

    // A channel outside 1..4 has no percent: silent.
    LoadTone(5);
    EXPECT_EQ(BufferVolume(), -10000);
    // Channel 0 is the other side of the range and is silent in the same way; the sound still
    // loads.
    EXPECT_EQ(manager_->GetVolume(manager_->Load(tone_.c_str(), 0)), 0);
}

TEST_F(SoundManagerTest, SoundVolumeIgnoresItsChannel)
{
    manager_->SetMasterVolume(0.5f);
    const int id = LoadTone(4);
    // The percent given replaces the channel's and is scaled by the master alone: 100 percent
    // times 0.5 is 50. Channel 4's 80 percent would have made it 40.
    EXPECT_EQ(manager_->SetVolume(id, 100), 1);
    EXPECT_EQ(BufferVolume(), -1801);
    EXPECT_EQ(manager_->GetVolume(id), 50);
    manager_->SetMasterVolume(1.0f);
    EXPECT_EQ(manager_->SetVolume(id, 25), 1);
    EXPECT_EQ(BufferVolume(), -3601);
    // Above full the buffer refuses and keeps what it had.
    EXPECT_EQ(manager_->SetVolume(id, 150), 1);
    EXPECT_EQ(BufferVolume(), -3601);
    // GetVolume gives the level the manager keeps, not the buffer's: it says 150 while the buffer
    // is still at the 25 percent set before.
    EXPECT_EQ(manager_->GetVolume(id), 150);
    EXPECT_EQ(manager_->SetVolume(999, 50), 0);
    EXPECT_EQ(manager_->GetVolume(999), 0);
}

TEST_F(SoundManagerTest, ChannelAndMasterChanges)
{
    // The starting percents of the four channels; the tests below count on them, the fades above
    // all on channel 1's 60. A number outside 1 to 4 reads as 0.
    EXPECT_EQ(manager_->GetChannelVolume(1), 60);
    EXPECT_EQ(manager_->GetChannelVolume(2), 70);
    EXPECT_EQ(manager_->GetChannelVolume(3), 70);
    EXPECT_EQ(manager_->GetChannelVolume(4), 80);
    EXPECT_EQ(manager_->GetChannelVolume(0), 0);
    EXPECT_EQ(manager_->GetChannelVolume(5), 0);

    // The order of these loads fixes the device's indexes used below: music is buffer 0, odd is 1
    // and voice is 2.
    const int music = LoadTone(1);
    const int odd = LoadTone(5);
    const int voice = LoadTone(4);

    // Channel 5 is not stored, but its sounds take the level.
    EXPECT_EQ(manager_->SetChannelVolume(5, 50), 0);
    EXPECT_EQ(manager_->GetChannelVolume(5), 0);
    EXPECT_EQ(manager_->GetVolume(odd), 50);
    EXPECT_EQ(manager_->GetVolume(music), 60);

    EXPECT_EQ(manager_->SetChannelVolume(1, 25), 0);
    EXPECT_EQ(manager_->GetChannelVolume(1), 25);
    // Sounds already loaded follow their channel at once: 25 percent at full master is -3601.
    EXPECT_EQ(device_->Buffer(0).volume, -3601);

    // Master is clamped and reaches channels 1..4 only.
    EXPECT_EQ(manager_->SetMasterVolume(2.0f), 0);
    EXPECT_EQ(manager_->GetMasterVolume(), 1.0f);
    EXPECT_EQ(manager_->SetMasterVolume(0.5f), 0);
    // Channel 4's 80 percent times 0.5 is 40. The sound on channel 5 keeps its 50, since the
    // master passes it by.
    EXPECT_EQ(manager_->GetVolume(voice), 40);
    EXPECT_EQ(manager_->GetVolume(odd), 50);
    EXPECT_EQ(manager_->SetMasterVolume(-1.0f), 0);
    EXPECT_EQ(manager_->GetMasterVolume(), 0.0f);
    // A master below 0 is held at 0, which silences the voice.
    EXPECT_EQ(device_->Buffer(2).volume, -10000);
}

TEST_F(SoundManagerTest, PlayStopAndRemove)
{
    const int id = LoadTone(3);
    EXPECT_EQ(manager_->Play(id), 1);
    EXPECT_TRUE(manager_->IsPlaying(id));
    EXPECT_EQ(manager_->Stop(id), 1);
    EXPECT_FALSE(manager_->IsPlaying(id));
    EXPECT_EQ(manager_->PlayLooping(id), 1);
    EXPECT_TRUE(device_->LastBuffer().looping);
    EXPECT_EQ(manager_->Remove(id), 1);
    // The fake can still be asked about a buffer after its release.
    EXPECT_TRUE(device_->LastBuffer().released);
    // Ids start at 2, so 0 and 1 were never given out, id has just been removed and 999 was not
    // reached. Each call must answer with its "unknown" value, which for a removed sound means
    // that nothing of it is still used.
    for (int unknown : {0, 1, id, 999}) {
        EXPECT_EQ(manager_->Play(unknown), 0);
        EXPECT_EQ(manager_->PlayLooping(unknown), 0);
        EXPECT_EQ(manager_->Stop(unknown), 0);
        EXPECT_FALSE(manager_->IsPlaying(unknown));
        EXPECT_EQ(manager_->Remove(unknown), 0);
        EXPECT_EQ(manager_->FadeIn(unknown, 1.0f, false), 0);
        EXPECT_EQ(manager_->FadeOut(unknown, 1.0f), 0);
    }
}

TEST_F(SoundManagerTest, TableOfThreeHundredRefusesTheNextLoad)
{
    std::vector<int> ids;
    // Fills the table: 300 loads without a failure give the ids 2 to 301.
    for (int i = 0; i < SoundManager::kMaxSounds; ++i) ids.push_back(manager_->Load(tone_.c_str(), 3));
    EXPECT_EQ(ids.front(), 2);
    EXPECT_EQ(ids.back(), 301);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 0);
    const size_t buffers = device_->BufferCount();
    EXPECT_EQ(manager_->Load(tone_.c_str(), 3), 0);
    EXPECT_EQ(device_->BufferCount(), buffers);  // refused before decoding
    ASSERT_EQ(manager_->Remove(ids[10]), 1);
    // The refused load used up 302, and removing a sound frees its place but not its number, so
    // the next id is 303.
    EXPECT_EQ(manager_->Load(tone_.c_str(), 3), 303);
    // The neighbour of the removed sound must still be found under its old id.
    EXPECT_EQ(manager_->Play(ids[11]), 1);
}

TEST_F(SoundManagerTest, FadeInRisesToTheMusicChannelAfterSilence)
{
    // On the effects channel, yet the fade aims at channel 1's 60 percent.
    const int id = LoadTone(3);
    // Forgets the calls made by the load, so that index 0 below is the first thing the fade does.
    device_->ClearCalls();
    EXPECT_EQ(manager_->FadeIn(id, 0.5f, true), 1);
    // Silent before it plays.
    ASSERT_GE(device_->Calls().size(), 2u);
    EXPECT_EQ(device_->Calls()[0], "volume 0 -10000");
    EXPECT_EQ(device_->Calls()[1], "play 0 loop");
    // Half a percent an update makes 60 / 0.5 = 120 steps on paper, yet the level must still read
    // below 60 after the 120th.
    for (int update = 1; update <= 120; ++update) {
        ASSERT_EQ(manager_->Update(1.0f), 1);
        ASSERT_LT(manager_->GetVolume(id), 60) << update;
    }
    manager_->Update(1.0f);  // the 121st reaches the cap
    EXPECT_EQ(manager_->GetVolume(id), 60);
    EXPECT_EQ(BufferVolume(), -1327);
    manager_->Update(1.0f);  // the 122nd ends the fade
    EXPECT_EQ(manager_->GetVolume(id), 60);
    EXPECT_TRUE(manager_->IsPlaying(id));

    // Over: a master change applies as usual.
    manager_->SetMasterVolume(0.5f);
    // With the fade over, the sound is back under its own channel: 70 percent times 0.5 is 0.35,
    // or -2727. It no longer keeps to the 60 percent it had faded to.
    EXPECT_EQ(BufferVolume(), -2727);
    // One more update must change nothing, which shows that no fade is left running.
    manager_->Update(1.0f);
    EXPECT_EQ(BufferVolume(), -2727);
}

// The master volume (which the fades through black move) plays no part in
// where a fade-in ends: only the music channel's percent does.
TEST_F(SoundManagerTest, FadeInAimsAtTheMusicPercentWhateverTheMaster)
{
    struct Case {
        float master;
        int musicPercent;
    };
    for (const Case c : {Case{0.5f, 60}, Case{0.25f, 50}, Case{0.0f, 60}}) {
        SCOPED_TRACE(testing::Message() << "master " << c.master << ", music " << c.musicPercent);
        ASSERT_EQ(manager_->SetMasterVolume(c.master), 0);
        // Channel levels stay from one round to the next, so each case sets its own, the last one
        // putting 60 back.
        ASSERT_EQ(manager_->SetChannelVolume(1, c.musicPercent), 0);
        const int id = LoadTone(3);
        ASSERT_EQ(manager_->FadeIn(id, 1.0f, false), 1);
        // At 1 percent an update, 200 updates are far more than 60 percent needs, so the level
        // read afterwards is where the fade ended.
        for (int update = 0; update < 200; ++update) manager_->Update(1.0f);
        EXPECT_EQ(manager_->GetVolume(id), c.musicPercent);
        manager_->Remove(id);
    }
}

TEST_F(SoundManagerTest, FadeInStepsAndEndsOnTheUpdateAfterTheCap)
{
    const int id = LoadTone(1);
    manager_->FadeIn(id, 0.5f, false);
    int updates = 0;
    // The limit of 1000 keeps the test from hanging if the level never reached 60.
    while (manager_->GetVolume(id) < 60 && updates < 1000) {
        manager_->Update(1.0f);
        ++updates;
    }
    EXPECT_EQ(updates, 121);
    // A fade-out now starts from the cap, and a fade-in turns it around
    // without going back to silence.
    EXPECT_EQ(manager_->FadeOut(id, 1.0f), 1);
    manager_->Update(1.0f);
    EXPECT_EQ(manager_->GetVolume(id), 59);
    EXPECT_EQ(manager_->FadeIn(id, 1.0f, false), 1);
    EXPECT_EQ(manager_->GetVolume(id), 59);
    // One step of 1 percent from 59 is enough. Had the fade-in started again from silence, this
    // would read 1 or less.
    manager_->Update(1.0f);
    EXPECT_EQ(manager_->GetVolume(id), 60);
}

TEST_F(SoundManagerTest, FadeOutRemovesTheSoundOnTheUpdateAfterSilence)
{
    const int id = LoadTone(3);
    // Replaces the 70 percent the load gave, so that the count of updates starts from 60.
    manager_->SetVolume(id, 60);
    // A fade-out is refused for a sound that is not playing, so this has to come first.
    manager_->Play(id);
    EXPECT_EQ(manager_->FadeOut(id, 1.0f), 1);
    // Below 0.0213 the buffer is already silent; the sound stays until the
    // update after its volume reached 0 (the 61st).
    for (int update = 1; update <= 61; ++update) {
        manager_->Update(1.0f);
        ASSERT_TRUE(manager_->IsPlaying(id)) << update;
        ASSERT_FALSE(device_->LastBuffer().released) << update;
    }
    EXPECT_EQ(manager_->GetVolume(id), 0);
    EXPECT_EQ(BufferVolume(), -10000);
    manager_->Update(1.0f);  // the 62nd removes it
    EXPECT_FALSE(manager_->IsPlaying(id));
    EXPECT_TRUE(device_->LastBuffer().released);
    // The fade has removed the sound for good, and its id is now as unknown as one never given
    // out.
    EXPECT_EQ(manager_->Play(id), 0);
}

TEST_F(SoundManagerTest, SoundsRemovedInOneFadePassAllGo)
{
    // Three neighbours reach silence together; a fourth keeps playing.
    std::vector<int> ids;
    // Gives the ids 2 to 5 on buffers 0 to 3.
    for (int i = 0; i < 4; ++i) ids.push_back(LoadTone(3));
    for (int i = 0; i < 3; ++i) {
        manager_->SetVolume(ids[i], 2);
        manager_->Play(ids[i]);
        ASSERT_EQ(manager_->FadeOut(ids[i], 1.0f), 1);
    }
    manager_->Play(ids[3]);
    // The update's argument scales the step: 1 percent times 2.0 takes all three from 2 percent to
    // silence at once. The next update then removes them in a single pass, where taking one out
    // must not make the loop miss the one after it.
    manager_->Update(2.0f);
    manager_->Update(1.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(manager_->IsPlaying(ids[i])) << i;
        EXPECT_TRUE(device_->Buffer(i).released) << i;
    }
    EXPECT_TRUE(manager_->IsPlaying(ids[3]));
    // Four ids are used up, so the next is 6, although three of the sounds are gone.
    EXPECT_EQ(manager_->Load(tone_.c_str(), 3), 6);
}

TEST_F(SoundManagerTest, FadeOutNeedsAPlayingSound)
{
    const int id = LoadTone(3);
    EXPECT_EQ(manager_->FadeOut(id, 1.0f), 0);
    manager_->Play(id);
    // Lets buffer 0 come to its end as if the tone had run out, with no call to Stop. The sound
    // stays loaded but no longer counts as playing.
    device_->FinishPlayback(0);
    EXPECT_EQ(manager_->FadeOut(id, 1.0f), 0);
    // Enough updates to finish a fade and remove the sound, had one of the two refused calls
    // started it after all.
    for (int i = 0; i < 200; ++i) manager_->Update(1.0f);
    EXPECT_EQ(manager_->Play(id), 1);  // still there
}

// Without a device most calls answer -1, which sets them apart from the 0 given for an unknown id.
// The exceptions are FadeIn and GetChannelVolume with 0, IsPlaying with false and GetMasterVolume
// with 1.
TEST(SoundManagerNotReady, EveryOperationGivesItsNotReadyValue)
{
    SoundManager manager{std::unique_ptr<AudioDevice>()};
    EXPECT_FALSE(manager.IsReady());
    EXPECT_EQ(manager.GetDirectSound(), nullptr);
    EXPECT_EQ(manager.Load("anything.wav", 3), -1);
    EXPECT_EQ(manager.Play(2), -1);
    EXPECT_EQ(manager.PlayLooping(2), -1);
    EXPECT_EQ(manager.Stop(2), -1);
    EXPECT_FALSE(manager.IsPlaying(2));
    EXPECT_EQ(manager.Remove(2), -1);
    EXPECT_EQ(manager.SetVolume(2, 50), -1);
    EXPECT_EQ(manager.GetVolume(2), -1);
    EXPECT_EQ(manager.SetChannelVolume(1, 50), -1);
    EXPECT_EQ(manager.GetChannelVolume(1), 0);
    EXPECT_EQ(manager.SetMasterVolume(0.5f), -1);
    // The call before was refused, so the master is still at its starting value and not at 0.5.
    EXPECT_EQ(manager.GetMasterVolume(), 1.0f);
    EXPECT_EQ(manager.FadeIn(2, 1.0f, true), 0);
    EXPECT_EQ(manager.FadeOut(2, 1.0f), -1);
    EXPECT_EQ(manager.Update(1.0f), -1);
}

// The left channel of a 16-bit capture, through our own reader.
std::vector<float> LeftChannel(const std::string& path)
{
    WaveFile reader;
    reader.Open(path.c_str());
    std::vector<float> left;
    const WaveFormat* format = reader.GetFormat();
    // Anything but a 16-bit file with samples gives an empty result, which the caller treats as a
    // failure. A block size of 0 would keep the loop below from ever moving on.
    if (reader.GetSize() == 0 || !format || format->bitsPerSample != 16 || format->blockAlign == 0) return left;
    std::vector<uint8_t> bytes(reader.GetSize());
    unsigned read = 0;
    reader.Read(bytes.data(), reader.GetSize(), &read);
    // Steps one block at a time and reads only its first two bytes, which are the left channel. An
    // incomplete block at the end is dropped.
    for (size_t at = 0; at + format->blockAlign <= read; at += format->blockAlign) {
        int16_t sample;
        // Copied because the bytes need not be aligned for a 16-bit read.
        std::memcpy(&sample, &bytes[at], 2);
        left.push_back(sample / 32768.0f);
    }
    return left;
}

// Peak level of each 10 ms window.
std::vector<float> WindowPeaks(const std::vector<float>& samples)
{
    std::vector<float> peaks;
    // 441 samples are 10 ms at 44100 Hz, long enough for more than four waves of a 440 Hz tone, so
    // each full window of steady tone contains its peak. A shorter rest at the end is left out.
    for (size_t i = 0; i + 441 <= samples.size(); i += 441) {
        float peak = 0;
        for (size_t j = i; j < i + 441; ++j) peak = std::max(peak, std::fabs(samples[j]));
        peaks.push_back(peak);
    }
    return peaks;
}

TEST(SoundManagerOpenAL, ToneIsHeardAtTheLevelTheGainGivesAndResumesAfterStop)
{
    // The parent reads what the child played.
    if (!WaveCapture::InChild()) {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        WaveCapture capture;
        // Runs this same test by its full name in another process, where InChild() is true and
        // control goes to the playing part at the end.
        EXPECT_TRUE(capture.RunChild(std::string(info->test_suite_name()) + "." + info->name())) << capture.Problem();
        // Tone of amplitude 0.5 at effects 50 and master 1: volume 0.5, that
        // is -1801 hundredths of a decibel.
        const float expected = 0.5f * std::pow(10.0f, -1801.0f / 2000.0f);
        const auto peaks = WindowPeaks(LeftChannel(capture.File()));
        ASSERT_FALSE(peaks.empty());
        size_t loud = 0;
        std::vector<float> levels;
        for (size_t i = 0; i < peaks.size(); ++i) {
            // A quarter of the expected peak, about 0.016, separates the tone from the silence
            // before, between and after its two runs.
            if (peaks[i] < expected / 4) continue;
            ++loud;
            // Away from the edges of a run, where the gain ramps.
            if (i > 0 && i + 1 < peaks.size() && peaks[i - 1] >= expected / 4 && peaks[i + 1] >= expected / 4)
                levels.push_back(peaks[i]);
        }
        ASSERT_FALSE(levels.empty());
        std::sort(levels.begin(), levels.end());
        // The middle value of the sorted levels, so a few odd windows do not move it.
        EXPECT_NEAR(levels[levels.size() / 2], expected, 0.05f * expected);
        // 0.6 s of tone in all, stopped after about 0.25 s: a restart would
        // give about 85 loud windows.
        EXPECT_NEAR(static_cast<double>(loud), 60.0, 4.0);
        // Ends the parent's part here; everything below runs in the child alone.
        return;
    }
    const std::string tone = WaveCapture::ChildFile() + ".tone.wav";
    ASSERT_TRUE(SoundWriter::WriteFile(tone, SoundWriter::EncodeWave(SoundWriter::Tone(440, 0.6, 44100, 2))));
    // The cast picks the constructor that takes a window, here without one, rather than the one
    // that takes a device.
    SoundManager manager(static_cast<Window*>(nullptr));
    ASSERT_TRUE(manager.IsReady());
    ASSERT_EQ(manager.SetMasterVolume(1.0f), 0);
    ASSERT_EQ(manager.SetChannelVolume(3, 50), 0);
    const int id = manager.Load(tone.c_str(), 3);
    ASSERT_EQ(id, 2);
    ASSERT_EQ(manager.Play(id), 1);
    std::this_thread::sleep_for(250ms);
    ASSERT_EQ(manager.Stop(id), 1);
    EXPECT_FALSE(manager.IsPlaying(id));
    // Leaves a silent gap in the capture, whose windows the parent does not count as loud.
    std::this_thread::sleep_for(200ms);
    ASSERT_EQ(manager.Play(id), 1);
    ASSERT_EQ(manager.Play(id), 1);  // goes on, no restart
    // About 0.35 s of tone is left, and the wait ends as soon as it has played. The limit is 400 *
    // 5 ms = 2 s, after which the check below fails instead of the test hanging.
    for (int i = 0; i < 400 && manager.IsPlaying(id); ++i) std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(manager.IsPlaying(id));
    // The manager is destroyed when the test returns, so this leaves time for the last samples to
    // get out first.
    std::this_thread::sleep_for(60ms);
}

}  // namespace
