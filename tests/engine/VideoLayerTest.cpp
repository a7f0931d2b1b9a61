/*
 * Checks how videos are shown as layers, first through the renderer's finishing pass on a plain
 * texel buffer, then through whole layers playing AVI files that each test writes into the scene's
 * folder. Playback time comes from the scene's manual clock, so a test calls Update, looks at the
 * picture, and then advances the clock to reach the next frame. Most test videos give each frame
 * its own index colour, and the texel at the picture's centre is decoded back to the frame number.
 * Limits on how long a call may block are measured separately, in real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/LayerManager.h"
#include "engine/TextureRenderer.h"
#include "engine/VideoLayer.h"
#include "platform/FileSystem.h"
#include "platform/Texture.h"
#include "tests/support/LayerTestScene.h"
#include "tools/demodata/SoundWriter.h"
#include "tools/demodata/VideoWriter.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

// Uses the real steady clock, which advancing the scene's manual clock does not move, so the
// result is the time the call truly blocked the caller.
template <typename Action>
double TimedMs(Action action) {
    const auto before = SteadyClock::now();
    action();
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - before).count();
}

uint32_t AlphaOf(uint32_t argb) { return argb >> 24; }

// The alpha the renderer gives pixel (x, y) of a width x height frame: row 0
// transparent, rows 1 and height - 1 soft, columns 0 and width - 1 soft.
uint32_t EdgeAlpha(int x, int y, int width, int height) {
    // Row 0 is tested first, so its corners are 0 and not 15. In a 5 x 4 frame (0, 0) gives 0, (0,
    // 2) gives 15 and (2, 2) gives 255. At height 3 rows 1 and 2 are both soft, so no pixel is
    // opaque.
    if (y == 0 || height < 2) return 0;
    if (y == 1 || y == height - 1 || x == 0 || x == width - 1) return 15;
    return 255;
}

// ---------------------------------------------------------------------------
// The renderer's finishing pass on its own.

struct EdgeCase {
    int width;
    int height;
};

class TextureRendererEdges : public ::testing::TestWithParam<EdgeCase> {};

// OnFrame edits the caller's buffer in place, so the same vector is filled, passed in and then
// checked texel by texel against EdgeAlpha.
TEST_P(TextureRendererEdges, DropsTheTopRowAndSoftensTheEdgesKeepingTheColours) {
    const auto [width, height] = GetParam();
    // Every texel distinct: blue = column, green = row, red = a tag.
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
    // Column and row are cut to their low byte: at width 638, column 300 is stored as blue 44. The
    // check below builds its expected colour with the same masks, so the two formulas must change
    // together.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texels[static_cast<size_t>(y) * width + x] = 0xFF770000u | (y & 0xFF) << 8 | (x & 0xFF);
    CTextureRenderer renderer;
    // The size has to be accepted before OnFrame, because a frame whose size differs from the
    // renderer's is left untouched.
    ASSERT_TRUE(renderer.SetMediaType(width, height));
    renderer.OnFrame(texels.data(), width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
            const uint32_t texel = texels[static_cast<size_t>(y) * width + x];
            const uint32_t alpha = EdgeAlpha(x, y, width, height);
            ASSERT_EQ(AlphaOf(texel), alpha);
            // A transparent texel must be zero in all four bytes, while a soft or opaque one keeps
            // its 24 colour bits and changes only in alpha.
            if (alpha == 0) {
                ASSERT_EQ(texel, 0u);
                continue;
            }
            ASSERT_EQ(texel & 0xFFFFFFu, 0x770000u | (y & 0xFF) << 8 | (x & 0xFF));
        }
    }
}

// Height 2: one row shown, all soft. Height 1: nothing shown. Width 1: every
// pixel is an edge.
INSTANTIATE_TEST_SUITE_P(Sizes, TextureRendererEdges,
                         ::testing::Values(EdgeCase{5, 4}, EdgeCase{62, 6}, EdgeCase{638, 3}, EdgeCase{4, 2},
                                           EdgeCase{3, 1}, EdgeCase{1, 4}));

// Refused sizes must leave the renderer without a size, so that 16 x 8 can still be set
// afterwards. From then on a change of width or of height alone is refused, and repeating the same
// size succeeds.
TEST(TextureRenderer, OnceSizedTheFrameSizeIsFixedAndOtherFramesAreLeftAlone) {
    CTextureRenderer renderer;
    EXPECT_FALSE(renderer.SetMediaType(0, 10));
    EXPECT_FALSE(renderer.SetMediaType(10, -1));
    // The 1,600,000,000 pixels would still fit a signed 32-bit int, but at four bytes each the
    // 6,400,000,000 bytes would not fit 32 bits.
    EXPECT_FALSE(renderer.SetMediaType(40000, 40000));  // too large to count
    EXPECT_FALSE(renderer.HasMediaType());
    ASSERT_TRUE(renderer.SetMediaType(16, 8));
    EXPECT_FALSE(renderer.SetMediaType(32, 8));
    EXPECT_FALSE(renderer.SetMediaType(16, 9));
    EXPECT_TRUE(renderer.SetMediaType(16, 8));
    EXPECT_EQ(renderer.GetWidth(), 16);
    EXPECT_EQ(renderer.GetHeight(), 8);
    std::vector<uint32_t> other(8 * 4, 0xFF123456u);
    renderer.OnFrame(other.data(), 8, 4);
    for (uint32_t texel : other) ASSERT_EQ(texel, 0xFF123456u);
    // The size matches here, so only the null pointer can stop the renderer. Nothing is compared
    // afterwards; returning without a crash is the whole check.
    renderer.OnFrame(nullptr, 16, 8);
}

// ---------------------------------------------------------------------------
// The layer over real AVIs, on the scene's manual clock.

class VideoLayerTest : public ::testing::Test {
protected:
    // The device is a constructor argument because scene_ is built in the initialiser list, before
    // SetUp could choose one. Derived fixtures pass their parameter through here.
    explicit VideoLayerTest(LayerTestScene::Device device = LayerTestScene::Device::Software)
        : scene_(SceneOptions(device)) {}
    void SetUp() override { ASSERT_TRUE(scene_.Ready()) << scene_.Problem(); }

    // Static because it runs while scene_ is being initialised, when the fixture is not yet
    // complete.
    static LayerTestScene::Options SceneOptions(LayerTestScene::Device device) {
        LayerTestScene::Options options;
        options.device = device;
        return options;
    }

    // Writes a video of index-coloured frames and returns its path. The write is checked with
    // EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
    std::string Indexed(const std::string& name, int fps, int frames, int width = 64, int height = 48) {
        VideoWriter::Options options;
        options.width = width;
        options.height = height;
        options.fps = fps;
        options.frames = frames;
        const std::string path = scene_.Folder() / name;
        EXPECT_TRUE(VideoWriter::WriteIndexedAvi(path, options));
        return path;
    }

    // x and y are offsets of the picture's centre from the centre of the screen, not a top-left
    // corner.
    std::unique_ptr<VideoLayer> Open(const std::string& path, int loop, float x = 0.0f, float y = 0.0f) {
        return std::make_unique<VideoLayer>(&scene_.Manager(), "TEST_VideoLayer", path, loop, 1.0f, x, y);
    }

    // The scenes' first-frame wait: Update (1.0), then a 10 ms sleep (which
    // moves the manual clock). The number of polls it took, or -1.
    int WaitForFirstFrame(VideoLayer& layer, int maxPolls = 500) {
        // HasFrame is tested before the sleep, so a result of 1 means that the picture came with
        // no time passing on the manual clock. The default limit of 500 polls covers 5000 ms of
        // that clock.
        for (int poll = 1; poll <= maxPolls; ++poll) {
            layer.Update(1.0f);
            if (layer.HasFrame()) return poll;
            Clock::SleepMs(10);
        }
        return -1;
    }

    static const Texture* TextureOf(const VideoLayer& layer) { return layer.GetTexture(); }
    // Rows follow each other without padding, so the width is also the row step. There is no null
    // or range check: callers make sure first that the layer has a texture and that x and y lie
    // inside it.
    static uint32_t TexelAt(const VideoLayer& layer, int x, int y) {
        const Texture* texture = layer.GetTexture();
        return texture->Texels()[static_cast<size_t>(y) * texture->Width() + x];
    }
    // Frame index of the picture now in the texture, from its centre.
    static int ShownIndex(const VideoLayer& layer) {
        // The centre lies away from the cleared top row and the soft borders. Alpha is left out of
        // the decoding, and -1 stands for a layer that has no picture yet.
        const Texture* texture = layer.GetTexture();
        if (texture == nullptr || !layer.HasFrame()) return -1;
        const uint32_t c = TexelAt(layer, texture->Width() / 2, texture->Height() / 2);
        return VideoWriter::IndexFromColour(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                            static_cast<uint8_t>(c));
    }

    LayerTestScene scene_;
};

// A picture with detail in every channel and every row, changing per frame,
// so that any change in the conversion (colours, rounding, rows, edges) shows.
void Detailed(int index, uint8_t* rgb, int pitch, int width, int height) {
    // The stored sums in kTexelCases depend on every constant here, so a change to this pattern
    // makes all of them wrong.
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch and not by width * 3, since 24-bit bitmap rows are padded to a
        // multiple of four bytes: 62 pixels take 186 bytes and 30 take 90, and neither is such a
        // multiple.
        uint8_t* row = rgb + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps in a defined way, so the same frame index and position
            // give the same value on every run.
            uint32_t h = static_cast<uint32_t>(x * 3 + index * 5) * 73856093u ^
                         static_cast<uint32_t>(y + index) * 19349663u;
            h ^= h >> 13;
            h *= 0x5bd1e995u;
            // The top five bits remain, so grain runs from 0 to 31.
            const int grain = static_cast<int>(h >> 27);
            // The sum may pass 255 and then wraps in the cast: at x = 63 of 64 the ramp gives 251,
            // and with a grain of 31 the 282 is stored as 26.
            row[x * 3 + 0] = static_cast<uint8_t>((x * 255) / width + grain);
            row[x * 3 + 1] = static_cast<uint8_t>((y * 255) / height / 2 + grain + index * 9);
            row[x * 3 + 2] = static_cast<uint8_t>(((x ^ y) * 4 + index * 17) & 0xFF);
        }
    }
}

// Takes the four bytes of each texel in memory order, alpha included, so a changed edge alters the
// sum as much as a changed colour. The start value and the multiplier are built into the stored
// sums and must stay as they are.
uint64_t Fnv1a(const uint32_t* texels, size_t count) {
    uint64_t hash = 1469598103934665603ull;
    const auto* bytes = reinterpret_cast<const uint8_t*>(texels);
    for (size_t i = 0; i < count * 4; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// The sums stand in frame order. Their number, the frame count given to the writer and the loop in
// the test all have to stay at six together.
struct TexelCase {
    int width;
    int height;
    uint64_t sums[6];  // per frame, of the texture's texels
};

// Taken from the renderer that converted 24-bit bottom-up samples; the
// pictures must stay exactly these.
const TexelCase kTexelCases[] = {
    {64, 48, {0xa32b0346d46a8b02ull, 0xfab5a845068caaceull, 0xa441126ed847ab2full, 0x02da6f16c91ffc31ull,
              0x3df43a246da003f0ull, 0xd58d1087f737a63aull}},
    {62, 46, {0xd7a909a4bd003d6full, 0x0059ead3ed9715c8ull, 0x841e6b06f4e1b05cull, 0x2b2968408845ea48ull,
              0x36f544496203cde2ull, 0x90b898aa80794037ull}},
    {30, 18, {0xec8efb40e5af7265ull, 0x2507fe743f44919full, 0x5e3d71a848a740d1ull, 0xb6bea035a7df7f85ull,
              0x207a316b1bc0e385ull, 0x981f6cec7d58b667ull}},
};

class VideoLayerTexels : public VideoLayerTest,
                         public ::testing::WithParamInterface<LayerTestScene::Device> {
protected:
    // GetParam is static and gtest sets the parameter before it creates the fixture, so it can be
    // read here although the WithParamInterface base is constructed after VideoLayerTest.
    VideoLayerTexels() : VideoLayerTest(GetParam()) {}
};

// Both devices are held to the same sums, so the choice of device must not alter a single texel of
// the texture.
TEST_P(VideoLayerTexels, EveryFrameShowsExactlyTheTexelsItAlwaysHad) {
    // The clock is not set back between sizes: the second layer opens at 120 ms and must still
    // begin with its own frame 0, so a video's time has to count from its own start.
    for (const TexelCase& c : kTexelCases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        VideoWriter::Options options;
        options.width = c.width;
        options.height = c.height;
        options.fps = 50;
        options.frames = 6;
        const std::string path = scene_.Folder() / "detailed.avi";
        ASSERT_TRUE(VideoWriter::WriteAviRgb24(path, options, [&](int index, uint8_t* rgb, int pitch) {
            Detailed(index, rgb, pitch, c.width, c.height);
        }));
        auto layer = Open(path, 0);
        for (int frame = 0; frame < 6; ++frame) {
            layer->Update(1.0f);
            // At 50 frames a second each frame lasts 20 ms, which is also the clock step below.
            // Update number k + 1 therefore falls on the start of frame k, and the count shows
            // that none was skipped or taken twice.
            ASSERT_EQ(layer->GetFramesShown(), frame + 1);
            const Texture* texture = TextureOf(*layer);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(Fnv1a(texture->Texels(), static_cast<size_t>(c.width) * c.height), c.sums[frame])
                << "frame " << frame;
            scene_.GetClock().Advance(20);
        }
        // The next size writes to the same path, so this layer is done with the file before that.
        layer->Stop();
    }
}

INSTANTIATE_TEST_SUITE_P(Devices, VideoLayerTexels,
                         ::testing::Values(LayerTestScene::Device::Software, LayerTestScene::Device::Hardware));

struct FirstFrameCase {
    int width;
    int height;
    float x;
    float y;
};

class VideoLayerFirstFrame : public VideoLayerTest, public ::testing::WithParamInterface<FirstFrameCase> {};

TEST_P(VideoLayerFirstFrame, ArrivesAtTheFirstUpdateWithItsColourEdgesAndQuad) {
    const FirstFrameCase c = GetParam();
    auto layer = Open(Indexed("first.avi", 10, 3, c.width, c.height), 0, c.x, c.y);
    EXPECT_TRUE(layer->IsEnabled());
    EXPECT_FALSE(layer->HasFrame());
    // The quad is made by the first Update, not by the constructor, so until then there is nothing
    // to take the alpha.
    EXPECT_EQ(layer->SetAlpha(0.5f), -1);  // no quad before the first update

    EXPECT_EQ(WaitForFirstFrame(*layer), 1);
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
            // The finishing pass cleared the whole of row 0, colour included, so there is no
            // colour to compare.
            if (y == 0) continue;
            ASSERT_LE(LayerTestScene::ColourDistance(texel, want), 8) << x << ", " << y;
        }
    }
    // The quad: centred on the screen centre plus the offset, integer halves,
    // stored with the half pixel.
    const LayerVertex* v = layer->FindQuadVertices(layer->GetQuadId());
    // Of the quad's six vertices, 0 is the top-left corner and 4 the bottom-right. For 62 x 46 at
    // offset (100, -50) the halves are 31 and 23, so the corners are (581.5, 311.5) and (643.5,
    // 357.5).
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v[0].x, 512 + c.x - c.width / 2 + 0.5f);
    EXPECT_FLOAT_EQ(v[0].y, 384 + c.y - c.height / 2 + 0.5f);
    EXPECT_FLOAT_EQ(v[4].x, 512 + c.x + c.width / 2 + 0.5f);
    EXPECT_FLOAT_EQ(v[4].y, 384 + c.y + c.height / 2 + 0.5f);
    EXPECT_EQ(layer->SetAlpha(0.5f), 0);
    // v points at the layer's own vertices, so it shows the new alpha without a second lookup. 0.5
    // x 255 = 127.5 is cut to 127.
    EXPECT_EQ(v[0].colour >> 24, 127u);
    layer->Stop();
}

// 62 x 46: odd halves.
INSTANTIATE_TEST_SUITE_P(Sizes, VideoLayerFirstFrame,
                         ::testing::Values(FirstFrameCase{64, 48, 0, 0}, FirstFrameCase{62, 46, 100, -50}));

struct AdvanceCase {
    const char* what;
    int fps;
    int frames;
    int stepMs;  // the game's frame time
};

class VideoLayerAdvance : public VideoLayerTest, public ::testing::WithParamInterface<AdvanceCase> {};

TEST_P(VideoLayerAdvance, TheClockChoosesEachFrameAndTheEndOfANonLoopingVideo) {
    const AdvanceCase c = GetParam();
    SCOPED_TRACE(c.what);
    // Whole milliseconds: 20 frames a second give 50 and 25 give 40. A new case needs a rate that
    // divides 1000, or t / frameMs drifts away from the frame really due.
    const int frameMs = 1000 / c.fps;
    auto layer = Open(Indexed("advance.avi", c.fps, c.frames), 0);
    // The loop has no limit of its own. It ends at the first update at or after the video's
    // length, or earlier through a failed ASSERT.
    for (int t = 0;; t += c.stepMs) {
        layer->Update(1.0f);
        if (t >= frameMs * c.frames) {
            // The end comes at the first update once the last frame's time is over.
            ASSERT_TRUE(layer->IsFinished()) << t;
            break;
        }
        ASSERT_FALSE(layer->IsFinished()) << t;
        // In the slower case the updates at 0, 130, 260, 390 and 520 ms show frames 0, 2, 5, 7 and
        // 10, and the one at 650 ms is past the 600 ms length.
        ASSERT_EQ(ShownIndex(*layer), t / frameMs) << t;
        scene_.GetClock().Advance(static_cast<uint32_t>(c.stepMs));
    }
    // Finished: the stream is released; the last picture stays.
    EXPECT_EQ(layer->GetRenderer(), nullptr);
    const int lastQuad = layer->GetQuadId();
    EXPECT_LT(TimedMs([&] { layer->Stop(); }), 50.0);
    layer->Update(1.0f);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->GetQuadId(), lastQuad);
    // This also holds when no earlier update fell on the last frame. In the slower case frame 10
    // was the last one seen while playing, so the update that ends the video has to bring up frame
    // 11.
    EXPECT_EQ(ShownIndex(*layer), c.frames - 1);
    EXPECT_LT(TimedMs([&] { layer.reset(); }), 50.0);
}

// Frames of 50 ms seen every 16 ms; frames skipped when the game's frames
// are longer than the video's (the ones in between are dropped).
INSTANTIATE_TEST_SUITE_P(Steps, VideoLayerAdvance,
                         ::testing::Values(AdvanceCase{"game faster", 20, 10, 16},
                                           AdvanceCase{"game slower", 20, 12, 130},
                                           AdvanceCase{"one step a frame", 25, 8, 40}));

TEST_F(VideoLayerTest, ALoopingVideoStartsItsNextPassWhenTheClockReachesItsEnd) {
    auto layer = Open(Indexed("loop.avi", 20, 6), 1);
    EXPECT_TRUE(layer->IsLooping());
    std::vector<int> shown;
    // Update comes before Advance, so step n sees the clock at 10 x n ms after the start.
    for (int step = 0; step < 70; ++step) {  // 700 ms: two passes of 300 ms and a bit
        layer->Update(1.0f);
        shown.push_back(ShownIndex(*layer));
        scene_.GetClock().Advance(10);
    }
    // Each pass: six frames of 50 ms (five updates each); the end of a pass
    // is taken with the last frame still shown, and the next pass's time
    // starts at that update, so its first frame shows from the next one.
    std::vector<int> expected;
    // The first pass adds 31 entries, 30 for its frames and one for the update at 300 ms that
    // still shows frame 5. Each later pass adds 30, because its frame 0 is seen only four times,
    // in the second pass from 310 to 340 ms.
    for (int pass = 0; pass < 3; ++pass) {
        for (int frame = 0; frame < 6; ++frame)
            for (int i = (pass > 0 && frame == 0) ? 1 : 0; i < 5; ++i) expected.push_back(frame);
        expected.push_back(5);
    }
    // Three passes give 91 entries and only 70 updates were made, so the tail of the third is cut
    // off.
    expected.resize(shown.size());
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(layer->IsFinished());
    EXPECT_NE(layer->GetRenderer(), nullptr);
    // A looping video does not finish by itself; Stop is what marks it finished and releases its
    // renderer.
    EXPECT_LT(TimedMs([&] { layer->Stop(); }), 100.0);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_EQ(layer->GetRenderer(), nullptr);
}

// The second run starts with the clock at 1060 ms instead of 0, so equal lists also show that only
// time since the layer's start counts. The 20 frames last about 667 ms, so each run includes a
// change of pass.
TEST_F(VideoLayerTest, TheSameClockShowsTheSameFramesEveryRun) {
    const std::string path = Indexed("again.avi", 30, 20);
    std::vector<int> runs[2];
    for (auto& run : runs) {
        auto layer = Open(path, 1);
        for (int step = 0; step < 60; ++step) {
            layer->Update(1.0f);
            run.push_back(ShownIndex(*layer));
            // Uneven steps of 7, 23 and 23 ms keep the updates from lining up with the frame
            // times.
            scene_.GetClock().Advance(step % 3 == 0 ? 7 : 23);
        }
        layer->Stop();
    }
    EXPECT_EQ(runs[0], runs[1]);
}

// At one frame a second the next frame is a full second away, so a Stop or destructor that waited
// for it would go far past the 100 ms limit.
TEST_F(VideoLayerTest, StoppingMidStreamReturnsAtOnce) {
    auto layer = Open(Indexed("slow.avi", 1, 5), 0);
    ASSERT_EQ(WaitForFirstFrame(*layer), 1);
    EXPECT_LT(TimedMs([&] { layer->Stop(); }), 100.0);
    EXPECT_TRUE(layer->IsFinished());
    EXPECT_TRUE(layer->HasFrame());
    EXPECT_LT(TimedMs([&] { layer->Stop(); }), 5.0);  // again: nothing

    // The destructor of a playing layer, too.
    auto playing = Open(Indexed("slow2.avi", 1, 5), 1);
    ASSERT_EQ(WaitForFirstFrame(*playing), 1);
    EXPECT_LT(TimedMs([&] { playing.reset(); }), 100.0);
}

// Every file here must fail while the layer is being constructed and leave it disabled, without a
// renderer, a texture or a quad. Later calls then have to return quickly and change nothing.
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
    Indexed("whole.avi", 10, 3);
    const std::string bytes = scene_.Folder().Read("whole.avi");
    // Makes sure that begin() + 100 below stays inside the string.
    ASSERT_GT(bytes.size(), 100u);
    const std::string cut = scene_.Folder() / "cut.avi";
    ASSERT_TRUE(SoundWriter::WriteFile(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100)));
    // Corrupt headers: the picture's width in the stream format zeroed; the
    // stream's kind renamed.
    const auto patched = [&](const std::string& name, const char* tag, size_t offset, const std::string& with) {
        // Bytes are overwritten in place and the length stays the same, so the chunk sizes in the
        // rest of the file still hold and only the patched field is bad.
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

    // The list also holds a path with no file behind it and, as its last entry, the folder itself.
    const std::string cases[] = {scene_.Folder() / "missing.avi", undecodable, audioFirst, text, wave, cut,
                                 noWidth, noKind, scene_.Folder().Path()};
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        std::unique_ptr<VideoLayer> layer;
        EXPECT_LT(TimedMs([&] { layer = Open(path, 1); }), 500.0);
        EXPECT_FALSE(layer->IsEnabled());
        EXPECT_EQ(layer->GetRenderer(), nullptr);
        EXPECT_LT(TimedMs([&] {
                      for (int i = 0; i < 5; ++i) layer->Update(1.0f);
                  }),
                  50.0);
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

// A video the scene asks for and the folder lacks is told to the files'
// watcher (a tool's list of what a game folder lacks); one that is there is not.
TEST_F(VideoLayerTest, AMissingVideoIsToldAsMissing) {
    std::vector<std::string> told;
    FileSystem::SetMissingObserver([&told](const std::string& path) { told.push_back(path); });
    Indexed("there.avi", 10, 3);
    const std::string missing = scene_.Folder() / "Animations/Absent.AVI";
    // The returned layers are temporaries destroyed at the end of their statements, so the report
    // has to come without any Update.
    Open(scene_.Folder() / "there.avi", 1);
    Open(missing, 1);
    // The observer holds a reference to the local vector told, so it is taken away before that
    // vector goes out of scope.
    FileSystem::SetMissingObserver({});
    // Comparing the whole list checks that the missing path is reported exactly once and spelled
    // as it was asked for, and that the existing file is not in it.
    EXPECT_EQ(told, std::vector<std::string>{missing});
}

TEST_F(VideoLayerTest, AVideoCutBeforeItsFirstFrameRunsButNeverHasAFrame) {
    Indexed("whole.avi", 20, 4);
    const std::string bytes = scene_.Folder().Read("whole.avi");
    const size_t frames = bytes.find("movi");
    ASSERT_NE(frames, std::string::npos);
    const std::string path = scene_.Folder() / "noframes.avi";
    // The cut falls right after the four letters of the tag, so the headers stay whole and the
    // layer can open the file, but no frame data follows.
    ASSERT_TRUE(SoundWriter::WriteFile(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + frames + 4)));

    for (const int loop : {0, 1}) {
        SCOPED_TRACE(loop);
        auto layer = Open(path, loop);
        // The count bounds the looping case, which does not finish by itself. Twenty steps of 10
        // ms cover the 200 ms that the four frames would have lasted.
        for (int i = 0; i < 20 && !layer->IsFinished(); ++i) {
            layer->Update(1.0f);
            scene_.GetClock().Advance(10);
        }
        // A non-looping one ends at once; a looping one rewinds an empty
        // stream for ever.
        EXPECT_EQ(layer->IsFinished(), loop == 0);
        EXPECT_FALSE(layer->HasFrame());
        EXPECT_LT(TimedMs([&] { layer->Stop(); }), 100.0);
        // This layer did run, so Stop marks it finished, unlike a layer whose file could not be
        // opened.
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_FALSE(layer->HasFrame());
    }
}

TEST_F(VideoLayerTest, VideosOfDifferentSizesPlayTogetherEachInItsOwnTexture) {
    auto small = Open(Indexed("small.avi", 15, 8, 64, 48), 1);
    auto large = Open(Indexed("large.avi", 15, 8, 320, 240), 1);
    // The clock moves after each pair of updates, so the last pair runs at 360 ms. 360 / 66.7 is
    // 5.4, which makes index 5 the picture on show.
    for (int i = 0; i < 10; ++i) {
        small->Update(1.0f);
        large->Update(1.0f);
        scene_.GetClock().Advance(40);
    }
    // 400 ms: frame 6 of 66.7 ms.
    EXPECT_EQ(ShownIndex(*small), 5);
    ASSERT_EQ(ShownIndex(*large), 5);
    EXPECT_EQ(TextureOf(*small)->Width(), 64);
    EXPECT_EQ(TextureOf(*small)->Height(), 48);
    // The loops below index the texture by these sizes, so a mismatch has to end the test here.
    ASSERT_EQ(TextureOf(*large)->Width(), 320);
    ASSERT_EQ(TextureOf(*large)->Height(), 240);
    const uint32_t want = VideoWriter::IndexColour(5);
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
    ASSERT_EQ(WaitForFirstFrame(*layer), 1);
    // Held by reference, so the checks below see the masks as each later Update and Frame leaves
    // them.
    const DirtyMasks& masks = scene_.Manager().GetMasks();
    // The columns tested below go up to 545, so the mask must be wider than that.
    ASSERT_GT(masks.width, 600);
    // A present clears the masks; the same frame again marks nothing.
    scene_.Frame();
    ASSERT_EQ(masks.rows[384], 0);
    // The clock has not moved, so the same frame is still due and Update must not mark it again.
    layer->Update(1.0f);
    EXPECT_EQ(masks.rows[384], 0);
    scene_.GetClock().Advance(50);
    layer->Update(1.0f);
    ASSERT_EQ(ShownIndex(*layer), 1);
    // The quad covers screen pixels 480.5 .. 544.5 by 360.5 .. 408.5.
    const auto marked = [&](int x, int y) { return masks.pixels[static_cast<size_t>(y) * masks.width + x] != 0; };
    // Checks the first and last pixels well inside the quad and the nearest ones clearly outside
    // it. Column 544 and row 408, where the quad's edge runs through the pixel, are left
    // unchecked.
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
    ASSERT_EQ(scene_.Manager().AddVideoLayer("TEST", "VideoLayer", Indexed("screen.avi", 20, 10), 1, 1.0f, 0.0f,
                                             0.0f),
              0);
    // The manager owns the layer, so this pointer may be used only until RemoveLayer.
    auto* layer = dynamic_cast<VideoLayer*>(scene_.Manager().FindLayer("TEST", "VideoLayer"));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetName(), "TEST_VideoLayer");
    // Each step is one frame time of 50 ms, and the picture has to pass through the texture and
    // the compositor to the captured screen before its index is read back.
    for (int frame = 0; frame < 10; ++frame) {
        layer->Update(1.0f);
        scene_.Frame();
        Image shot;
        ASSERT_TRUE(scene_.Capture(shot));
        const uint32_t c = LayerTestScene::PixelAt(shot, 512, 384);
        EXPECT_EQ(VideoWriter::IndexFromColour(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                               static_cast<uint8_t>(c)),
                  frame);
        scene_.GetClock().Advance(50);
    }
    layer->Stop();
    scene_.Manager().RemoveLayer("TEST", "VideoLayer");
    EXPECT_EQ(scene_.Manager().FindLayer("TEST", "VideoLayer"), nullptr);
}

// Turned, the video quad covers rows its unturned rectangle does not: each
// new frame reaches those too.
TEST_F(VideoLayerTest, ATurnedVideoQuadShowsEachNewFrameOverAllItsPixels) {
    ASSERT_EQ(scene_.Manager().AddVideoLayer("TEST", "VideoLayer", Indexed("turned.avi", 20, 10), 1, 1.0f, 0.0f,
                                             0.0f),
              0);
    auto* layer = dynamic_cast<VideoLayer*>(scene_.Manager().FindLayer("TEST", "VideoLayer"));
    ASSERT_NE(layer, nullptr);
    // The quad exists only after the first Update, so this has to come before MoveQuad.
    layer->Update(1.0f);
    ASSERT_TRUE(layer->HasFrame());
    // Upright about its centre: x 488 .. 536, y 352 .. 416, where unturned
    // it was x 480 .. 544, y 360 .. 408.
    ASSERT_EQ(layer->MoveQuad(layer->GetQuadId(), 480, 360, 544, 408, 3.14159265f / 2), 0);
    const auto shown = [](const Image& shot, int x, int y) {
        const uint32_t c = LayerTestScene::PixelAt(shot, x, y);
        return VideoWriter::IndexFromColour(static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8),
                                            static_cast<uint8_t>(c));
    };
    for (int frame = 0; frame < 10; ++frame) {
        SCOPED_TRACE(frame);
        scene_.Frame();
        Image shot;
        ASSERT_TRUE(scene_.Capture(shot));
        EXPECT_EQ(shown(shot, 512, 384), frame);
        // Row 355 lies inside the turned quad, which starts at 352, but above the unturned top at
        // 360. Row 412 is its counterpart below 408. A redraw limited to the unturned rectangle
        // would leave an old frame's colour in both.
        EXPECT_EQ(shown(shot, 512, 355), frame) << "above the unturned rows";
        EXPECT_EQ(shown(shot, 512, 412), frame) << "below them";
        scene_.GetClock().Advance(50);
        // Update must change the picture and leave the quad turned, or the two outer rows would
        // fail from the next round on.
        layer->Update(1.0f);
    }
    layer->Stop();
    scene_.Manager().RemoveLayer("TEST", "VideoLayer");
}

TEST_F(VideoLayerTest, OpenAndStopCyclesLeaveNothingBehind) {
    const std::string path = Indexed("cycle.avi", 20, 10);
    // The loop flag repeats every two rounds and the way of ending every three, so twelve rounds
    // go through all six combinations twice.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        auto layer = Open(path, i % 2);
        switch (i % 3) {
            case 0:  // stopped before any update
                layer->Stop();
                break;
            case 1:  // stopped with a picture
                ASSERT_EQ(WaitForFirstFrame(*layer), 1);
                layer->Stop();
                break;
            default:  // destroyed while playing
                layer->Update(1.0f);
                break;
        }
        // The limit covers the destructor alone, both after a Stop and, in the default case, while
        // the video is still playing.
        EXPECT_LT(TimedMs([&] { layer.reset(); }), 100.0);
    }
}

}  // namespace
