#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerCompositor.h"
#include "engine/LayerManager.h"
#include "tests/support/LayerTestScene.h"

namespace {

using Device = LayerTestScene::Device;

constexpr uint32_t kBackground = 0xFF203040u;
constexpr uint32_t kRed = 0xFFC02020u;
constexpr uint32_t kGreen = 0xFF00C000u;
constexpr uint32_t kGlass = 0x80F08000u;  // texel alpha 128
constexpr float kQuarterTurn = 3.14159265f / 2.0f;

// Integer blends of the software compositor, worked by hand:
// glass (a = 255 * 128 / 255 = 128) over the background, and opaque white
// with quad alpha 0.5 (a = 127) over the background.
constexpr uint32_t kGlassOverBackground = 0xFF88581Fu;
constexpr uint32_t kHalfWhiteOverBackground = 0xFF8F979Fu;

// Every width the software compositor can be held to, the reference (one
// pixel at a time) first.
const CompositorWidth kWidths[] = {CompositorWidth::OnePixel, CompositorWidth::Sse2, CompositorWidth::Avx2,
                                   CompositorWidth::Widest};

std::string WidthName(CompositorWidth width) {
    switch (width) {
        case CompositorWidth::OnePixel: return "one pixel";
        case CompositorWidth::Sse2: return "SSE2";
        case CompositorWidth::Avx2: return "AVX2";
        case CompositorWidth::Widest: return "widest";
    }
    return "?";
}

LayerTestScene::Options WithWidth(CompositorWidth width) {
    LayerTestScene::Options options;
    options.compositorWidth = width;
    return options;
}

struct Probe {
    const char* what;
    float x, y;  // logical pixels
    uint32_t software;
    uint32_t hardware;
};

// Opaque, colour-keyed, translucent and rotated quads over a full-screen
// background, each on a layer of its own, their pictures at the size of their
// rectangles (the software compositor leaves out the last texel row and
// column, which would be wide bands of a stretched small picture).
void BuildScene(LayerTestScene& scene, bool withTurnedQuad) {
    Layer* back = scene.AddPictureLayer("SCENE", "BackLayer", LayerTestScene::Solid(1024, 768, kBackground));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0), -1);

    // Left half red, right half magenta: the key makes it transparent.
    Layer* keyed = scene.AddPictureLayer("SCENE", "KeyedLayer",
                                         LayerTestScene::Halves(256, 256, kRed, 0xFFFF00FFu));
    ASSERT_NE(keyed, nullptr);
    ASSERT_NE(keyed->AddQuad(100, 100, 356, 356, 0, 0, 1, 1, 0), -1);

    Layer* glass = scene.AddPictureLayer("SCENE", "GlassLayer", LayerTestScene::Solid(256, 256, kGlass));
    ASSERT_NE(glass, nullptr);
    ASSERT_NE(glass->AddQuad(500, 100, 756, 356, 0, 0, 1, 1, 0), -1);

    Layer* fade = scene.AddPictureLayer("SCENE", "FadeLayer", LayerTestScene::Solid(256, 256, 0xFFFFFFFFu));
    ASSERT_NE(fade, nullptr);
    const int faded = fade->AddQuad(100, 400, 356, 656, 0, 0, 1, 1, 0);
    ASSERT_EQ(fade->SetQuadAlpha(faded, 0.5f), 0);

    if (withTurnedQuad) {
        // 200 x 50 turned a quarter: upright over x 775..825, y 375..575.
        Layer* turned = scene.AddPictureLayer("SCENE", "TurnedLayer", LayerTestScene::Solid(200, 50, kGreen));
        ASSERT_NE(turned, nullptr);
        ASSERT_NE(turned->AddQuad(700, 450, 900, 500, 0, 0, 1, 1, kQuarterTurn), -1);
    }
}

const Probe kProbes[] = {
    {"background", 900, 700, kBackground, kBackground},
    {"opaque half of the keyed quad", 164, 228, kRed, kRed},
    {"keyed half shows what lies below", 292, 228, kBackground, kBackground},
    {"translucent texels", 628, 228, kGlassOverBackground, kGlassOverBackground},
    {"quad alpha 0.5", 228, 528, kHalfWhiteOverBackground, kHalfWhiteOverBackground},
    // Both devices draw a turned quad turned: upright over x 775..825.
    {"turned quad, upright part above", 800, 400, kGreen, kGreen},
    {"turned quad, upright part below", 800, 540, kGreen, kGreen},
    {"turned quad, centre", 800, 475, kGreen, kGreen},
    {"turned quad, its unturned ends", 720, 475, kBackground, kBackground},
};

class LayerPixelTest : public ::testing::TestWithParam<std::tuple<Device, int>> {
protected:
    static LayerTestScene::Options OptionsFor(Device device, int clientWidth) {
        LayerTestScene::Options options;
        options.device = device;
        options.clientWidth = clientWidth;
        options.clientHeight = clientWidth * 3 / 4;
        return options;
    }
};

TEST_P(LayerPixelTest, TheSceneLandsOnTheExpectedPixels) {
    const auto [device, clientWidth] = GetParam();
    LayerTestScene scene(OptionsFor(device, clientWidth));
    if (!scene.Ready()) {
        ASSERT_EQ(device, Device::Hardware) << scene.Problem();
        GTEST_SKIP() << scene.Problem();
    }
    BuildScene(scene, true);
    scene.Frame();
    Image shot;
    ASSERT_TRUE(scene.Capture(shot));
    ASSERT_EQ(shot.width, clientWidth);
    const float scale = scene.Manager().GetScale();
    // The hardware device blends in floating point: allow rounding.
    const int tolerance = device == Device::Software ? 0 : 3;
    for (const Probe& p : kProbes) {
        const int x = static_cast<int>(p.x * scale);
        const int y = static_cast<int>(p.y * scale);
        const uint32_t expected = device == Device::Software ? p.software : p.hardware;
        const uint32_t got = LayerTestScene::PixelAt(shot, x, y);
        EXPECT_LE(LayerTestScene::ColourDistance(got, expected), tolerance)
            << p.what << " at (" << x << ", " << y << "): got " << std::hex << got
            << ", expected " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(BothDevicesTwoSizes, LayerPixelTest,
                         ::testing::Combine(::testing::Values(Device::Software, Device::Hardware),
                                            ::testing::Values(1024, 640)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Device::Software
                                                    ? "Software"
                                                    : "Hardware") +
                                    std::to_string(std::get<1>(info.param));
                         });

// Every interior pixel of one picture has a pixel within one step of it in
// the other that differs by at most the tolerance (the devices place edges
// half a pixel apart and the hardware filters linearly).
int CountDisagreements(const Image& a, const Image& b, int tolerance) {
    int bad = 0;
    for (int y = 2; y < a.height - 2; ++y) {
        for (int x = 2; x < a.width - 2; ++x) {
            const uint32_t pa = LayerTestScene::PixelAt(a, x, y);
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy) {
                for (int dx = -1; dx <= 1 && !matched; ++dx) {
                    matched = LayerTestScene::ColourDistance(
                                  pa, LayerTestScene::PixelAt(b, x + dx, y + dy)) <= tolerance;
                }
            }
            bad += matched ? 0 : 1;
        }
    }
    return bad;
}

// The same scene built on both devices at a client width, one frame drawn
// and captured on each; false when the hardware device cannot be made (its
// reason in skip).
bool ShootOnBoth(int clientWidth, const std::function<void(LayerTestScene&)>& build, Image& fromHardware,
                 Image& fromSoftware, std::string& skip) {
    LayerTestScene::Options options;
    options.clientWidth = clientWidth;
    options.clientHeight = clientWidth * 3 / 4;
    options.device = Device::Hardware;
    LayerTestScene hardware(options);
    if (!hardware.Ready()) {
        skip = hardware.Problem();
        return false;
    }
    options.device = Device::Software;
    LayerTestScene software(options);
    EXPECT_TRUE(software.Ready()) << software.Problem();
    build(hardware);
    build(software);
    hardware.Frame();
    software.Frame();
    EXPECT_TRUE(hardware.Capture(fromHardware));
    EXPECT_TRUE(software.Capture(fromSoftware));
    EXPECT_EQ(fromHardware.width, fromSoftware.width);
    return true;
}

TEST(LayerDevices, AgreeOnAxisAlignedQuads) {
    for (int clientWidth : {1024, 640}) {
        Image fromHardware;
        Image fromSoftware;
        std::string skip;
        if (!ShootOnBoth(clientWidth, [](LayerTestScene& scene) { BuildScene(scene, false); }, fromHardware,
                         fromSoftware, skip)) {
            GTEST_SKIP() << skip;
        }
        ASSERT_FALSE(HasFailure());
        // Scaled down, the hardware's linear filter leaves a one-pixel fringe
        // where the keyed half meets the opaque one; nothing else may differ.
        const int allowed = fromSoftware.width * fromSoftware.height / 1000;
        EXPECT_LE(CountDisagreements(fromSoftware, fromHardware, 4), allowed) << clientWidth;
        EXPECT_LE(CountDisagreements(fromHardware, fromSoftware, 4), allowed) << clientWidth;
    }
}

// Smooth colours with a sharp cross, opaque except a keyed (transparent)
// corner block and a translucent band.
Image Pattern(int width, int height) {
    Image image = LayerTestScene::Solid(width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t texel = 0xFF000000u | (static_cast<uint32_t>(x * 255 / width) << 16) |
                             (static_cast<uint32_t>(y * 255 / height) << 8) | 0x60u;
            if (x == width / 2 || y == height / 2) texel = 0xFFFFFFFFu;
            if (x < width / 4 && y < height / 4) texel = 0;
            if (y > height * 3 / 4) texel = (texel & 0xFFFFFFu) | 0x80000000u;
            image.texels[static_cast<size_t>(y) * width + x] = texel;
        }
    }
    return image;
}

// Turned quads of every kind over a full-screen background: magnified,
// shrunk, at the picture's own size, half a turn, translucent, and one over
// the back buffer's edge.
void BuildTurnedScene(LayerTestScene& scene) {
    Layer* back = scene.AddPictureLayer("SCENE", "BackLayer", LayerTestScene::Solid(1024, 768, kBackground));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0), -1);
    Layer* layer = scene.AddPictureLayer("SCENE", "TurnedLayer", Pattern(64, 48));
    ASSERT_NE(layer, nullptr);
    struct Quad {
        float left, top, right, bottom, uRight, rotation, alpha;
    };
    const Quad quads[] = {
        {60, 60, 316, 252, 1, 0.3f, 1},        // four times the picture
        {420, 80, 484, 128, 1, -1.1f, 1},      // its own size
        {600, 60, 632, 84, 1, 2.2f, 1},        // half
        {760, 80, 960, 230, 1, 3.1415927f, 1}, // half a turn
        {80, 400, 400, 640, 0.5f, 0.8f, 0.6f}, // a part of it, translucent
        {520, 380, 760, 560, 1, kQuarterTurn, 1},
        {900, 640, 1100, 800, 1, 0.5f, 1},     // over the edge
    };
    for (const Quad& q : quads) {
        const int id = layer->AddQuad(q.left, q.top, q.right, q.bottom, 0, 0, q.uRight, 1, q.rotation);
        ASSERT_NE(id, -1);
        if (q.alpha != 1) {
            ASSERT_EQ(layer->SetQuadAlpha(id, q.alpha), 0);
        }
    }
}

// Both devices draw turned quads on the same pixels with the same colours:
// the hardware's linear filter is matched, so only edge pixels (a centre on
// a side, rounding) and blend rounding may differ.
TEST(LayerDevices, AgreeOnTurnedQuads) {
    for (int clientWidth : {1024, 640}) {
        SCOPED_TRACE(clientWidth);
        Image fromHardware;
        Image fromSoftware;
        std::string skip;
        if (!ShootOnBoth(clientWidth, BuildTurnedScene, fromHardware, fromSoftware, skip)) GTEST_SKIP() << skip;
        ASSERT_FALSE(HasFailure());
        // Pixel for pixel, all but a few near edges.
        int close = 0;
        int far = 0;
        for (int y = 0; y < fromHardware.height - 1; ++y) {
            for (int x = 0; x < fromHardware.width - 1; ++x) {
                const int d = LayerTestScene::ColourDistance(LayerTestScene::PixelAt(fromHardware, x, y),
                                                             LayerTestScene::PixelAt(fromSoftware, x, y));
                close += d <= 3 ? 1 : 0;
                far += d > 3 ? 1 : 0;
            }
        }
        EXPECT_LE(far, close / 1000) << "pixels that differ";
        // Every pixel within a step of the other's.
        const int allowed = fromSoftware.width * fromSoftware.height / 5000;
        EXPECT_LE(CountDisagreements(fromSoftware, fromHardware, 4), allowed);
        EXPECT_LE(CountDisagreements(fromHardware, fromSoftware, 4), allowed);
    }
}

// A 2 x 2 grid of 32-pixel white tiles at quad alpha 0.5 from (left, top),
// each turned about its own centre by a turn that lays the square on
// itself. On half pixels, the tiles' sides run through pixel centres.
void AddTurnedTiles(Layer* layer, float left, float top, float rotation) {
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            const float x = left + 32.0f * static_cast<float>(column);
            const float y = top + 32.0f * static_cast<float>(row);
            const int id = layer->AddQuad(x, y, x + 32.0f, y + 32.0f, 0, 0, 1, 1, rotation);
            ASSERT_NE(id, -1);
            ASSERT_EQ(layer->SetQuadAlpha(id, 0.5f), 0);
        }
    }
}

// Translucent turned tiles meet as the hardware's triangles do: a pixel
// centre on a side shared by two tiles is drawn by exactly one of them (no
// seam of double blending, no gap), and the grid as a whole covers exactly
// its own 64 x 64 pixels.
TEST(SoftwareCompositorTurned, TilesSharingASideDrawItsPixelsOnce) {
    const float kPi = 3.14159265f;
    for (CompositorWidth width : kWidths) {
        for (float rotation : {kPi / 2, kPi, -kPi / 2}) {
            SCOPED_TRACE(WidthName(width) + " at " + std::to_string(rotation));
            LayerTestScene scene(WithWidth(width));
            ASSERT_TRUE(scene.Ready()) << scene.Problem();
            Layer* back = scene.AddPictureLayer("SCENE", "BackLayer", LayerTestScene::Solid(16, 16, kBackground));
            ASSERT_NE(back, nullptr);
            ASSERT_NE(back->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0), -1);
            Layer* tiles = scene.AddPictureLayer("SCENE", "TileLayer", LayerTestScene::Solid(32, 32, 0xFFFFFFFFu));
            ASSERT_NE(tiles, nullptr);
            AddTurnedTiles(tiles, 600.5f, 300.5f, rotation);
            scene.Frame();
            Image shot;
            ASSERT_TRUE(scene.Capture(shot));
            int once = 0;
            int other = 0;
            int left = 1024, top = 768, right = -1, bottom = -1;
            for (int y = 280; y < 390; ++y) {
                for (int x = 580; x < 690; ++x) {
                    const uint32_t got = LayerTestScene::PixelAt(shot, x, y) | 0xFF000000u;
                    if (got == kBackground) continue;
                    if (got != kHalfWhiteOverBackground) {
                        if (other++ < 3) ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << got;
                        continue;
                    }
                    ++once;
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x);
                    bottom = std::max(bottom, y);
                }
            }
            EXPECT_EQ(other, 0) << "pixels blended twice";
            EXPECT_EQ(once, 64 * 64);
            EXPECT_EQ(right - left + 1, 64);
            EXPECT_EQ(bottom - top + 1, 64);
        }
    }
}

// Turned quads of every kind, and tiles whose sides run through pixel
// centres, give the same bytes however wide the compositor and the turned
// quads' sampler work.
TEST(SoftwareCompositorTurned, EveryWidthGivesTheSameBytes) {
    Image reference;
    for (CompositorWidth width : kWidths) {
        SCOPED_TRACE(WidthName(width));
        LayerTestScene scene(WithWidth(width));
        ASSERT_TRUE(scene.Ready()) << scene.Problem();
        BuildTurnedScene(scene);
        Layer* tiles = scene.AddPictureLayer("SCENE", "TileLayer", Pattern(32, 32));
        ASSERT_NE(tiles, nullptr);
        AddTurnedTiles(tiles, 440.5f, 200.5f, 3.14159265f / 2);
        AddTurnedTiles(tiles, 440.5f, 620.5f, 3.14159265f);
        AddTurnedTiles(tiles, 860.5f, 300.5f, -3.14159265f / 2);
        scene.Frame();
        Image shot;
        ASSERT_TRUE(scene.Capture(shot));
        if (width == CompositorWidth::OnePixel) {
            reference = shot;
            continue;
        }
        ASSERT_EQ(shot.texels.size(), reference.texels.size());
        int differing = 0;
        for (size_t i = 0; i < shot.texels.size(); ++i) {
            if (shot.texels[i] != reference.texels[i] && differing++ < 5) {
                ADD_FAILURE() << "pixel (" << i % shot.width << ", " << i / shot.width << "): " << std::hex
                              << shot.texels[i] << ", one pixel at a time " << reference.texels[i];
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// Pixels whose colour differs (the back buffer's alpha aside); -1 for
// pictures of different sizes.
int DifferingPixels(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int count = 0;
    for (size_t i = 0; i < a.texels.size(); ++i) count += ((a.texels[i] ^ b.texels[i]) & 0xFFFFFFu) != 0 ? 1 : 0;
    return count;
}

// The software device composites only marked pixels: a turned quad moved
// about (turned every way, on whole and half pixels, small and large,
// opaque and translucent) must leave each frame as a redraw of the whole
// screen would, with no trail behind it and no pixel of it missing.
TEST(SoftwareCompositorTurned, FramesDrawnPieceByPieceEqualAWholeRedraw) {
    for (int clientWidth : {1024, 640}) {
        SCOPED_TRACE(clientWidth);
        LayerTestScene::Options options;
        options.clientWidth = clientWidth;
        options.clientHeight = clientWidth * 3 / 4;
        LayerTestScene scene(options);
        ASSERT_TRUE(scene.Ready()) << scene.Problem();
        Layer* back = scene.AddPictureLayer("SCENE", "BackLayer", LayerTestScene::Solid(1024, 768, kBackground));
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0), -1);
        Layer* layer = scene.AddPictureLayer("SCENE", "TurnedLayer", Pattern(16, 16));
        ASSERT_NE(layer, nullptr);
        const int id = layer->AddQuad(100, 100, 140, 130, 0, 0, 1, 1, 0.3f);
        ASSERT_NE(id, -1);
        scene.Frame();
        uint32_t state = 12345;
        const auto next = [&state] {
            state = state * 1664525u + 1013904223u;
            return static_cast<float>(state >> 8) / 16777216.0f;
        };
        int failed = 0;
        for (int move = 0; move < 150 && failed < 3; ++move) {
            const bool small = next() < 0.3f;
            float width = small ? 1 + next() * 4 : 2 + next() * 200;
            float height = small ? 2 + next() * 4 : 2 + next() * 200;
            float left = -50 + next() * 1100;
            float top = -50 + next() * 850;
            if (next() < 0.5f) {
                // Sides through pixel centres or between them.
                left = std::floor(left) + (next() < 0.5f ? 0.5f : 0.0f);
                top = std::floor(top) + (next() < 0.5f ? 0.5f : 0.0f);
                width = std::floor(width);
                height = std::floor(height);
            }
            float rotation = (next() - 0.5f) * 8;
            if (next() < 0.3f) {
                rotation = 1.5707964f * static_cast<float>(static_cast<int>(next() * 5) - 2);
            }
            ASSERT_EQ(layer->MoveQuad(id, left, top, left + width, top + height, rotation), 0);
            if (next() < 0.3f) {
                ASSERT_EQ(layer->SetQuadAlpha(id, next()), 0);
            }
            scene.Frame();
            Image pieces;
            ASSERT_TRUE(scene.Capture(pieces));
            scene.Manager().GetMasks().MarkAll();
            scene.Frame();
            Image whole;
            ASSERT_TRUE(scene.Capture(whole));
            const int differing = DifferingPixels(pieces, whole);
            if (differing != 0) {
                ++failed;
                ADD_FAILURE() << differing << " pixels differ after the quad went to (" << left << ", " << top
                              << ") " << width << " x " << height << " turned " << rotation;
            }
        }
    }
}

// The software compositor's own rules, on a 1024 x 768 back buffer.
class SoftwareCompositorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene_.Ready()) << scene_.Problem();
        back_ = scene_.AddPictureLayer("SCENE", "BackLayer", LayerTestScene::Solid(1024, 768, kBackground));
        ASSERT_NE(back_, nullptr);
        ASSERT_NE(back_->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0), -1);
        sprite_ = scene_.AddPictureLayer("SCENE", "SpriteLayer", LayerTestScene::Solid(8, 8, kRed));
        ASSERT_NE(sprite_, nullptr);
        spriteId_ = sprite_->AddQuad(100, 100, 228, 228, 0, 0, 1, 1, 0);
        ASSERT_NE(spriteId_, -1);
    }
    uint32_t At(int x, int y) {
        Image shot;
        EXPECT_TRUE(scene_.Capture(shot));
        return LayerTestScene::PixelAt(shot, x, y) | 0xFF000000u;
    }

    LayerTestScene scene_{LayerTestScene::Options{}};
    Layer* back_ = nullptr;
    Layer* sprite_ = nullptr;
    int spriteId_ = -1;
};

TEST_F(SoftwareCompositorTest, OnlyMarkedPixelsAreCompositedAgain) {
    scene_.Frame();
    ASSERT_EQ(At(150, 150), kRed);
    // Hiding a layer marks nothing, so the picture keeps it ...
    sprite_->SetVisible(false);
    scene_.Frame();
    EXPECT_EQ(At(150, 150), kRed);
    // ... until something marks those pixels.
    Layer* marker = scene_.AddPictureLayer("SCENE", "MarkerLayer", LayerTestScene::Solid(4, 4, 0x00000000u));
    ASSERT_NE(marker, nullptr);
    const int mark = marker->AddQuad(140, 140, 160, 160, 0, 0, 1, 1, 0);
    ASSERT_NE(mark, -1);
    scene_.Frame();
    EXPECT_EQ(At(150, 150), kBackground);
    EXPECT_EQ(At(170, 170), kRed);
    // Two marks on the same rows with unmarked pixels between them.
    ASSERT_EQ(marker->MoveQuad(mark, 104, 180, 114, 190, 0), 0);
    ASSERT_NE(marker->AddQuad(200, 180, 210, 190, 0, 0, 1, 1, 0), -1);
    scene_.Frame();
    EXPECT_EQ(At(108, 185), kBackground);
    EXPECT_EQ(At(150, 185), kRed);
    EXPECT_EQ(At(118, 185), kRed);
    EXPECT_EQ(At(204, 185), kBackground);
}

// The compositor's integer blend for every texel alpha, against a plain
// per-pixel model, at every width: runs of every length the wide paths leave
// over, quad alphas below and at 1, and a magnified quad whose texel columns
// repeat.
TEST(SoftwareCompositorBlend, EveryPixelMatchesTheIntegerFormula) {
    // Every width the compositor may take gives these same pixels.
    for (CompositorWidth width : kWidths) {
        SCOPED_TRACE(WidthName(width));
        LayerTestScene scene(WithWidth(width));
        ASSERT_TRUE(scene.Ready()) << scene.Problem();
        Image background = LayerTestScene::Solid(1024, 768, 0);
        for (int y = 0; y < 768; ++y) {
            for (int x = 0; x < 1024; ++x) {
                background.texels[y * 1024 + x] = 0xFF008000u | (((x * 7) & 0xFFu) << 16) |
                                                  (((y * 3) & 0x7Fu) << 8) | ((x + y) & 0xFFu);
            }
        }
        Image top = LayerTestScene::Solid(256, 256, 0);
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                top.texels[y * 256 + x] = (((x + y) & 0xFFu) << 24) | (((y * 5) & 0xFFu) << 16) |
                                          (0x40u | ((x * 3 + y) & 0x3Fu)) << 8 | ((x ^ y) & 0xFFu);
            }
        }
        Layer* back = scene.AddPictureLayer("SCENE", "BackLayer", background);
        Layer* layer = scene.AddPictureLayer("SCENE", "TopLayer", top);
        ASSERT_NE(back, nullptr);
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(back->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0), -1);
        struct Quad {
            float left, top, right, bottom, uRight, vBottom, alpha;
            int texelStep;  // screen pixels per texel
            int alphaByte;
        };
        const float u250 = 250.0f / 256.0f;
        const Quad quads[] = {
            {16, 16, 266, 266, u250, u250, 0.7f, 1, 178},
            {300, 16, 550, 266, u250, u250, 1.0f, 1, 255},
            {600, 20, 843, 263, 243.0f / 256.0f, 243.0f / 256.0f, 0.3f, 1, 76},
            {16, 300, 516, 556, u250, 0.5f, 0.9f, 2, 229},
        };
        for (const Quad& q : quads) {
            const int id = layer->AddQuad(q.left, q.top, q.right, q.bottom, 0, 0, q.uRight, q.vBottom, 0);
            ASSERT_NE(id, -1);
            ASSERT_EQ(layer->SetQuadAlpha(id, q.alpha), 0);
        }
        scene.Frame();
        Image shot;
        ASSERT_TRUE(scene.Capture(shot));

        std::vector<uint32_t> expected(1024 * 768, 0u);
        for (int y = 0; y < 767; ++y) {
            for (int x = 0; x < 1023; ++x) expected[y * 1024 + x] = background.texels[y * 1024 + x];
        }
        for (const Quad& q : quads) {
            const int w = static_cast<int>(q.right - q.left);
            const int h = static_cast<int>(q.bottom - q.top);
            for (int k = 0; k < h - 1; ++k) {
                for (int n = 0; n < w; ++n) {
                    const int tx = n / q.texelStep;
                    const int ty = k / q.texelStep;
                    const uint32_t texel = top.texels[ty * 256 + tx];
                    const uint32_t at = texel >> 24;
                    if (at == 0) continue;
                    uint32_t& d = expected[(static_cast<int>(q.top) + k) * 1024 + static_cast<int>(q.left) + n];
                    const uint32_t a = static_cast<uint32_t>(q.alphaByte) * at / 255u;
                    if (a == 255u) {
                        d = texel;
                        continue;
                    }
                    uint32_t out = 0xFF000000u;
                    for (int shift = 0; shift < 24; shift += 8) {
                        const uint32_t sc = (texel >> shift) & 0xFFu;
                        const uint32_t dc = (d >> shift) & 0xFFu;
                        out |= ((a * sc + (255u - a) * dc) / 255u) << shift;
                    }
                    d = out;
                }
            }
        }
        int wrong = 0;
        for (int i = 0; i < 1024 * 768; ++i) {
            if (shot.texels[i] != expected[i] && wrong++ < 5) {
                ADD_FAILURE() << "pixel (" << i % 1024 << ", " << i / 1024 << "): " << std::hex
                              << shot.texels[i] << " expected " << expected[i];
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(SoftwareCompositorTest, AMovedSpriteLeavesTheBackgroundBehind) {
    scene_.Frame();
    ASSERT_EQ(sprite_->MoveQuad(spriteId_, 600, 500, 728, 628, 0), 0);
    scene_.Frame();
    EXPECT_EQ(At(150, 150), kBackground);
    EXPECT_EQ(At(650, 550), kRed);
    ASSERT_EQ(sprite_->RemoveQuad(spriteId_), 0);
    scene_.Frame();
    EXPECT_EQ(At(650, 550), kBackground);
}

// A turned quad covers its turned rectangle, each half of its picture on its
// own side; moved, it leaves nothing behind, and back at no turn it is
// pixel for pixel the unturned quad again.
TEST_F(SoftwareCompositorTest, ATurnedQuadCoversItsTurnedArea) {
    ASSERT_EQ(sprite_->RemoveQuad(spriteId_), 0);
    Layer* tall = scene_.AddPictureLayer("SCENE", "TallLayer", LayerTestScene::Halves(60, 200, kRed, kGreen));
    ASSERT_NE(tall, nullptr);
    const int id = tall->AddQuad(300, 200, 360, 400, 0, 0, 1, 1, 0);
    ASSERT_NE(id, -1);
    scene_.Frame();
    Image unturned;
    ASSERT_TRUE(scene_.Capture(unturned));
    ASSERT_EQ(LayerTestScene::PixelAt(unturned, 310, 300) | 0xFF000000u, kRed);
    ASSERT_EQ(LayerTestScene::PixelAt(unturned, 350, 300) | 0xFF000000u, kGreen);

    const float kPi = 3.14159265f;
    const float angles[] = {0.05f, 0.3f, -0.5f, 1.2f, kPi / 4, kPi / 2, -kPi / 2, 3 * kPi / 4, kPi, 3 * kPi / 2,
                            2 * kPi, 7.5f};
    for (float angle : angles) {
        SCOPED_TRACE(angle);
        ASSERT_EQ(tall->MoveQuad(id, 600, 450, 660, 650, angle), 0);
        scene_.Frame();
        Image away;
        ASSERT_TRUE(scene_.Capture(away));
        EXPECT_EQ(LayerTestScene::PixelAt(away, 330, 300) | 0xFF000000u, kBackground) << "a trail was left";
        ASSERT_EQ(tall->SetQuad(id, 300, 200, 360, 400, 0, 0, 1, 1, angle), 0);
        scene_.Frame();
        Image turned;
        ASSERT_TRUE(scene_.Capture(turned));
        int trail = 0;
        for (int y = 430; y < 670; ++y) {
            for (int x = 520; x < 740; ++x) trail += (LayerTestScene::PixelAt(turned, x, y) | 0xFF000000u) != kBackground;
        }
        EXPECT_EQ(trail, 0) << "a trail was left";
        // Each pixel centre turned back into the quad's own frame: well
        // inside, its half's colour; well outside, the background. A pixel
        // and a half is left for the edges and the filter.
        const float c = std::cos(angle);
        const float sn = std::sin(angle);
        int wrong = 0;
        int inside = 0;
        for (int y = 180; y < 420; ++y) {
            for (int x = 210; x < 450; ++x) {
                const float dx = static_cast<float>(x) + 0.5f - 330.0f;
                const float dy = static_cast<float>(y) + 0.5f - 300.0f;
                const float lx = dx * c + dy * sn;
                const float ly = -dx * sn + dy * c;
                const uint32_t got = LayerTestScene::PixelAt(turned, x, y) | 0xFF000000u;
                const bool outside = std::fabs(lx) > 31.5f || std::fabs(ly) > 101.5f;
                const bool within = std::fabs(lx) < 28.5f && std::fabs(ly) < 98.5f && std::fabs(lx) > 1.5f;
                if (within) ++inside;
                if ((outside && got != kBackground) || (within && got != (lx < 0 ? kRed : kGreen))) {
                    if (wrong++ < 3) ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << got;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(inside, 50 * 190);
    }
    ASSERT_EQ(tall->SetQuad(id, 300, 200, 360, 400, 0, 0, 1, 1, 0), 0);
    scene_.Frame();
    Image again;
    ASSERT_TRUE(scene_.Capture(again));
    EXPECT_EQ(DifferingPixels(unturned, again), 0);
}

// Removed, parked and inverted quads (no positive size as set) draw nothing,
// turned or not.
TEST_F(SoftwareCompositorTest, AQuadWithoutSizeDrawsNothingAtAnyTurn) {
    ASSERT_EQ(sprite_->RemoveQuad(spriteId_), 0);
    scene_.Frame();
    Image empty;
    ASSERT_TRUE(scene_.Capture(empty));
    struct Case {
        const char* what;
        float left, top, right, bottom;
    };
    const Case cases[] = {
        {"inverted", 500, 400, 300, 200},
        {"inverted across", 500, 200, 300, 400},
        {"inverted down", 300, 400, 500, 200},
        {"zero width", 300, 200, 300, 400},
        {"a single row, never drawn", 300, 200, 500, 201},
    };
    for (const Case& c : cases) {
        for (float angle : {0.0f, 0.4f, 1.5707964f, 3.1415927f}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(angle));
            const int id = sprite_->AddQuad(c.left, c.top, c.right, c.bottom, 0, 0, 1, 1, angle);
            ASSERT_NE(id, -1);
            scene_.Frame();
            Image shot;
            ASSERT_TRUE(scene_.Capture(shot));
            EXPECT_EQ(DifferingPixels(empty, shot), 0);
            ASSERT_EQ(sprite_->RemoveQuad(id), 0);
        }
    }
    // A turned quad removed is parked: its box goes back to the background.
    const int turned = sprite_->AddQuad(300, 200, 500, 400, 0, 0, 1, 1, 2.0f);
    scene_.Frame();
    Image shown;
    ASSERT_TRUE(scene_.Capture(shown));
    EXPECT_EQ(LayerTestScene::PixelAt(shown, 400, 300) | 0xFF000000u, kRed);
    ASSERT_EQ(sprite_->RemoveQuad(turned), 0);
    scene_.Frame();
    Image removed;
    ASSERT_TRUE(scene_.Capture(removed));
    EXPECT_EQ(DifferingPixels(empty, removed), 0);
}

TEST_F(SoftwareCompositorTest, TheLastRowAndColumnAreNeverComposited) {
    // Quads reaching past the bottom right, unturned and turned, over the
    // full-screen one: even they leave the last row and column alone.
    Layer* over = scene_.AddPictureLayer("SCENE", "OverLayer", LayerTestScene::Solid(8, 8, kGreen));
    ASSERT_NE(over, nullptr);
    ASSERT_NE(over->AddQuad(980, 700, 1100, 900, 0, 0, 1, 1, 0), -1);
    ASSERT_NE(over->AddQuad(-60, 700, 100, 840, 0, 0, 1, 1, 0.4f), -1);
    ASSERT_NE(over->AddQuad(960, 100, 1100, 200, 0, 0, 1, 1, -0.3f), -1);
    scene_.Frame();
    Image shot;
    ASSERT_TRUE(scene_.Capture(shot));
    // The whole back buffer is composited (not only its top-left 800 x 600),
    // up to the pixels before the last row and column.
    EXPECT_EQ(LayerTestScene::PixelAt(shot, 900, 700) | 0xFF000000u, kBackground);
    EXPECT_EQ(LayerTestScene::PixelAt(shot, 1022, 766) | 0xFF000000u, kGreen);
    EXPECT_EQ(LayerTestScene::PixelAt(shot, 20, 766) | 0xFF000000u, kGreen);
    EXPECT_EQ(LayerTestScene::PixelAt(shot, 1022, 150) | 0xFF000000u, kGreen);
    int written = 0;
    for (int x = 0; x < 1024; ++x) written += (LayerTestScene::PixelAt(shot, x, 767) & 0xFFFFFFu) != 0u;
    for (int y = 0; y < 768; ++y) written += (LayerTestScene::PixelAt(shot, 1023, y) & 0xFFFFFFu) != 0u;
    EXPECT_EQ(written, 0);
}

TEST_F(SoftwareCompositorTest, TheLastTexelRowAndColumnAreNeverDrawn) {
    // Four texels over 400 pixels: the fourth column and row (pixels 300 on)
    // are left out.
    Layer* big = scene_.AddPictureLayer("SCENE", "BigLayer", LayerTestScene::Solid(4, 4, kGreen));
    ASSERT_NE(big, nullptr);
    ASSERT_NE(big->AddQuad(400, 0, 800, 400, 0, 0, 1, 1, 0), -1);
    scene_.Frame();
    EXPECT_EQ(At(650, 250), kGreen);
    EXPECT_EQ(At(750, 250), kBackground);
    EXPECT_EQ(At(650, 350), kBackground);
}

TEST_F(SoftwareCompositorTest, DirtyRectanglesOfAScaledScreenAreInScreenPixels) {
    // At scale 0.625 a quad at logical (800, 600) lies at screen (500, 375):
    // marking it in logical pixels would miss it.
    LayerTestScene::Options options;
    options.clientWidth = 640;
    options.clientHeight = 480;
    LayerTestScene scaled(options);
    ASSERT_TRUE(scaled.Ready()) << scaled.Problem();
    Layer* back = scaled.AddPictureLayer("SCENE", "BackLayer", LayerTestScene::Solid(16, 16, kBackground));
    Layer* sprite = scaled.AddPictureLayer("SCENE", "SpriteLayer", LayerTestScene::Solid(8, 8, kRed));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(sprite, nullptr);
    ASSERT_NE(back->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0), -1);
    scaled.Frame();
    const int id = sprite->AddQuad(800, 600, 960, 720, 0, 0, 1, 1, 0);
    scaled.Frame();
    Image shot;
    ASSERT_TRUE(scaled.Capture(shot));
    EXPECT_EQ(LayerTestScene::PixelAt(shot, 550, 400) | 0xFF000000u, kRed);
    ASSERT_EQ(sprite->MoveQuad(id, 0, 0, 64, 64, 0), 0);
    scaled.Frame();
    ASSERT_TRUE(scaled.Capture(shot));
    EXPECT_EQ(LayerTestScene::PixelAt(shot, 550, 400) | 0xFF000000u, kBackground);
    EXPECT_EQ(LayerTestScene::PixelAt(shot, 20, 20) | 0xFF000000u, kRed);
}

TEST(LayerLetterbox, BarsAreClearedOnlyWithTheDesktopOption) {
    // A 1280 x 720 desktop is low: full screen uses its size either way
    // (offset x 160), but only the desktop option clears the bars.
    struct Case {
        bool desktopResolution;
        uint32_t inBar;
    };
    const Case cases[] = {{true, 0x000000u}, {false, kRed & 0xFFFFFFu}};
    for (const Case& c : cases) {
        LayerTestScene::Options options;
        options.fullScreen = true;
        options.desktopResolution = c.desktopResolution;
        options.desktopWidth = 1280;
        options.desktopHeight = 720;
        LayerTestScene scene(options);
        ASSERT_TRUE(scene.Ready()) << scene.Problem();
        ASSERT_EQ(scene.Manager().GetOffsetX(), 160);
        Layer* wide = scene.AddPictureLayer("SCENE", "WideLayer", LayerTestScene::Solid(8, 8, kRed));
        ASSERT_NE(wide, nullptr);
        // Reaches 100 logical pixels left of the logical screen.
        ASSERT_NE(wide->AddQuad(-100, 0, 1024, 768, 0, 0, 1, 1, 0), -1);
        scene.Frame();
        Image shot;
        ASSERT_TRUE(scene.Capture(shot));
        EXPECT_EQ(LayerTestScene::PixelAt(shot, 120, 300) & 0xFFFFFFu, c.inBar)
            << "desktop option " << c.desktopResolution;
        EXPECT_EQ(LayerTestScene::PixelAt(shot, 640, 300) & 0xFFFFFFu, kRed & 0xFFFFFFu);
    }
}

class LayerRenderResetTest : public ::testing::TestWithParam<Device> {};

TEST_P(LayerRenderResetTest, ThePictureComesBackFromTheKeptTexels) {
    LayerTestScene::Options options;
    options.device = GetParam();
    LayerTestScene scene(options);
    if (!scene.Ready()) {
        ASSERT_EQ(GetParam(), Device::Hardware) << scene.Problem();
        GTEST_SKIP() << scene.Problem();
    }
    BuildScene(scene, false);
    scene.Frame();
    Image before;
    ASSERT_TRUE(scene.Capture(before));

    LayerManager& manager = scene.Manager();
    const uint64_t slept = scene.GetClock().SleptMs();
    scene.GetWindow().InjectRenderReset();
    bool enabledAgain = false;
    for (int frame = 0; frame < 5 && !enabledAgain; ++frame) {
        scene.Frame();
        enabledAgain = scene.GetClock().SleptMs() > slept && manager.GetLayerAt(0)->IsEnabled();
    }
    EXPECT_GE(scene.GetClock().SleptMs() - slept, 500u) << "the lost device was not noticed";
    ASSERT_TRUE(enabledAgain);
    for (int i = 0; i < manager.GetLayerCount(); ++i) {
        EXPECT_TRUE(manager.GetLayerAt(i)->IsEnabled()) << manager.GetLayerAt(i)->GetName();
    }
    scene.Frame();
    Image after;
    ASSERT_TRUE(scene.Capture(after));
    ASSERT_EQ(after.width, before.width);
    int differing = 0;
    for (size_t i = 0; i < before.texels.size(); ++i) {
        differing += LayerTestScene::ColourDistance(before.texels[i], after.texels[i]) > 2 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
}

INSTANTIATE_TEST_SUITE_P(BothDevices, LayerRenderResetTest,
                         ::testing::Values(Device::Software, Device::Hardware),
                         [](const auto& info) {
                             return std::string(info.param == Device::Software ? "Software"
                                                                               : "Hardware");
                         });

}  // namespace
