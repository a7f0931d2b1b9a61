#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/LayerManager.h"
#include "engine/TextureRenderer.h"
#include "engine/VideoLayer.h"
#include "platform/Texture.h"
#include "tests/support/LayerTestScene.h"
#include "tools/demodata/SoundWriter.h"
#include "tools/demodata/VideoWriter.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

double MsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

template <typename Action>
double TimedMs(Action action) {
    const auto before = SteadyClock::now();
    action();
    return MsSince(before);
}

uint32_t AlphaOf(uint32_t argb) { return argb >> 24; }

// The alpha the renderer gives pixel (x, y) of a width x height frame: row 0
// transparent, rows 1 and height - 1 soft, columns 0 and width - 1 soft.
uint32_t EdgeAlpha(int x, int y, int width, int height) {
    if (y == 0) return 0;
    if (y == 1 || y == height - 1 || x == 0 || x == width - 1) return 15;
    return 255;
}

// ---------------------------------------------------------------------------
// The renderer on its own: conversion and hand-over, driven by hand.

// A frame whose every source pixel is distinct: blue = column, green = source
// row, red = a per-frame tag.
std::vector<uint8_t> TaggedSample(int width, int height, int pitch, uint8_t tag) {
    std::vector<uint8_t> bytes(static_cast<size_t>(pitch) * height, 0xEE);
    for (int row = 0; row < height; ++row) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = bytes.data() + static_cast<size_t>(row) * pitch + x * 3;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(row);
            p[2] = tag;
        }
    }
    return bytes;
}

int PitchOf(int width) { return (width * 3 + 3) & ~3; }

struct ConversionCase {
    int width;
    int height;
};

class TextureRendererConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(TextureRendererConversion, FlipsRowsDropsTheTopSourceRowAndSoftensTheEdges) {
    const auto [width, height] = GetParam();
    std::atomic_flag busy;
    CTextureRenderer renderer(busy);
    ASSERT_TRUE(renderer.SetMediaType(width, height));
    ASSERT_EQ(renderer.GetPitch(), PitchOf(width));
    const std::vector<uint8_t> sample = TaggedSample(width, height, renderer.GetPitch(), 0x77);
    renderer.OnFrame(sample.data(), renderer.GetPitch(), width, height, sample.size());
    ASSERT_TRUE(renderer.HasNewFrame());
    EXPECT_FALSE(busy.test_and_set());  // released after the conversion

    const uint32_t* frame = renderer.GetFrameBuffer();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            const uint32_t texel = frame[static_cast<size_t>(y) * width + x];
            if (y == 0) {
                ASSERT_EQ(texel, 0u);  // never written: the buffer starts zeroed
                continue;
            }
            ASSERT_EQ(AlphaOf(texel), EdgeAlpha(x, y, width, height));
            ASSERT_EQ(texel & 0xFFu, static_cast<uint32_t>(x & 0xFF));               // blue
            ASSERT_EQ((texel >> 8) & 0xFFu, static_cast<uint32_t>(height - 1 - y));  // source row
            ASSERT_EQ((texel >> 16) & 0xFFu, 0x77u);                                 // red
        }
    }
}

// 638 wide: rows of 1914 bytes padded to 1916. Height 2: one converted row,
// all soft. Height 1: nothing is converted. Width 1: every pixel is an edge.
INSTANTIATE_TEST_SUITE_P(Sizes, TextureRendererConversion,
                         ::testing::Values(ConversionCase{5, 4}, ConversionCase{62, 6},
                                           ConversionCase{638, 3}, ConversionCase{4, 2},
                                           ConversionCase{3, 1}, ConversionCase{1, 4}));

TEST(TextureRenderer, APaddedPitchIsThreeBytesAPixelRoundedUpToFour) {
    std::atomic_flag busy;
    CTextureRenderer renderer(busy);
    ASSERT_TRUE(renderer.SetMediaType(638, 2));
    EXPECT_EQ(renderer.GetPitch(), 1916);
}

TEST(TextureRenderer, SamplesThatDoNotMatchTheirFrameAreDropped) {
    constexpr int kWidth = 8;
    constexpr int kHeight = 6;
    const int pitch = PitchOf(kWidth);
    const std::vector<uint8_t> good = TaggedSample(kWidth, kHeight, pitch, 1);
    const std::vector<uint8_t> wider = TaggedSample(kWidth * 2, kHeight * 2, PitchOf(kWidth * 2), 2);

    struct Offer {
        const char* what;
        const uint8_t* data;
        int pitch;
        int width;
        int height;
        size_t bytes;
    };
    const Offer offers[] = {
        {"null sample", nullptr, pitch, kWidth, kHeight, good.size()},
        {"one byte short", good.data(), pitch, kWidth, kHeight, good.size() - 1},
        {"empty", good.data(), pitch, kWidth, kHeight, 0},
        // A new frame size: the buffer keeps its size and its picture.
        {"larger frame", wider.data(), PitchOf(kWidth * 2), kWidth * 2, kHeight * 2, wider.size()},
        {"smaller frame", good.data(), pitch, kWidth / 2, kHeight, good.size()},
        {"other pitch", good.data(), pitch - 4, kWidth, kHeight, good.size()},
    };
    for (const Offer& offer : offers) {
        SCOPED_TRACE(offer.what);
        std::atomic_flag busy;
        CTextureRenderer renderer(busy);
        ASSERT_TRUE(renderer.SetMediaType(kWidth, kHeight));
        renderer.OnFrame(offer.data, offer.pitch, offer.width, offer.height, offer.bytes);
        EXPECT_FALSE(renderer.HasNewFrame());
        EXPECT_FALSE(busy.test_and_set());
        EXPECT_EQ(renderer.GetWidth(), kWidth);
        EXPECT_EQ(renderer.GetHeight(), kHeight);
        for (int i = 0; i < kWidth * kHeight; ++i) ASSERT_EQ(renderer.GetFrameBuffer()[i], 0u);
    }
}

TEST(TextureRenderer, OnceSizedTheBufferIsNeverResized) {
    std::atomic_flag busy;
    CTextureRenderer renderer(busy);
    EXPECT_FALSE(renderer.SetMediaType(0, 10));
    EXPECT_FALSE(renderer.SetMediaType(10, -1));
    EXPECT_FALSE(renderer.HasBuffer());
    ASSERT_TRUE(renderer.SetMediaType(16, 8));
    const uint32_t* buffer = renderer.GetFrameBuffer();
    EXPECT_FALSE(renderer.SetMediaType(32, 8));
    EXPECT_FALSE(renderer.SetMediaType(16, 9));
    EXPECT_TRUE(renderer.SetMediaType(16, 8));
    EXPECT_EQ(renderer.GetFrameBuffer(), buffer);
    EXPECT_EQ(renderer.GetWidth(), 16);
    EXPECT_EQ(renderer.GetHeight(), 8);
}

TEST(TextureRenderer, HandOverFollowsTheFlags) {
    constexpr int kWidth = 4;
    constexpr int kHeight = 4;
    const int pitch = PitchOf(kWidth);
    const std::vector<uint8_t> sample = TaggedSample(kWidth, kHeight, pitch, 9);
    std::atomic_flag busy;
    CTextureRenderer renderer(busy);

    // No buffer yet: nothing.
    renderer.OnFrame(sample.data(), pitch, kWidth, kHeight, sample.size());
    EXPECT_FALSE(renderer.HasNewFrame());
    ASSERT_TRUE(renderer.SetMediaType(kWidth, kHeight));

    // The main thread holds the buffer: the frame is dropped, the flag left as
    // it was.
    ASSERT_FALSE(busy.test_and_set());
    renderer.OnFrame(sample.data(), pitch, kWidth, kHeight, sample.size());
    EXPECT_FALSE(renderer.HasNewFrame());
    EXPECT_EQ(renderer.GetFrameBuffer()[kWidth + 1], 0u);
    EXPECT_TRUE(busy.test_and_set());
    busy.clear();

    renderer.OnFrame(sample.data(), pitch, kWidth, kHeight, sample.size());
    EXPECT_TRUE(renderer.HasNewFrame());
    renderer.ClearNewFrame();
    EXPECT_FALSE(renderer.HasNewFrame());

    // After the stop request the next sample answers it and is not rendered.
    EXPECT_FALSE(renderer.IsStopAnswered());
    renderer.RequestStop();
    EXPECT_FALSE(renderer.IsStopAnswered());
    renderer.OnFrame(sample.data(), pitch, kWidth, kHeight, sample.size());
    EXPECT_TRUE(renderer.IsStopAnswered());
    EXPECT_FALSE(renderer.HasNewFrame());

    // Each end of stream is taken once.
    EXPECT_FALSE(renderer.TakeEndOfStream());
    renderer.OnEndOfStream();
    EXPECT_TRUE(renderer.TakeEndOfStream());
    EXPECT_FALSE(renderer.TakeEndOfStream());
}

TEST(TextureRenderer, ACopyUnderTheBusyFlagNeverSeesAHalfWrittenFrame) {
    // A streaming thread offers flat frames of changing colour as fast as it
    // can while this thread copies whenever it takes the flag.
    constexpr int kWidth = 64;
    constexpr int kHeight = 32;
    const int pitch = PitchOf(kWidth);
    std::atomic_flag busy;
    CTextureRenderer renderer(busy);
    ASSERT_TRUE(renderer.SetMediaType(kWidth, kHeight));
    std::atomic<bool> done{false};
    std::thread stream([&] {
        std::vector<uint8_t> sample(static_cast<size_t>(pitch) * kHeight);
        for (int n = 0; !done.load(); ++n) {
            std::fill(sample.begin(), sample.end(), static_cast<uint8_t>(n));
            renderer.OnFrame(sample.data(), pitch, kWidth, kHeight, sample.size());
        }
    });
    std::vector<uint32_t> copy(static_cast<size_t>(kWidth) * kHeight);
    int copies = 0;
    const auto start = SteadyClock::now();
    while (copies < 200 && MsSince(start) < 3000) {
        if (busy.test_and_set(std::memory_order_acquire)) {
            std::this_thread::yield();
            continue;
        }
        const bool fresh = renderer.HasNewFrame();
        if (fresh) {
            std::copy(renderer.GetFrameBuffer(), renderer.GetFrameBuffer() + copy.size(), copy.begin());
            renderer.ClearNewFrame();
        }
        busy.clear(std::memory_order_release);
        if (!fresh) {
            std::this_thread::yield();
            continue;
        }
        ++copies;
        const uint32_t colour = copy[static_cast<size_t>(kWidth) * 2 + 2] & 0xFFFFFFu;
        for (int y = 1; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                ASSERT_EQ(copy[static_cast<size_t>(y) * kWidth + x] & 0xFFFFFFu, colour)
                    << "torn frame at " << x << ", " << y;
            }
        }
    }
    done.store(true);
    stream.join();
    EXPECT_GE(copies, 20);
}

// ---------------------------------------------------------------------------
// The layer over real AVIs.

class VideoLayerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(scene_.Ready()) << scene_.Problem(); }

    std::string Indexed(const std::string& name, int fps, int frames, int width = 64,
                        int height = 48) {
        VideoWriter::Options options;
        options.width = width;
        options.height = height;
        options.fps = fps;
        options.frames = frames;
        const std::string path = scene_.Folder() / name;
        EXPECT_TRUE(VideoWriter::WriteIndexedAvi(path, options));
        return path;
    }

    std::unique_ptr<VideoLayer> Open(const std::string& path, int loop, float x = 0.0f,
                                     float y = 0.0f) {
        return std::make_unique<VideoLayer>(&scene_.Manager(), "TEST_VideoLayer", path, loop,
                                            1.0f, x, y);
    }

    // The scenes' first-frame wait: Update (1.0), then 10 ms of real sleep.
    // The number of polls it took, or -1 when the frame did not come.
    static int WaitForFirstFrame(VideoLayer& layer, int maxPolls = 100) {
        for (int poll = 1; poll <= maxPolls; ++poll) {
            layer.Update(1.0f);
            if (layer.HasFrame()) return poll;
            std::this_thread::sleep_for(10ms);
        }
        return -1;
    }

    static const Texture* TextureOf(const VideoLayer& layer) { return layer.GetTexture(); }
    static uint32_t TexelAt(const VideoLayer& layer, int x, int y) {
        const Texture* texture = layer.GetTexture();
        return texture->Texels()[static_cast<size_t>(y) * texture->Width() + x];
    }
    // Frame index of the picture now in the texture, from its centre.
    static int ShownIndex(const VideoLayer& layer) {
        const Texture* texture = layer.GetTexture();
        if (texture == nullptr) return -1;
        const uint32_t c = TexelAt(layer, texture->Width() / 2, texture->Height() / 2);
        return VideoWriter::IndexFromColour(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                            static_cast<uint8_t>(c));
    }

    LayerTestScene scene_{LayerTestScene::Options{}};
};

struct FirstFrameCase {
    int width;
    int height;
    float x;
    float y;
};

class VideoLayerFirstFrame : public VideoLayerTest,
                             public ::testing::WithParamInterface<FirstFrameCase> {};

TEST_P(VideoLayerFirstFrame, ArrivesWithinAFewPollsWithItsColourAndEdges) {
    const FirstFrameCase c = GetParam();
    // One frame a second: the first stays in the texture while it is read.
    const std::string path = Indexed("first.avi", 1, 3, c.width, c.height);
    auto layer = Open(path, 0, c.x, c.y);
    EXPECT_TRUE(layer->IsEnabled());
    EXPECT_FALSE(layer->HasFrame());
    EXPECT_EQ(layer->SetAlpha(0.5f), -1);  // no quad before the first update

    const int polls = WaitForFirstFrame(*layer);
    ASSERT_NE(polls, -1);
    EXPECT_LE(polls, 25);
    const Texture* texture = TextureOf(*layer);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), c.width);
    EXPECT_EQ(texture->Height(), c.height);
    EXPECT_EQ(ShownIndex(*layer), 0);

    const uint32_t want = VideoWriter::IndexColour(0);
    for (int y = 0; y < c.height; ++y) {
        for (int x = 0; x < c.width; ++x) {
            const uint32_t texel = TexelAt(*layer, x, y);
            ASSERT_EQ(AlphaOf(texel), EdgeAlpha(x, y, c.width, c.height)) << x << ", " << y;
            if (y == 0) continue;
            ASSERT_LE(LayerTestScene::ColourDistance(texel, want), 8) << x << ", " << y;
        }
    }
    // The quad: centred on the screen centre plus the offset, integer halves,
    // stored with the half pixel.
    const LayerVertex* v = layer->FindQuadVertices(layer->GetQuadId());
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v[0].x, 512 + c.x - c.width / 2 + 0.5f);
    EXPECT_FLOAT_EQ(v[0].y, 384 + c.y - c.height / 2 + 0.5f);
    EXPECT_FLOAT_EQ(v[4].x, 512 + c.x + c.width / 2 + 0.5f);
    EXPECT_FLOAT_EQ(v[4].y, 384 + c.y + c.height / 2 + 0.5f);
    EXPECT_EQ(layer->SetAlpha(0.5f), 0);
    EXPECT_EQ(v[0].colour >> 24, 127u);
    layer->Stop();
}

// 62 x 46: source rows padded from 186 to 188 bytes, and odd halves.
INSTANTIATE_TEST_SUITE_P(Sizes, VideoLayerFirstFrame,
                         ::testing::Values(FirstFrameCase{64, 48, 0, 0},
                                           FirstFrameCase{62, 46, 100, -50}));

struct AdvanceCase {
    int width;
    int height;
    int fps;
    int frames;
};

class VideoLayerAdvance : public VideoLayerTest,
                          public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(VideoLayerAdvance, FramesAdvanceNoEarlierThanTheirTimesAndANonLoopingVideoFinishes) {
    const AdvanceCase c = GetParam();
    const double frameMs = 1000.0 / c.fps;
    const std::string path = Indexed("advance.avi", c.fps, c.frames, c.width, c.height);
    // The decoder's clock starts inside the constructor, a little after this
    // one: a frame seen at t ms here was shown at most t ms into the video.
    const auto start = SteadyClock::now();
    auto layer = Open(path, 0);
    std::vector<int> shown;
    std::vector<double> firstSeen;
    while (!layer->IsFinished() && MsSince(start) < 3000 + frameMs * c.frames) {
        layer->Update(1.0f);
        const int index = ShownIndex(*layer);
        if (index != -1 && (shown.empty() || shown.back() != index)) {
            shown.push_back(index);
            firstSeen.push_back(MsSince(start));
        }
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_TRUE(layer->IsFinished());
    EXPECT_TRUE(layer->HasFrame());
    ASSERT_GE(shown.size(), static_cast<size_t>(c.frames / 2));
    // A main thread that comes late (a loaded machine, a sanitizer) may miss
    // the first frames: they are dropped, never shown early.
    EXPECT_LT(shown.front(), c.frames / 2);
    EXPECT_EQ(shown.back(), c.frames - 1);
    for (size_t i = 0; i < shown.size(); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) {
            EXPECT_GT(shown[i], shown[i - 1]);
        }
        EXPECT_GE(firstSeen[i], frameMs * shown[i]);
    }
    // The end comes after the last frame's time is over.
    EXPECT_GE(MsSince(start), frameMs * c.frames);

    // Finished: the stream is released once; the picture stays.
    EXPECT_EQ(layer->GetRenderer(), nullptr);
    const int lastQuad = layer->GetQuadId();
    EXPECT_LT(TimedMs([&] { layer->Stop(); }), 50.0);
    layer->Update(1.0f);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->GetQuadId(), lastQuad);
    EXPECT_EQ(ShownIndex(*layer), c.frames - 1);
    EXPECT_LT(TimedMs([&] { layer.reset(); }), 50.0);
}

// Ten frames of 50 ms; eight of 66.7 ms at 320 x 240.
INSTANTIATE_TEST_SUITE_P(Rates, VideoLayerAdvance,
                         ::testing::Values(AdvanceCase{64, 48, 20, 10},
                                           AdvanceCase{320, 240, 15, 8}));

TEST_F(VideoLayerTest, ALoopingVideoRestartsAtItsEndAndNeverFinishes) {
    auto layer = Open(Indexed("loop.avi", 20, 6), 1);
    EXPECT_TRUE(layer->IsLooping());
    std::vector<int> shown;
    const auto start = SteadyClock::now();
    int restarts = 0;
    while (restarts < 2 && MsSince(start) < 3000) {
        layer->Update(1.0f);
        const int index = ShownIndex(*layer);
        if (index != -1 && (shown.empty() || shown.back() != index)) {
            if (!shown.empty() && index < shown.back()) ++restarts;
            shown.push_back(index);
        }
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(restarts, 2);
    EXPECT_FALSE(layer->IsFinished());
    EXPECT_NE(layer->GetRenderer(), nullptr);
    // Each pass plays up to the last frame before it starts again.
    for (size_t i = 1; i < shown.size(); ++i) {
        if (shown[i] < shown[i - 1]) {
            EXPECT_EQ(shown[i - 1], 5) << "pass ended early at " << i;
        }
    }
    EXPECT_LT(TimedMs([&] { layer->Stop(); }), 100.0);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->GetRenderer(), nullptr);
}

TEST_F(VideoLayerTest, StoppingMidStreamReturnsAtOnce) {
    // One frame a second: the streaming thread is asleep between frames, and
    // the renderer is not offered another sample to answer the stop request.
    auto layer = Open(Indexed("slow.avi", 1, 5), 0);
    ASSERT_NE(WaitForFirstFrame(*layer), -1);
    EXPECT_LT(TimedMs([&] { layer->Stop(); }), 100.0);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_TRUE(layer->HasFrame());
    EXPECT_LT(TimedMs([&] { layer->Stop(); }), 5.0);  // again: nothing

    // The destructor of a playing layer, too.
    auto playing = Open(Indexed("slow2.avi", 1, 5), 1);
    ASSERT_NE(WaitForFirstFrame(*playing), -1);
    EXPECT_LT(TimedMs([&] { playing.reset(); }), 100.0);
}

TEST_F(VideoLayerTest, FilesThatCannotPlayGiveALayerThatNeverHasAFrame) {
    VideoWriter::Options options;
    options.frames = 3;
    const std::string undecodable = scene_.Folder() / "codec.avi";
    ASSERT_TRUE(VideoWriter::WriteUndecodableAvi(undecodable, options));
    const std::string audioFirst = scene_.Folder() / "audio.avi";
    ASSERT_TRUE(VideoWriter::WriteAudioFirstAvi(audioFirst, options));
    const std::string text = scene_.Folder() / "text.avi";
    ASSERT_TRUE(SoundWriter::WriteFile(text, {'R', 'I', 'F', 'F', 'x', 'y'}));
    const std::string wave = scene_.Folder() / "wave.avi";
    ASSERT_TRUE(SoundWriter::WriteFile(wave, SoundWriter::EncodeWave(SoundWriter::Tone(440, 0.1, 22050, 1))));
    // A real video cut inside its headers.
    const std::string whole = Indexed("whole.avi", 10, 3);
    const std::string cut = scene_.Folder() / "cut.avi";
    {
        const std::string bytes = scene_.Folder().Read("whole.avi");
        ASSERT_GT(bytes.size(), 100u);
        ASSERT_TRUE(SoundWriter::WriteFile(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100)));
    }

    // Corrupt headers: the picture's width in the stream format zeroed; the
    // stream's kind renamed.
    const std::string bytes = scene_.Folder().Read("whole.avi");
    const auto patched = [&](const std::string& name, const char* tag, size_t offset,
                             const std::string& with) {
        std::string copy = bytes;
        const size_t at = copy.find(tag);
        EXPECT_NE(at, std::string::npos) << tag;
        if (at != std::string::npos) copy.replace(at + offset, with.size(), with);
        const std::string path = scene_.Folder() / name;
        EXPECT_TRUE(SoundWriter::WriteFile(path, std::vector<uint8_t>(copy.begin(), copy.end())));
        return path;
    };
    // "strf", its size, the bitmap header's size, then its width.
    const std::string noWidth = patched("nowidth.avi", "strf", 12, std::string(4, '\0'));
    const std::string noKind = patched("nokind.avi", "vids", 0, "zzzz");

    const std::string cases[] = {scene_.Folder() / "missing.avi", undecodable, audioFirst, text,
                                 wave, cut, noWidth, noKind, scene_.Folder().Path()};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        std::unique_ptr<VideoLayer> layer;
        EXPECT_LT(TimedMs([&] { layer = Open(path, 1); }), 500.0);
        EXPECT_FALSE(layer->IsEnabled());
        EXPECT_EQ(layer->GetRenderer(), nullptr);
        const double updates = TimedMs([&] {
            for (int i = 0; i < 5; ++i) {
                layer->Update(1.0f);
                std::this_thread::sleep_for(10ms);
            }
        });
        EXPECT_LT(updates, 200.0);
        EXPECT_FALSE(layer->HasFrame());
        EXPECT_EQ(TextureOf(*layer), nullptr);
        EXPECT_EQ(layer->SetAlpha(1.0f), -1);
        EXPECT_LT(TimedMs([&] { layer->Stop(); }), 5.0);
        EXPECT_FALSE(layer->IsFinished());  // never ran, so never finished

        // A device reset enables every layer; this one still does nothing.
        layer->Enable();
        layer->Update(1.0f);
        EXPECT_FALSE(layer->HasFrame());
        EXPECT_LT(TimedMs([&] { layer->Stop(); }), 5.0);
    }
}

TEST_F(VideoLayerTest, AVideoCutBeforeItsFirstFrameRunsButNeverHasAFrame) {
    Indexed("whole.avi", 20, 4);
    const std::string bytes = scene_.Folder().Read("whole.avi");
    const size_t frames = bytes.find("movi");
    ASSERT_NE(frames, std::string::npos);
    const std::string path = scene_.Folder() / "noframes.avi";
    ASSERT_TRUE(SoundWriter::WriteFile(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + frames + 4)));

    for (const int loop : {0, 1}) {
        SCOPED_TRACE(loop);
        auto layer = Open(path, loop);
        const auto start = SteadyClock::now();
        while (!layer->IsFinished() && MsSince(start) < 300) {
            layer->Update(1.0f);
            std::this_thread::sleep_for(5ms);
        }
        // A non-looping one ends; a looping one rewinds an empty stream.
        EXPECT_EQ(layer->IsFinished(), loop == 0);
        EXPECT_FALSE(layer->HasFrame());
        EXPECT_LT(TimedMs([&] { layer->Stop(); }), 100.0);
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_FALSE(layer->HasFrame());
    }
}

TEST_F(VideoLayerTest, VideosOfDifferentSizesPlayTogetherEachInItsOwnTexture) {
    auto small = Open(Indexed("small.avi", 15, 8, 64, 48), 1);
    auto large = Open(Indexed("large.avi", 15, 8, 320, 240), 1);
    ASSERT_NE(WaitForFirstFrame(*small), -1);
    ASSERT_NE(WaitForFirstFrame(*large), -1);
    for (int i = 0; i < 30; ++i) {
        small->Update(1.0f);
        large->Update(1.0f);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(TextureOf(*small)->Width(), 64);
    EXPECT_EQ(TextureOf(*small)->Height(), 48);
    ASSERT_EQ(TextureOf(*large)->Width(), 320);
    ASSERT_EQ(TextureOf(*large)->Height(), 240);
    EXPECT_NE(ShownIndex(*small), -1);
    // The whole 320 x 240 picture: one frame's colour, edges softened.
    const int index = ShownIndex(*large);
    ASSERT_NE(index, -1);
    const uint32_t want = VideoWriter::IndexColour(index);
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            const uint32_t texel = TexelAt(*large, x, y);
            ASSERT_EQ(AlphaOf(texel), EdgeAlpha(x, y, 320, 240)) << x << ", " << y;
            if (y == 0) continue;
            ASSERT_LE(LayerTestScene::ColourDistance(texel, want), 8) << x << ", " << y;
        }
    }
    small->Stop();
    large->Stop();
}

TEST_F(VideoLayerTest, EachNewFrameIsMarkedForTheSoftwareCompositor) {
    ASSERT_FALSE(scene_.Manager().IsHardware());
    auto layer = Open(Indexed("marked.avi", 20, 20), 1);
    ASSERT_NE(WaitForFirstFrame(*layer), -1);
    const DirtyMasks& masks = scene_.Manager().GetMasks();
    ASSERT_GT(masks.width, 600);
    // Wait for a later frame after the masks were cleared by a present.
    scene_.Frame();
    ASSERT_EQ(masks.rows[384], 0);
    const int before = ShownIndex(*layer);
    const auto start = SteadyClock::now();
    while (ShownIndex(*layer) == before && MsSince(start) < 2000) {
        layer->Update(1.0f);
        std::this_thread::sleep_for(5ms);
    }
    ASSERT_NE(ShownIndex(*layer), before);
    // The quad covers screen pixels 480.5 .. 544.5 by 360.5 .. 408.5.
    const auto marked = [&](int x, int y) { return masks.pixels[static_cast<size_t>(y) * masks.width + x] != 0; };
    EXPECT_TRUE(marked(480, 360));
    EXPECT_TRUE(marked(543, 407));
    EXPECT_TRUE(marked(512, 384));
    EXPECT_FALSE(marked(479, 384));
    EXPECT_FALSE(marked(545, 384));
    EXPECT_FALSE(marked(512, 359));
    EXPECT_FALSE(marked(512, 409));
    layer->Stop();
}

TEST_F(VideoLayerTest, TheManagersVideoLayerShowsEachNewFrameOnTheSoftwareBackBuffer) {
    ASSERT_EQ(scene_.Manager().AddVideoLayer("TEST", "VideoLayer", Indexed("screen.avi", 20, 10), 1,
                                             1.0f, 0.0f, 0.0f),
              0);
    auto* layer = dynamic_cast<VideoLayer*>(scene_.Manager().FindLayer("TEST", "VideoLayer"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetName(), "TEST_VideoLayer");
    // Frames drawn on screen, by the index of the centre pixel.
    std::vector<int> onScreen;
    const auto start = SteadyClock::now();
    while (onScreen.size() < 4 && MsSince(start) < 3000) {
        layer->Update(1.0f);
        scene_.Frame();
        Image shot;
        ASSERT_TRUE(scene_.Capture(shot));
        const uint32_t c = LayerTestScene::PixelAt(shot, 512, 384);
        const int index = VideoWriter::IndexFromColour(static_cast<uint8_t>(c >> 16),
                                                       static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c));
        if (layer->HasFrame() && index != -1 && (onScreen.empty() || onScreen.back() != index)) {
            onScreen.push_back(index);
        }
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_GE(onScreen.size(), 4u) << "the picture stopped at frame " << (onScreen.empty() ? -1 : onScreen.back());
    layer->Stop();
    scene_.Manager().RemoveLayer("TEST", "VideoLayer");
    EXPECT_EQ(scene_.Manager().FindLayer("TEST", "VideoLayer"), nullptr);
}

TEST_F(VideoLayerTest, OpenAndStopCyclesLeaveNothingBehind) {
    const std::string path = Indexed("cycle.avi", 20, 10);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        auto layer = Open(path, i % 2);
        switch (i % 3) {
            case 0:  // stopped before any update
                layer->Stop();
                break;
            case 1:  // stopped with a picture
                ASSERT_NE(WaitForFirstFrame(*layer), -1);
                layer->Stop();
                break;
            default:  // destroyed while playing
                layer->Update(1.0f);
                break;
        }
        EXPECT_LT(TimedMs([&] { layer.reset(); }), 100.0);
    }
}

}  // namespace
