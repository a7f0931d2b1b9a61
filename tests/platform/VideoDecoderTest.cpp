#include "platform/VideoDecoder.h"
#include "tools/demodata/SoundWriter.h"
#include "tools/demodata/VideoWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <vector>

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

struct FrameSeen {
    int index = -1;         // from the colour of the centre pixel
    double ms = 0;          // since the recorder was armed
    int pitch = 0, width = 0, height = 0;
    size_t bytes = 0;
    uint8_t firstRow[3] = {};  // blue, green, red of the first pixel of the first row
    uint8_t lastRow[3] = {};   // ... of the last row
};

class RecordingSink : public VideoSink {
public:
    void OnFrame(const uint8_t* bgr, int pitch, int width, int height, size_t bytes) override
    {
        FrameSeen seen;
        const uint8_t* centre = bgr + static_cast<size_t>(height / 2) * pitch + (width / 2) * 3;
        seen.index = VideoWriter::IndexFromColour(centre[2], centre[1], centre[0]);
        seen.pitch = pitch;
        seen.width = width;
        seen.height = height;
        seen.bytes = bytes;
        const uint8_t* last = bgr + static_cast<size_t>(height - 1) * pitch;
        for (int c = 0; c < 3; ++c) {
            seen.firstRow[c] = bgr[c];
            seen.lastRow[c] = last[c];
        }
        std::lock_guard<std::mutex> lock(mutex_);
        seen.ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start_).count();
        frames_.push_back(seen);
        if (onFrame_) onFrame_();
        changed_.notify_all();
    }
    void OnEndOfStream() override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        endTimes_.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start_).count());
        changed_.notify_all();
    }

    void Arm()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        start_ = SteadyClock::now();
    }
    bool WaitForEnds(size_t count, std::chrono::milliseconds limit = 3000ms)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return endTimes_.size() >= count; });
    }
    bool WaitForFrames(size_t count, std::chrono::milliseconds limit = 3000ms)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return frames_.size() >= count; });
    }
    std::vector<FrameSeen> Frames()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_;
    }
    std::vector<double> Ends()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return endTimes_;
    }
    // Called on the streaming thread, under the recorder's lock.
    void SetOnFrame(std::function<void()> action) { onFrame_ = std::move(action); }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    SteadyClock::time_point start_ = SteadyClock::now();
    std::vector<FrameSeen> frames_;
    std::vector<double> endTimes_;
    std::function<void()> onFrame_;
};

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

template <typename Action>
std::chrono::milliseconds Timed(Action action)
{
    const auto before = SteadyClock::now();
    action();
    return std::chrono::duration_cast<std::chrono::milliseconds>(SteadyClock::now() - before);
}

class VideoDecoderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/videotestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Indexed(const std::string& name, int fps, int frames, int width = 64, int height = 48)
    {
        VideoWriter::Options options;
        options.width = width;
        options.height = height;
        options.fps = fps;
        options.frames = frames;
        const std::string path = dir_ + "/" + name;
        EXPECT_TRUE(VideoWriter::WriteIndexedAvi(path, options));
        return path;
    }
    static std::vector<int> Indices(const std::vector<FrameSeen>& frames)
    {
        std::vector<int> indices;
        for (const auto& frame : frames) indices.push_back(frame.index);
        return indices;
    }
    static std::vector<int> Range(int from, int to)
    {
        std::vector<int> values;
        for (int i = from; i < to; ++i) values.push_back(i);
        return values;
    }

    std::string dir_;
};

TEST_F(VideoDecoderTest, FramesArriveInOrderAtTheirTimesThenTheEndOnce)
{
    const std::string path = Indexed("clip.avi", 20, 10);
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    EXPECT_EQ(decoder.GetWidth(), 64);
    EXPECT_EQ(decoder.GetHeight(), 48);
    EXPECT_EQ(decoder.GetPitch(), 192);

    RecordingSink sink;
    sink.Arm();
    ASSERT_TRUE(decoder.Run(&sink));
    EXPECT_TRUE(decoder.IsRunning());
    EXPECT_FALSE(decoder.Run(&sink));  // running already
    ASSERT_TRUE(sink.WaitForEnds(1));
    std::this_thread::sleep_for(150ms);

    const auto frames = sink.Frames();
    EXPECT_EQ(Indices(frames), Range(0, 10));
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(frames[i].ms, 50.0 * i - 10);
        EXPECT_LE(frames[i].ms, 50.0 * i + 150);
        EXPECT_EQ(frames[i].bytes, 192u * 48);
    }
    const auto ends = sink.Ends();
    ASSERT_EQ(ends.size(), 1u);
    // The end comes when the last frame's time is over.
    EXPECT_GE(ends[0], 500.0 - 10);
    EXPECT_LE(ends[0], 500.0 + 150);
    EXPECT_TRUE(decoder.IsRunning());  // at its end until rewound or stopped
}

TEST_F(VideoDecoderTest, RowsComeBottomUpInBlueGreenRedOrderAtAPaddedPitch)
{
    // Top half red, bottom half blue; 62 pixels give rows of 186 bytes,
    // padded to 188.
    VideoWriter::Options options;
    options.width = 62;
    options.height = 48;
    options.frames = 2;
    const std::string path = dir_ + "/halves.avi";
    ASSERT_TRUE(VideoWriter::WriteAvi(path, options, [](int, Image& picture) {
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.texels[static_cast<size_t>(y) * picture.width + x] =
                    y < picture.height / 2 ? 0xFFE01010u : 0xFF1010E0u;
    }));
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    EXPECT_EQ(decoder.GetPitch(), 188);
    RecordingSink sink;
    ASSERT_TRUE(decoder.Run(&sink));
    ASSERT_TRUE(sink.WaitForFrames(1));
    decoder.Stop();
    const FrameSeen frame = sink.Frames()[0];
    EXPECT_EQ(frame.pitch, 188);
    EXPECT_EQ(frame.width, 62);
    EXPECT_EQ(frame.height, 48);
    EXPECT_EQ(frame.bytes, 188u * 48);
    // First row: the bottom of the picture, blue.
    EXPECT_GT(frame.firstRow[0], 180);
    EXPECT_LT(frame.firstRow[2], 60);
    // Last row: the top, red.
    EXPECT_LT(frame.lastRow[0], 60);
    EXPECT_GT(frame.lastRow[2], 180);
}

TEST_F(VideoDecoderTest, SeekToStartAfterTheEndPlaysAgainOnANewTimeline)
{
    const std::string path = Indexed("loop.avi", 20, 6);
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    RecordingSink sink;
    sink.Arm();
    ASSERT_TRUE(decoder.Run(&sink));
    ASSERT_TRUE(sink.WaitForEnds(1));
    std::this_thread::sleep_for(100ms);
    const double rewoundAt = std::chrono::duration<double, std::milli>(100ms).count() + sink.Ends()[0];
    decoder.SeekToStart();
    ASSERT_TRUE(sink.WaitForEnds(2));

    const auto frames = sink.Frames();
    std::vector<int> expected = Range(0, 6);
    const std::vector<int> again = Range(0, 6);
    expected.insert(expected.end(), again.begin(), again.end());
    EXPECT_EQ(Indices(frames), expected);
    ASSERT_EQ(frames.size(), 12u);
    for (size_t i = 6; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(frames[i].ms, rewoundAt + 50.0 * (i - 6) - 10);
        EXPECT_LE(frames[i].ms, rewoundAt + 50.0 * (i - 6) + 150);
    }
    EXPECT_EQ(sink.Ends().size(), 2u);
}

TEST_F(VideoDecoderTest, SeekToStartMidStreamRestarts)
{
    const std::string path = Indexed("restart.avi", 20, 10);
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    RecordingSink sink;
    ASSERT_TRUE(decoder.Run(&sink));
    ASSERT_TRUE(sink.WaitForFrames(4));
    decoder.SeekToStart();
    ASSERT_TRUE(sink.WaitForEnds(1));
    const auto indices = Indices(sink.Frames());
    ASSERT_GE(indices.size(), 14u);
    // Frames up to the seek, then the whole video from its start.
    const std::vector<int> tail(indices.end() - 10, indices.end());
    EXPECT_EQ(tail, Range(0, 10));
    for (size_t i = 1; i + 10 < indices.size(); ++i) EXPECT_EQ(indices[i], indices[i - 1] + 1);
    EXPECT_EQ(sink.Ends().size(), 1u);
}

TEST_F(VideoDecoderTest, StopReturnsAtOnceAndDeliversNothingMore)
{
    // One frame a second: the streaming thread sleeps between frames.
    const std::string path = Indexed("slow.avi", 1, 5);
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    RecordingSink sink;
    ASSERT_TRUE(decoder.Run(&sink));
    ASSERT_TRUE(sink.WaitForFrames(1));
    EXPECT_LT(Timed([&] { decoder.Stop(); }), 200ms);
    EXPECT_FALSE(decoder.IsRunning());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(sink.Frames().size(), 1u);
    EXPECT_TRUE(sink.Ends().empty());
    decoder.Stop();  // again: nothing

    // Stopped at its end, too.
    ASSERT_TRUE(decoder.Open(Indexed("short.avi", 20, 2)));
    RecordingSink ended;
    ASSERT_TRUE(decoder.Run(&ended));
    ASSERT_TRUE(ended.WaitForEnds(1));
    EXPECT_LT(Timed([&] { decoder.Stop(); }), 200ms);

    // And by its destructor.
    RecordingSink destroyed;
    auto owned = std::make_unique<VideoDecoder>();
    ASSERT_TRUE(owned->Open(Indexed("slow2.avi", 1, 5)));
    ASSERT_TRUE(owned->Run(&destroyed));
    ASSERT_TRUE(destroyed.WaitForFrames(1));
    EXPECT_LT(Timed([&] { owned.reset(); }), 200ms);
}

TEST_F(VideoDecoderTest, RunAfterStopStartsFromTheFirstFrame)
{
    const std::string path = Indexed("again.avi", 20, 5);
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    RecordingSink first;
    ASSERT_TRUE(decoder.Run(&first));
    ASSERT_TRUE(first.WaitForFrames(3));
    decoder.Stop();
    RecordingSink second;
    ASSERT_TRUE(decoder.Run(&second));
    ASSERT_TRUE(second.WaitForEnds(1));
    EXPECT_EQ(Indices(second.Frames()), Range(0, 5));
}

TEST_F(VideoDecoderTest, StopFromInsideTheSinkDoesNotDeadlock)
{
    const std::string path = Indexed("inner.avi", 20, 10);
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    RecordingSink sink;
    int calls = 0;
    sink.SetOnFrame([&] {
        if (++calls == 2) decoder.Stop();
    });
    ASSERT_TRUE(decoder.Run(&sink));
    ASSERT_TRUE(sink.WaitForFrames(2));
    for (int i = 0; i < 100 && decoder.IsRunning(); ++i) std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(decoder.IsRunning());
    decoder.Stop();
    EXPECT_EQ(sink.Frames().size(), 2u);
    // It can run again afterwards.
    RecordingSink again;
    ASSERT_TRUE(decoder.Run(&again));
    ASSERT_TRUE(again.WaitForFrames(1));
}

TEST_F(VideoDecoderTest, OpenRefusesWhatCannotBePlayed)
{
    VideoWriter::Options options;
    options.frames = 3;
    const std::string undecodable = dir_ + "/codec.avi";
    ASSERT_TRUE(VideoWriter::WriteUndecodableAvi(undecodable, options));
    const std::string audioFirst = dir_ + "/audio.avi";
    ASSERT_TRUE(VideoWriter::WriteAudioFirstAvi(audioFirst, options));
    const std::string wave = dir_ + "/sound.avi";
    ASSERT_TRUE(SoundWriter::WriteFile(wave, SoundWriter::EncodeWave(SoundWriter::Tone(440, 0.1, 22050, 1))));
    const std::string text = dir_ + "/text.avi";
    ASSERT_TRUE(SoundWriter::WriteFile(text, {'h', 'e', 'l', 'l', 'o', '\n'}));
    const std::string empty = dir_ + "/empty.avi";
    ASSERT_TRUE(SoundWriter::WriteFile(empty, {}));
    // A real AVI cut inside its headers.
    const std::string good = Indexed("good.avi", 10, 3);
    std::vector<uint8_t> bytes = ReadBytes(good);
    const std::string cut = dir_ + "/cut.avi";
    ASSERT_TRUE(SoundWriter::WriteFile(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100)));

    const std::string cases[] = {dir_ + "/missing.avi", undecodable, audioFirst, wave, text, empty, cut, dir_};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        VideoDecoder decoder;
        EXPECT_FALSE(decoder.Open(path));
        EXPECT_FALSE(decoder.IsOpen());
        EXPECT_EQ(decoder.GetWidth(), 0);
        RecordingSink sink;
        EXPECT_FALSE(decoder.Run(&sink));
        decoder.Stop();
    }

    VideoDecoder decoder;
    EXPECT_TRUE(decoder.Open(good));
    // A failed open closes what was open before.
    EXPECT_FALSE(decoder.Open(undecodable));
    EXPECT_FALSE(decoder.IsOpen());
}

TEST_F(VideoDecoderTest, AFileCutAmongItsFramesPlaysWhatItHasAndLoops)
{
    const std::string good = Indexed("full.avi", 20, 10);
    std::vector<uint8_t> bytes = ReadBytes(good);
    // Without its index (at the end) and the last frames: cut 60 % into the
    // frames.
    const auto find = [&](const char* tag) {
        return static_cast<size_t>(std::search(bytes.begin(), bytes.end(), tag, tag + 4) - bytes.begin());
    };
    const size_t frames = find("movi");
    const size_t index = find("idx1");
    ASSERT_LT(frames, index);
    ASSERT_LT(index, bytes.size());
    bytes.resize(frames + (index - frames) * 6 / 10);
    const std::string cut = dir_ + "/cut.avi";
    ASSERT_TRUE(SoundWriter::WriteFile(cut, bytes));
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(cut));
    RecordingSink sink;
    ASSERT_TRUE(decoder.Run(&sink));
    ASSERT_TRUE(sink.WaitForEnds(1));
    const size_t firstPass = sink.Frames().size();
    EXPECT_GE(firstPass, 1u);
    EXPECT_LT(firstPass, 10u);
    decoder.SeekToStart();
    ASSERT_TRUE(sink.WaitForEnds(2));
    const auto indices = Indices(sink.Frames());
    ASSERT_EQ(indices.size(), firstPass * 2);
    EXPECT_EQ(indices[firstPass], 0);
}

TEST_F(VideoDecoderTest, OpeningAgainWhileRunningStopsTheOldVideo)
{
    const std::string slow = Indexed("slow.avi", 1, 5);
    const std::string fast = Indexed("fast.avi", 20, 3);
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(slow));
    RecordingSink first;
    ASSERT_TRUE(decoder.Run(&first));
    ASSERT_TRUE(first.WaitForFrames(1));
    ASSERT_TRUE(decoder.Open(fast));
    EXPECT_FALSE(decoder.IsRunning());
    RecordingSink second;
    ASSERT_TRUE(decoder.Run(&second));
    ASSERT_TRUE(second.WaitForEnds(1));
    EXPECT_EQ(Indices(second.Frames()), Range(0, 3));
    EXPECT_EQ(first.Frames().size(), 1u);
}

TEST_F(VideoDecoderTest, ManyOpenRunStopCyclesLeaveNothingBehind)
{
    const std::string path = Indexed("cycle.avi", 20, 4);
    for (int i = 0; i < 40; ++i) {
        VideoDecoder decoder;
        ASSERT_TRUE(decoder.Open(path));
        RecordingSink sink;
        ASSERT_TRUE(decoder.Run(&sink));
        if (i % 2 == 0) {
            ASSERT_TRUE(sink.WaitForFrames(1));
        }
        decoder.Stop();
    }
}

}  // namespace
