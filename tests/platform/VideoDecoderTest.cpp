#include "platform/VideoDecoder.h"
#include "tools/demodata/SoundWriter.h"
#include "tools/demodata/VideoWriter.h"
#include "tests/support/FifoWatch.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

// Counts the frames the streaming thread finished and marks each one, so a
// test sees that the sink's pass ran before the frame was presented.
class MarkingSink : public VideoSink {
public:
    void OnFrame(uint32_t* texels, int width, int height) override
    {
        if (width > 0 && height > 0) texels[0] = 0x12345678u;
        frames.fetch_add(1);
    }
    std::atomic<int> frames{0};
};

// Waits until the sink has seen at least `count` frames (or five seconds went
// by: a loaded machine may be slow), then a little longer, so one frame too
// many would show; returns how many it saw.
int FramesReach(const MarkingSink& sink, int count)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (sink.frames.load() < count && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return sink.frames.load();
}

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

// The index of the flat frame in texels, from the centre texel.
int IndexOf(const std::vector<uint32_t>& texels, int width, int height)
{
    if (texels.size() != static_cast<size_t>(width) * height) return -1;
    const uint32_t c = texels[static_cast<size_t>(height / 2) * width + width / 2];
    return VideoWriter::IndexFromColour(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                        static_cast<uint8_t>(c));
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
    static std::vector<int> Range(int from, int to)
    {
        std::vector<int> values;
        for (int i = from; i < to; ++i) values.push_back(i);
        return values;
    }

    std::string dir_;
};

// Presents at each time in turn; per time the frame index then shown (-1
// before any) and whether the pass ended there.
struct Step {
    int index;
    bool ended;
};
std::vector<Step> PresentAt(VideoDecoder& decoder, const std::vector<int64_t>& times)
{
    std::vector<Step> steps;
    std::vector<uint32_t> texels;
    int shown = -1;
    for (int64_t t : times) {
        const VideoDecoder::Presented p = decoder.Present(t, texels);
        if (p.frame) shown = IndexOf(texels, decoder.GetWidth(), decoder.GetHeight());
        steps.push_back({shown, p.ended});
    }
    return steps;
}

TEST_F(VideoDecoderTest, TheTimeChoosesTheNewestDueFrameAndTheEndComesOnceAfterTheLast)
{
    const std::string path = Indexed("clip.avi", 20, 10);
    MarkingSink sink;  // outlives the decoder's thread
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    EXPECT_EQ(decoder.GetWidth(), 64);
    EXPECT_EQ(decoder.GetHeight(), 48);
    ASSERT_TRUE(decoder.Run(&sink, false));
    EXPECT_TRUE(decoder.IsRunning());
    EXPECT_FALSE(decoder.Run(&sink, false));  // running already

    // Frames of 50 ms: 0 at 0, the same frame again gives nothing new, frames
    // between two times are dropped, the end at 500 and only once.
    const std::vector<int64_t> times = {0, 10, 49, 50, 120, 420, 499, 500, 520, 900};
    std::vector<uint32_t> texels;
    std::vector<int> news;
    std::vector<bool> ends;
    for (int64_t t : times) {
        const VideoDecoder::Presented p = decoder.Present(t, texels);
        news.push_back(p.frame ? IndexOf(texels, 64, 48) : -1);
        ends.push_back(p.ended);
        if (p.frame) {
            EXPECT_EQ(texels[0], 0x12345678u) << "the sink's pass ran first";
        }
    }
    EXPECT_EQ(news, (std::vector<int>{0, -1, -1, 1, 2, 8, 9, -1, -1, -1}));
    EXPECT_EQ(ends, (std::vector<bool>{false, false, false, false, false, false, false, true, false, false}));
    EXPECT_EQ(sink.frames.load(), 10);  // every frame decoded once, dropped ones too
    EXPECT_TRUE(decoder.IsRunning());  // at its end until stopped
}

TEST_F(VideoDecoderTest, TexelsComeTopRowFirstInBlueGreenRedAlphaOrderOpaque)
{
    // Top half red, bottom half blue, 62 pixels wide.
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
    MarkingSink sink;  // outlives the decoder's thread
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    ASSERT_TRUE(decoder.Run(&sink, false));
    std::vector<uint32_t> texels;
    ASSERT_TRUE(decoder.Present(0, texels).frame);
    decoder.Stop();
    ASSERT_EQ(texels.size(), 62u * 48);
    const uint32_t top = texels[62 * 1 + 5];
    const uint32_t bottom = texels[62 * 47 + 5];
    EXPECT_EQ(top >> 24, 255u);
    EXPECT_GT((top >> 16) & 0xFF, 180u);  // red
    EXPECT_LT(top & 0xFF, 60u);
    EXPECT_EQ(bottom >> 24, 255u);
    EXPECT_GT(bottom & 0xFF, 180u);  // blue
    EXPECT_LT((bottom >> 16) & 0xFF, 60u);
}

TEST_F(VideoDecoderTest, ALoopingStreamGoesOnWithItsNextPassTimedFromZero)
{
    const std::string path = Indexed("loop.avi", 20, 6);
    MarkingSink sink;  // outlives the decoder's thread
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    ASSERT_TRUE(decoder.Run(&sink, true));
    // The owner restarts its time at each end.
    const auto steps = PresentAt(decoder, {0, 260, 300, 0, 120, 300, 0});
    const std::vector<int> indices = {0, 5, 5, 0, 2, 5, 0};
    const std::vector<bool> ends = {false, false, true, false, false, true, false};
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(steps[i].index, indices[i]);
        EXPECT_EQ(steps[i].ended, ends[i]);
    }
}

TEST_F(VideoDecoderTest, ItDecodesOnlyAFewFramesAhead)
{
    const std::string path = Indexed("ahead.avi", 20, 30);
    MarkingSink sink;  // outlives the decoder's thread
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    ASSERT_TRUE(decoder.Run(&sink, false));
    EXPECT_EQ(FramesReach(sink, VideoDecoder::kFramesAhead), VideoDecoder::kFramesAhead);
    std::vector<uint32_t> texels;
    ASSERT_TRUE(decoder.Present(0, texels).frame);
    EXPECT_EQ(FramesReach(sink, VideoDecoder::kFramesAhead + 1), VideoDecoder::kFramesAhead + 1);
}

TEST_F(VideoDecoderTest, StopReturnsAtOnceAndPresentsNothingMore)
{
    const std::string path = Indexed("slow.avi", 1, 5);
    MarkingSink sink;  // outlives the decoder's thread
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    ASSERT_TRUE(decoder.Run(&sink, false));
    std::vector<uint32_t> texels;
    ASSERT_TRUE(decoder.Present(0, texels).frame);
    EXPECT_LT(Timed([&] { decoder.Stop(); }), 200ms);
    EXPECT_FALSE(decoder.IsRunning());
    const VideoDecoder::Presented after = decoder.Present(10000, texels);
    EXPECT_FALSE(after.frame);
    EXPECT_FALSE(after.ended);
    decoder.Stop();  // again: nothing

    // Stopped at its end, too.
    ASSERT_TRUE(decoder.Open(Indexed("short.avi", 20, 2)));
    ASSERT_TRUE(decoder.Run(&sink, false));
    EXPECT_TRUE(decoder.Present(100, texels).ended);
    EXPECT_LT(Timed([&] { decoder.Stop(); }), 200ms);

    // And by its destructor, with its queue full.
    auto owned = std::make_unique<VideoDecoder>();
    ASSERT_TRUE(owned->Open(Indexed("slow2.avi", 1, 5)));
    ASSERT_TRUE(owned->Run(&sink, true));
    std::this_thread::sleep_for(20ms);
    EXPECT_LT(Timed([&] { owned.reset(); }), 200ms);
}

TEST_F(VideoDecoderTest, RunAfterStopStartsFromTheFirstFrame)
{
    const std::string path = Indexed("again.avi", 20, 5);
    MarkingSink sink;  // outlives the decoder's thread
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(path));
    ASSERT_TRUE(decoder.Run(&sink, false));
    EXPECT_EQ(PresentAt(decoder, {0, 100})[1].index, 2);
    decoder.Stop();
    ASSERT_TRUE(decoder.Run(&sink, false));
    const auto steps = PresentAt(decoder, {0, 50, 100, 150, 200, 250});
    std::vector<int> indices;
    for (const Step& step : steps) indices.push_back(step.index);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2, 3, 4, 4}));
    EXPECT_TRUE(steps.back().ended);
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
        MarkingSink sink;  // outlives the decoder's thread
        VideoDecoder decoder;
        EXPECT_FALSE(decoder.Open(path));
        EXPECT_FALSE(decoder.IsOpen());
        EXPECT_EQ(decoder.GetWidth(), 0);
        EXPECT_FALSE(decoder.Run(&sink, false));
        std::vector<uint32_t> texels;
        EXPECT_FALSE(decoder.Present(0, texels).frame);
        decoder.Stop();
    }

    VideoDecoder decoder;
    EXPECT_TRUE(decoder.Open(good));
    // A failed open closes what was open before.
    EXPECT_FALSE(decoder.Open(undecodable));
    EXPECT_FALSE(decoder.IsOpen());
}

// A FIFO named as a video would block FFmpeg's own open until something
// wrote to it: the decoder opens the file itself and refuses it at once.
TEST_F(VideoDecoderTest, AFifoNamedAsAVideoIsRefusedWithoutWaiting)
{
    const std::string fifo = dir_ + "/Menu.avi";
    ASSERT_TRUE(FifoWatch::Make(fifo));
    const std::string link = dir_ + "/Intro.avi";
    ASSERT_EQ(::symlink(fifo.c_str(), link.c_str()), 0);
    const std::string good = Indexed("good.avi", 10, 3);

    FifoWatch watch({fifo}, 10s);
    for (const std::string& path : {fifo, link}) {
        SCOPED_TRACE(path);
        VideoDecoder decoder;
        ASSERT_TRUE(decoder.Open(good));
        EXPECT_FALSE(decoder.Open(path));
        EXPECT_FALSE(decoder.IsOpen());
        MarkingSink sink;
        EXPECT_FALSE(decoder.Run(&sink, true));
    }
    EXPECT_TRUE(watch.Finish()) << "the open waited for a writer";
    // The same decoder plays a real file afterwards.
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(good));
    MarkingSink sink;
    ASSERT_TRUE(decoder.Run(&sink, false));
    EXPECT_EQ(PresentAt(decoder, {0})[0].index, 0);
    decoder.Stop();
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
    MarkingSink sink;  // outlives the decoder's thread
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(cut));
    ASSERT_TRUE(decoder.Run(&sink, true));
    const auto steps = PresentAt(decoder, {0, 10000, 0});
    EXPECT_EQ(steps[0].index, 0);
    EXPECT_GE(steps[1].index, 1);
    EXPECT_LT(steps[1].index, 9);
    EXPECT_TRUE(steps[1].ended);
    EXPECT_EQ(steps[2].index, 0);  // played again from its start
}

TEST_F(VideoDecoderTest, OpeningAgainWhileRunningStopsTheOldVideo)
{
    const std::string slow = Indexed("slow.avi", 1, 5);
    const std::string fast = Indexed("fast.avi", 20, 3);
    MarkingSink sink;  // outlives the decoder's thread
    VideoDecoder decoder;
    ASSERT_TRUE(decoder.Open(slow));
    ASSERT_TRUE(decoder.Run(&sink, false));
    ASSERT_TRUE(decoder.Open(fast));
    EXPECT_FALSE(decoder.IsRunning());
    ASSERT_TRUE(decoder.Run(&sink, false));
    const auto steps = PresentAt(decoder, {0, 100, 150});
    EXPECT_EQ(steps[1].index, 2);
    EXPECT_TRUE(steps[2].ended);
}

TEST_F(VideoDecoderTest, ManyOpenRunStopCyclesLeaveNothingBehind)
{
    const std::string path = Indexed("cycle.avi", 20, 4);
    for (int i = 0; i < 40; ++i) {
        MarkingSink sink;  // outlives the decoder's thread
        VideoDecoder decoder;
        ASSERT_TRUE(decoder.Open(path));
        ASSERT_TRUE(decoder.Run(&sink, i % 2 == 1));
        if (i % 2 == 0) {
            std::vector<uint32_t> texels;
            ASSERT_TRUE(decoder.Present(0, texels).frame);
        }
        decoder.Stop();
    }
}

}  // namespace
