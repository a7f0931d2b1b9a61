#include "platform/RenderDevice.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/HardwareRenderDevice.h"
#include "platform/ImageDecoder.h"
#include "platform/Window.h"
#include "tools/demodata/ImageWriter.h"

namespace {

constexpr uint32_t kClearColour = 0xFF0000FFu;  // opaque blue

// Six vertices of a quad as the layers write them at scale 1: corners turned
// about the centre, half a pixel added.
std::vector<ScreenVertex> Quad(float left, float top, float right, float bottom, float rotation = 0.0f,
                               uint8_t alpha = 255) {
    const float cx = (left + right) * 0.5f;
    const float cy = (top + bottom) * 0.5f;
    const float c = std::cos(rotation);
    const float s = std::sin(rotation);
    const float corners[6][4] = {{left, top, 0, 0},     {right, top, 1, 0},    {left, bottom, 0, 1},
                                 {right, top, 1, 0},    {right, bottom, 1, 1}, {left, bottom, 0, 1}};
    std::vector<ScreenVertex> v;
    for (const auto& k : corners) {
        const float dx = k[0] - cx;
        const float dy = k[1] - cy;
        ScreenVertex sv{};
        sv.x = cx + (dx * c - dy * s) + 0.5f;
        sv.y = cy + (dx * s + dy * c) + 0.5f;
        sv.rhw = 1.0f;
        sv.colour = (uint32_t{alpha} << 24) | 0xFFFFFFu;
        sv.u = k[2];
        sv.v = k[3];
        v.push_back(sv);
    }
    return v;
}

struct Size {
    int width;
    int height;
};

PresentParameters Params(Size size) {
    PresentParameters p;
    p.backBufferWidth = size.width;
    p.backBufferHeight = size.height;
    p.vsync = false;
    return p;
}

class DeviceTest : public testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        // A window of another size than the back buffer: presenting scales.
        window_ = Window::Create("test", 0, 0, 326, 262);
        ASSERT_NE(window_, nullptr);
    }
    void TearDown() override {
        device_.reset();
        window_.reset();
    }

    uint32_t Pixel(const Image& frame, int x, int y) {
        return frame.texels[static_cast<size_t>(y) * static_cast<size_t>(frame.width) + static_cast<size_t>(x)];
    }

    Image Frame() {
        Image frame;
        EXPECT_TRUE(device_->ReadBackBuffer(frame));
        return frame;
    }

    std::unique_ptr<Window> window_;
    std::unique_ptr<RenderDevice> device_;
};

class HardwareDevice : public DeviceTest {
protected:
    HardwareRenderDevice* hardware_ = nullptr;  // device_

    void SetUp() override {
        DeviceTest::SetUp();
        auto device = HardwareRenderDevice::Create(*window_, Params(GetParam()));
        if (!device) {
            // No accelerated renderer on this machine: the hardware path still
            // runs, on SDL's software renderer (small quads only).
            setenv("MORVALENE_ALLOW_SOFTWARE_RENDERER", "1", 1);
            device = HardwareRenderDevice::Create(*window_, Params(GetParam()));
        }
        ASSERT_NE(device, nullptr);
        hardware_ = device.get();
        device_ = std::move(device);
        ASSERT_EQ(device_->GetKind(), RenderDevice::Kind::Hardware);
    }

    // What the window itself holds at (x, y), as RGB: its own framebuffer
    // read back, which the offscreen driver keeps after a present.
    uint32_t WindowPixel(int x, int y) {
        SDL_Renderer* renderer = SDL_GetRenderer(static_cast<SDL_Window*>(window_->NativeHandle()));
        SDL_Texture* target = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, nullptr);
        const SDL_Rect at{x, y, 1, 1};
        uint32_t pixel = 0;
        EXPECT_EQ(SDL_RenderReadPixels(renderer, &at, SDL_PIXELFORMAT_ARGB8888, &pixel, 4), 0) << SDL_GetError();
        SDL_SetRenderTarget(renderer, target);
        return pixel & 0xFFFFFFu;
    }
    // Paints the window's framebuffer without showing a frame: whatever the
    // device gives the window afterwards replaces it.
    void PaintWindow(uint32_t rgb) {
        SDL_Renderer* renderer = SDL_GetRenderer(static_cast<SDL_Window*>(window_->NativeHandle()));
        SDL_Texture* target = SDL_GetRenderTarget(renderer);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                               static_cast<Uint8>(rgb), 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderTarget(renderer, target);
    }

    std::unique_ptr<Texture> SolidTexture(int w, int h, uint32_t argb) {
        auto texture = device_->CreateTexture(w, h);
        EXPECT_NE(texture, nullptr);
        uint32_t* t = texture->LockTexels();
        std::fill(t, t + w * h, argb);
        texture->UnlockTexels();
        return texture;
    }

    // A 10 x 10 texture whose every texel differs from its neighbours.
    std::unique_ptr<Texture> PatternTexture() {
        auto texture = device_->CreateTexture(10, 10);
        uint32_t* t = texture->LockTexels();
        for (int i = 0; i < 100; ++i) {
            t[i] = 0xFF000000u | static_cast<uint32_t>((i * 25) & 0xFF) << 16 |
                   static_cast<uint32_t>((255 - i * 2) & 0xFF) << 8 | static_cast<uint32_t>((i % 2) * 200);
        }
        texture->UnlockTexels();
        return texture;
    }

    void Draw(const Texture& texture, const std::vector<ScreenVertex>& v) {
        device_->DrawTriangles(texture, v.data(), static_cast<int>(v.size()));
    }

    Image DrawFrame(const Texture& texture, const std::vector<ScreenVertex>& v, uint32_t clear = kClearColour) {
        device_->BeginScene();
        device_->Clear(clear);
        Draw(texture, v);
        device_->EndScene();
        EXPECT_EQ(device_->Present(), DeviceResult::Ok);
        return Frame();
    }
};

TEST_P(HardwareDevice, OpaqueQuadCoversExactlyItsPixelsTexelForTexel) {
    auto texture = PatternTexture();
    const Image frame = DrawFrame(*texture, Quad(0, 0, 10, 10));
    ASSERT_EQ(frame.width, GetParam().width);
    ASSERT_EQ(frame.height, GetParam().height);
    for (int y = 0; y <= 10; ++y) {
        for (int x = 0; x <= 10; ++x) {
            const uint32_t expected = (x < 10 && y < 10) ? texture->Texels()[y * 10 + x] : kClearColour;
            EXPECT_EQ(Pixel(frame, x, y), expected) << x << "," << y;
        }
    }
}

TEST_P(HardwareDevice, ColourKeyedTexelsLetTheBackgroundThrough) {
    Image picture;
    picture.width = 4;
    picture.height = 4;
    picture.texels.assign(16, 0xFF00FF00u);
    picture.texels[5] = ImageDecoder::kColourKey;
    const std::vector<uint8_t> png = ImageWriter::EncodePng(picture);
    Image decoded;
    ASSERT_TRUE(ImageDecoder::Decode(png.data(), png.size(), decoded));
    auto texture = device_->CreateTexture(4, 4);
    std::copy(decoded.texels.begin(), decoded.texels.end(), texture->LockTexels());
    texture->UnlockTexels();
    const Image frame = DrawFrame(*texture, Quad(8, 8, 12, 12));
    EXPECT_EQ(Pixel(frame, 8, 8), 0xFF00FF00u);
    EXPECT_EQ(Pixel(frame, 9, 9) & 0xFFFFFF, kClearColour & 0xFFFFFF);
    EXPECT_EQ(Pixel(frame, 10, 9), 0xFF00FF00u);
}

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

TEST_P(HardwareDevice, VertexAlphaBlendsOverTheBackground) {
    auto texture = SolidTexture(8, 8, 0xFFFF0000u);
    const Image frame = DrawFrame(*texture, Quad(2, 2, 10, 10, 0.0f, 127));
    const uint32_t p = Pixel(frame, 5, 5);
    EXPECT_NEAR(Channel(p, 16), 127, 1);  // red: 255 x 127 / 255
    EXPECT_NEAR(Channel(p, 0), 128, 1);   // blue: 255 x 128 / 255
    EXPECT_EQ(Channel(p, 8), 0);
    EXPECT_EQ(Pixel(frame, 1, 5), kClearColour);
}

TEST_P(HardwareDevice, TexelAlphaAndVertexAlphaMultiply) {
    auto texture = SolidTexture(8, 8, 0x80FF0000u);
    const Image frame = DrawFrame(*texture, Quad(2, 2, 10, 10, 0.0f, 128));
    // a = 128/255 x 128/255 = 0.252
    EXPECT_NEAR(Channel(Pixel(frame, 5, 5), 16), 64, 2);
    EXPECT_NEAR(Channel(Pixel(frame, 5, 5), 0), 191, 2);
}

TEST_P(HardwareDevice, PositiveRotationTurnsClockwise) {
    // Left half red, right half green; a quarter turn clockwise puts red on top.
    auto texture = device_->CreateTexture(2, 1);
    texture->LockTexels()[0] = 0xFFFF0000u;
    texture->LockTexels()[1] = 0xFF00FF00u;
    texture->UnlockTexels();
    const Image frame = DrawFrame(*texture, Quad(10, 20, 30, 30, 1.5707964f));
    // The 20 x 10 quad centred on (20, 25) stands upright: x 15..25, y 15..35.
    EXPECT_EQ(Pixel(frame, 20, 17), 0xFFFF0000u);
    EXPECT_EQ(Pixel(frame, 20, 33), 0xFF00FF00u);
    EXPECT_EQ(Pixel(frame, 12, 25), kClearColour);
    EXPECT_EQ(Pixel(frame, 27, 25), kClearColour);
    EXPECT_NE(Pixel(frame, 16, 25), kClearColour);
}

TEST_P(HardwareDevice, ClearRectIsClippedAndOpaque) {
    device_->BeginScene();
    device_->Clear(kClearColour);
    device_->ClearRect(-5, -5, 5, 3, 0x00000000u);
    device_->ClearRect(GetParam().width - 2, 0, 5000, 2000, 0xFF123456u);
    device_->EndScene();
    ASSERT_EQ(device_->Present(), DeviceResult::Ok);
    const Image frame = Frame();
    EXPECT_EQ(Pixel(frame, 0, 0), 0x00000000u);
    EXPECT_EQ(Pixel(frame, 4, 2), 0x00000000u);
    EXPECT_EQ(Pixel(frame, 5, 2), kClearColour);
    EXPECT_EQ(Pixel(frame, 4, 3), kClearColour);
    EXPECT_EQ(Pixel(frame, GetParam().width - 1, GetParam().height - 1), 0xFF123456u);
    EXPECT_EQ(Pixel(frame, GetParam().width - 3, 0), kClearColour);
}

TEST_P(HardwareDevice, UnlockingUploadsNewTexels) {
    auto texture = SolidTexture(4, 4, 0xFFFF0000u);
    DrawFrame(*texture, Quad(0, 0, 4, 4));
    std::fill(texture->LockTexels(), texture->LockTexels() + 16, 0xFF00FF00u);
    texture->UnlockTexels();
    EXPECT_EQ(Pixel(DrawFrame(*texture, Quad(0, 0, 4, 4)), 1, 1), 0xFF00FF00u);
}

// A new texture's texels go to the renderer with its first upload or, when
// nothing was written, when it is first drawn: never undefined.
TEST_P(HardwareDevice, ATextureDrawnBeforeItsTexelsAreWrittenShowsItsClearTexels) {
    auto texture = device_->CreateTexture(4, 4);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Pixel(DrawFrame(*texture, Quad(0, 0, 4, 4)), 1, 1), kClearColour);
    std::vector<uint32_t> red(16, 0xFFFF0000u);
    ASSERT_TRUE(texture->SwapTexels(red));
    EXPECT_EQ(Pixel(DrawFrame(*texture, Quad(0, 0, 4, 4)), 1, 1), 0xFFFF0000u);
}

// A decoded picture becomes a texture without a copy: its texels move over.
TEST_P(HardwareDevice, ATextureMadeFromAnImageTakesAndDrawsItsTexels) {
    Image picture;
    picture.width = 3;
    picture.height = 2;
    picture.texels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF123456u, 0xFFFEDCBAu, 0x00000000u};
    const std::vector<uint32_t> texels = picture.texels;
    const uint32_t* buffer = picture.texels.data();
    auto texture = device_->CreateTexture(picture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Texels(), buffer);
    EXPECT_TRUE(picture.texels.empty());
    const Image frame = DrawFrame(*texture, Quad(5, 6, 8, 8));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Pixel(frame, 5 + i % 3, 6 + i / 3), texels[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(Pixel(frame, 7, 7), kClearColour);
}

TEST_P(HardwareDevice, ImagesOfNoValidSizeMakeNoTextureAndKeepTheirTexels) {
    struct Case {
        int width;
        int height;
        size_t texels;
    };
    for (const Case c : {Case{4, 4, 15}, Case{4, 4, 17}, Case{0, 4, 0}, Case{100000, 1, 100000}}) {
        Image picture;
        picture.width = c.width;
        picture.height = c.height;
        picture.texels.assign(c.texels, 0xFFFF0000u);
        EXPECT_EQ(device_->CreateTexture(picture), nullptr) << c.width << "x" << c.height << ", " << c.texels;
        EXPECT_EQ(picture.texels.size(), c.texels);
    }
}

// Textures freed leave their renderer side for the next of their size: what
// they showed must not show through the new one.
TEST_P(HardwareDevice, ATextureInPlaceOfAFreedOneShowsOnlyItsOwnTexels) {
    for (int i = 0; i < 3; ++i) {
        auto old = PatternTexture();
        DrawFrame(*old, Quad(0, 0, 10, 10));
    }
    auto blank = device_->CreateTexture(10, 10);
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(Pixel(DrawFrame(*blank, Quad(0, 0, 10, 10)), 4, 4), kClearColour);
    blank.reset();
    auto red = SolidTexture(10, 10, 0xFFFF0000u);
    auto green = SolidTexture(10, 10, 0xFF00FF00u);
    EXPECT_EQ(Pixel(DrawFrame(*red, Quad(0, 0, 10, 10)), 4, 4), 0xFFFF0000u);
    EXPECT_EQ(Pixel(DrawFrame(*green, Quad(0, 0, 10, 10)), 4, 4), 0xFF00FF00u);
}

TEST_P(HardwareDevice, ReadBackGivesTheFramePresentedLast) {
    auto texture = SolidTexture(4, 4, 0xFFFF0000u);
    DrawFrame(*texture, Quad(0, 0, 4, 4));
    // Drawing the next frame does not change what was shown.
    device_->BeginScene();
    device_->Clear(0xFF00FF00u);
    EXPECT_EQ(Pixel(Frame(), 1, 1), 0xFFFF0000u);
    EXPECT_EQ(Pixel(Frame(), 6, 6), kClearColour);
}

// A frame left undrawn shows nothing new: the window keeps the last one,
// and gets it again whole when it lost it (exposed, resized), never the
// frame before it, which the other target still holds.
TEST_P(HardwareDevice, AnUnchangedFrameIsShownAgainOnlyWhenTheWindowNeedsIt) {
    constexpr uint32_t kBefore = 0xFF00FF00u;  // green
    constexpr uint32_t kPainted = 0xFF00FFu;   // magenta, painted over the window
    auto texture = SolidTexture(4, 4, 0xFFFF0000u);
    DrawFrame(*texture, Quad(0, 0, 4, 4), kBefore);
    const Image shown = DrawFrame(*texture, Quad(0, 0, 4, 4));
    // Far from the quad, the window shows the last frame's clear colour.
    EXPECT_EQ(WindowPixel(200, 150), kClearColour & 0xFFFFFFu);
    const RenderStats& stats = device_->GetStats();
    const long presents = stats.presents;
    PaintWindow(kPainted);
    WindowMessage m;
    for (int i = 0; i < 3; ++i) {
        window_->PeekMessage(m);
        EXPECT_EQ(hardware_->PresentUnchanged(), DeviceResult::Ok);
    }
    EXPECT_EQ(stats.presents, presents);
    EXPECT_EQ(WindowPixel(200, 150), kPainted) << "nothing shown again";
    EXPECT_EQ(Frame().texels, shown.texels);

    window_->InjectExposure();
    window_->PeekMessage(m);
    EXPECT_EQ(hardware_->PresentUnchanged(), DeviceResult::Ok);
    EXPECT_EQ(stats.presents, presents + 1) << "exposed";
    EXPECT_EQ(WindowPixel(200, 150), kClearColour & 0xFFFFFFu) << "exposed";
    PaintWindow(kPainted);
    EXPECT_EQ(hardware_->PresentUnchanged(), DeviceResult::Ok);
    EXPECT_EQ(stats.presents, presents + 1);
    EXPECT_EQ(WindowPixel(200, 150), kPainted);
    EXPECT_EQ(Frame().texels, shown.texels);

    window_->SetPosition(0, 0, 400, 300);
    window_->PeekMessage(m);
    EXPECT_EQ(hardware_->PresentUnchanged(), DeviceResult::Ok);
    EXPECT_EQ(stats.presents, presents + 2) << "resized";
    EXPECT_EQ(WindowPixel(200, 150), kClearColour & 0xFFFFFFu) << "resized";
    EXPECT_EQ(Frame().texels, shown.texels);

    // An exposure before a drawn frame is answered by that frame.
    window_->InjectExposure();
    window_->PeekMessage(m);
    DrawFrame(*texture, Quad(0, 0, 4, 4));
    EXPECT_EQ(hardware_->PresentUnchanged(), DeviceResult::Ok);
    EXPECT_EQ(stats.presents, presents + 3);

    window_->InjectRenderReset();
    window_->PeekMessage(m);
    EXPECT_EQ(hardware_->PresentUnchanged(), DeviceResult::DeviceLost);
    EXPECT_EQ(device_->TestCooperativeLevel(), DeviceResult::DeviceNotReset);
}

// A 6 x 4 picture of opaque, translucent and clear texels, and a source that
// reads it again, counting the reads.
struct Readable {
    Image picture;
    int reads = 0;
    bool readable = true;

    Readable() {
        picture.width = 6;
        picture.height = 4;
        for (uint32_t i = 0; i < 24; ++i) {
            const uint32_t alpha = i % 4 == 0 ? 0xFFu : i % 4 == 1 ? 0x80u : i % 4 == 2 ? 0u : 15u * i;
            picture.texels.push_back(alpha << 24 | (i * 10) << 16 | (200 - i * 5) << 8 | (i * 3));
        }
    }
    Image Copy() const { return picture; }
    TextureSource Source() {
        return [this](Image& out) {
            ++reads;
            if (readable) out = picture;
            return readable;
        };
    }
};

// The driver holds a drawn picture that can be read again: only its alpha
// stays, which answers the probe as the texels did; a reset reads the
// picture again and shows it as before.
TEST_P(HardwareDevice, APictureThatCanBeReadAgainKeepsOnlyItsAlphaOnceDrawn) {
    Readable readable;
    Image image = readable.Copy();
    auto texture = device_->CreateTexture(image, readable.Source());
    ASSERT_NE(texture, nullptr);
    ASSERT_NE(texture->Texels(), nullptr) << "kept until it is drawn";
    const Image before = DrawFrame(*texture, Quad(2, 3, 8, 7));
    for (int i : {0, 4, 8}) {
        EXPECT_EQ(Pixel(before, 2 + i % 6, 3 + i / 6), readable.picture.texels[i]) << "opaque texel " << i;
    }
    EXPECT_EQ(Pixel(before, 4, 3), kClearColour) << "clear texel";
    EXPECT_EQ(texture->Texels(), nullptr);
    EXPECT_EQ(readable.reads, 0);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            EXPECT_EQ(texture->AlphaAt(x, y), static_cast<int>(readable.picture.texels[y * 6 + x] >> 24)) << x << ", " << y;
        }
    }
    EXPECT_EQ(Pixel(DrawFrame(*texture, Quad(2, 3, 8, 7)), 2, 3), Pixel(before, 2, 3));
    EXPECT_EQ(readable.reads, 0) << "the driver still has them";

    WindowMessage m;
    window_->InjectRenderReset();
    window_->PeekMessage(m);
    EXPECT_EQ(device_->Present(), DeviceResult::DeviceLost);
    ASSERT_TRUE(device_->Reset(Params(GetParam())));
    EXPECT_EQ(DrawFrame(*texture, Quad(2, 3, 8, 7)).texels, before.texels);
    EXPECT_EQ(readable.reads, 1);

    // Written by its owner, the picture is no longer its file's: it keeps
    // its texels, and a reset brings back what was written.
    uint32_t* texels = texture->LockTexels();
    EXPECT_EQ(readable.reads, 2);
    EXPECT_EQ(texels[0], readable.picture.texels[0]);
    texels[0] = 0xFF00FF00u;
    texture->UnlockTexels();
    EXPECT_EQ(Pixel(DrawFrame(*texture, Quad(2, 3, 8, 7)), 2, 3), 0xFF00FF00u);
    ASSERT_NE(texture->Texels(), nullptr);
    window_->InjectRenderReset();
    window_->PeekMessage(m);
    EXPECT_EQ(device_->Present(), DeviceResult::DeviceLost);
    ASSERT_TRUE(device_->Reset(Params(GetParam())));
    EXPECT_EQ(Pixel(DrawFrame(*texture, Quad(2, 3, 8, 7)), 2, 3), 0xFF00FF00u);
    EXPECT_EQ(readable.reads, 2);
}

// A picture not drawn for 300 frames after it was made lets its texels go
// and is read again when it is first drawn; one that cannot be read again
// comes back clear, its alpha still known. A picture of one alpha keeps no
// alpha plane.
TEST_P(HardwareDevice, APictureNotDrawnForAWhileIsReadAgainWhenDrawn) {
    Readable readable;
    Image image = readable.Copy();
    auto texture = device_->CreateTexture(image, readable.Source());
    Image opaque;
    opaque.width = 3;
    opaque.height = 2;
    opaque.texels.assign(6, 0xFF336699u);
    Image opaqueCopy = opaque;
    auto uniform = device_->CreateTexture(opaqueCopy, [&opaque](Image& out) { out = opaque; return true; });
    ASSERT_TRUE(texture && uniform);
    for (int frame = 0; frame < 299; ++frame) hardware_->PresentUnchanged();
    EXPECT_NE(texture->Texels(), nullptr);
    for (int frame = 0; frame < 61; ++frame) hardware_->PresentUnchanged();
    EXPECT_EQ(texture->Texels(), nullptr);
    EXPECT_EQ(uniform->Texels(), nullptr);
    EXPECT_EQ(uniform->AlphaAt(2, 1), 255);
    EXPECT_EQ(texture->AlphaAt(1, 0), 0x80);
    EXPECT_EQ(readable.reads, 0);
    const Image drawn = DrawFrame(*texture, Quad(2, 3, 8, 7));
    EXPECT_EQ(readable.reads, 1);
    EXPECT_EQ(Pixel(drawn, 2, 3), readable.picture.texels[0]);

    Readable lost;
    Image lostImage = lost.Copy();
    auto gone = device_->CreateTexture(lostImage, lost.Source());
    ASSERT_NE(gone, nullptr);
    for (int frame = 0; frame < 360; ++frame) hardware_->PresentUnchanged();
    lost.readable = false;
    EXPECT_EQ(Pixel(DrawFrame(*gone, Quad(2, 3, 8, 7)), 2, 3), kClearColour);
    EXPECT_EQ(gone->AlphaAt(0, 0), 255);
    EXPECT_EQ(gone->AlphaAt(2, 0), 0);
}

TEST_P(HardwareDevice, LostDeviceComesBackWithItsTextures) {
    auto texture = PatternTexture();
    const Image before = DrawFrame(*texture, Quad(3, 4, 13, 14));

    window_->InjectRenderReset();
    WindowMessage m;
    window_->PeekMessage(m);
    device_->BeginScene();
    device_->Clear(kClearColour);
    Draw(*texture, Quad(3, 4, 13, 14));
    EXPECT_EQ(device_->Present(), DeviceResult::DeviceLost);
    EXPECT_EQ(device_->TestCooperativeLevel(), DeviceResult::DeviceNotReset);
    EXPECT_EQ(device_->Present(), DeviceResult::DeviceLost) << "lost until reset";

    ASSERT_TRUE(device_->Reset(Params(GetParam())));
    EXPECT_EQ(device_->TestCooperativeLevel(), DeviceResult::Ok);
    const Image after = DrawFrame(*texture, Quad(3, 4, 13, 14));
    EXPECT_EQ(after.texels, before.texels);
}

TEST_P(HardwareDevice, ResetTakesANewBackBufferSize) {
    auto texture = SolidTexture(4, 4, 0xFFFF0000u);
    ASSERT_TRUE(device_->Reset(Params({GetParam().width / 2, GetParam().height / 2})));
    EXPECT_EQ(device_->BackBufferWidth(), GetParam().width / 2);
    const Image frame = DrawFrame(*texture, Quad(0, 0, 4, 4));
    EXPECT_EQ(frame.width, GetParam().width / 2);
    EXPECT_EQ(Pixel(frame, 3, 3), 0xFFFF0000u);
}

TEST_P(HardwareDevice, TexturesMayOutliveTheirDevice) {
    auto texture = SolidTexture(4, 4, 0xFFFF0000u);
    device_.reset();
    EXPECT_EQ(texture->Texels()[0], 0xFFFF0000u);
    texture->UnlockTexels();
    texture.reset();
}

TEST_P(HardwareDevice, RefusesImpossibleTextures) {
    EXPECT_EQ(device_->CreateTexture(0, 4), nullptr);
    EXPECT_EQ(device_->CreateTexture(4, -1), nullptr);
    EXPECT_EQ(device_->CreateTexture(100000, 4), nullptr);
}

const Size kSizes[] = {{64, 48}, {160, 120}};
INSTANTIATE_TEST_SUITE_P(BackBuffers, HardwareDevice, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(HardwareDeviceChoice, SoftwareRenderDriverRefusesTheHardwareDevice) {
    auto window = Window::Create("test", 0, 0, 326, 262);
    ASSERT_NE(window, nullptr);
    const char* allowed = std::getenv("MORVALENE_ALLOW_SOFTWARE_RENDERER");
    const std::string keep = allowed ? allowed : "";
    unsetenv("MORVALENE_ALLOW_SOFTWARE_RENDERER");
    setenv("SDL_RENDER_DRIVER", "software", 1);
    EXPECT_EQ(RenderDevice::Create(*window, RenderDevice::Kind::Hardware, Params({64, 48})), nullptr);
    auto software = RenderDevice::Create(*window, RenderDevice::Kind::Software, Params({64, 48}));
    ASSERT_NE(software, nullptr);
    EXPECT_EQ(software->GetKind(), RenderDevice::Kind::Software);
    software.reset();
    unsetenv("SDL_RENDER_DRIVER");
    if (allowed) {
        setenv("MORVALENE_ALLOW_SOFTWARE_RENDERER", keep.c_str(), 1);
    }
}

TEST(HardwareDeviceChoice, VsyncDevicePresents) {
    auto window = Window::Create("test", 0, 0, 326, 262);
    ASSERT_NE(window, nullptr);
    PresentParameters params = Params({64, 48});
    params.vsync = true;
    auto device = RenderDevice::Create(*window, RenderDevice::Kind::Hardware, params);
    if (!device) {
        setenv("MORVALENE_ALLOW_SOFTWARE_RENDERER", "1", 1);
        device = RenderDevice::Create(*window, RenderDevice::Kind::Hardware, params);
    }
    ASSERT_NE(device, nullptr);
    device->Clear(kClearColour);
    EXPECT_EQ(device->Present(), DeviceResult::Ok);
    EXPECT_EQ(device->Present(), DeviceResult::Ok);
}

class SoftwareDevice : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        device_ = RenderDevice::Create(*window_, RenderDevice::Kind::Software, Params(GetParam()));
        ASSERT_NE(device_, nullptr);
        ASSERT_EQ(device_->GetKind(), RenderDevice::Kind::Software);
    }
};

TEST_P(SoftwareDevice, BackBufferIsLockable32BitArgb) {
    BackBufferLock lock;
    ASSERT_TRUE(device_->LockBackBuffer(lock));
    EXPECT_EQ(lock.width, GetParam().width);
    EXPECT_EQ(lock.height, GetParam().height);
    EXPECT_EQ(lock.pitch, GetParam().width * 4);
    device_->Clear(kClearColour);
    auto* row = reinterpret_cast<uint32_t*>(lock.bits + 3 * lock.pitch);
    row[7] = 0xFF112233u;
    device_->UnlockBackBuffer();
    ASSERT_EQ(device_->Present(), DeviceResult::Ok);
    const Image frame = Frame();
    EXPECT_EQ(Pixel(frame, 7, 3), 0xFF112233u);
    EXPECT_EQ(Pixel(frame, 6, 3), kClearColour);
    // The buffer keeps its pixels across a present: the layers redraw only
    // what changed.
    EXPECT_EQ(row[7], 0xFF112233u);
    row[8] = 0xFF445566u;
    EXPECT_EQ(Pixel(Frame(), 8, 3), kClearColour) << "read back is the frame shown";
}

TEST_P(SoftwareDevice, ClearRectIsClipped) {
    device_->Clear(kClearColour);
    device_->ClearRect(-5, -5, 5, 3, 0x00000000u);
    device_->ClearRect(GetParam().width - 2, 0, 5000, 2000, 0xFF123456u);
    device_->ClearRect(10, 10, 5, 20, 0xFFFFFFFFu);  // empty
    ASSERT_EQ(device_->Present(), DeviceResult::Ok);
    const Image frame = Frame();
    EXPECT_EQ(Pixel(frame, 4, 2), 0x00000000u);
    EXPECT_EQ(Pixel(frame, 5, 2), kClearColour);
    EXPECT_EQ(Pixel(frame, 4, 3), kClearColour);
    EXPECT_EQ(Pixel(frame, GetParam().width - 1, GetParam().height - 1), 0xFF123456u);
    EXPECT_EQ(Pixel(frame, 7, 12), kClearColour);
}

TEST_P(SoftwareDevice, TrianglesAreLeftToTheLayers) {
    auto texture = device_->CreateTexture(4, 4);
    ASSERT_NE(texture, nullptr);
    std::fill(texture->LockTexels(), texture->LockTexels() + 16, 0xFFFF0000u);
    texture->UnlockTexels();
    device_->Clear(kClearColour);
    const auto quad = Quad(0, 0, 4, 4);
    device_->DrawTriangles(*texture, quad.data(), 6);
    ASSERT_EQ(device_->Present(), DeviceResult::Ok);
    EXPECT_EQ(Pixel(Frame(), 1, 1), kClearColour);
}

TEST_P(SoftwareDevice, ATextureMadeFromAnImageTakesItsTexels) {
    Image picture;
    picture.width = 2;
    picture.height = 2;
    picture.texels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80123456u};
    const uint32_t* buffer = picture.texels.data();
    auto texture = device_->CreateTexture(picture);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Texels(), buffer);
    EXPECT_EQ(texture->Texels()[3], 0x80123456u);
    EXPECT_TRUE(picture.texels.empty());
    Image wrong;
    wrong.width = 2;
    wrong.height = 2;
    wrong.texels.assign(3, 1u);
    EXPECT_EQ(device_->CreateTexture(wrong), nullptr);
    EXPECT_EQ(wrong.texels.size(), 3u);
    // It composites from them: a picture that can be read again keeps them too.
    Image again;
    again.width = 2;
    again.height = 2;
    again.texels.assign(4, 0xFF102030u);
    int reads = 0;
    auto kept = device_->CreateTexture(again, [&reads](Image&) { return ++reads, false; });
    ASSERT_NE(kept, nullptr);
    // Frames with no row changed, as the layers present an unchanged one.
    const std::vector<uint8_t> clean(static_cast<size_t>(GetParam().height), 0);
    for (int frame = 0; frame < 400; ++frame) device_->Present(DirtyRows{clean.data(), GetParam().height});
    ASSERT_NE(kept->Texels(), nullptr);
    EXPECT_EQ(kept->Texels()[3], 0xFF102030u);
    EXPECT_EQ(reads, 0);
}

TEST_P(SoftwareDevice, LossAndResetFollowTheWindowsFlag) {
    window_->InjectRenderReset();
    WindowMessage m;
    window_->PeekMessage(m);
    EXPECT_EQ(device_->Present(), DeviceResult::DeviceLost);
    EXPECT_EQ(device_->TestCooperativeLevel(), DeviceResult::DeviceNotReset);
    ASSERT_TRUE(device_->Reset(Params({GetParam().height, GetParam().width})));
    EXPECT_EQ(device_->TestCooperativeLevel(), DeviceResult::Ok);
    BackBufferLock lock;
    ASSERT_TRUE(device_->LockBackBuffer(lock));
    EXPECT_EQ(lock.width, GetParam().height);
    EXPECT_EQ(lock.pitch, GetParam().height * 4);
    device_->Clear(0xFF00FF00u);
    ASSERT_EQ(device_->Present(), DeviceResult::Ok);
    const Image frame = Frame();
    EXPECT_EQ(frame.width, GetParam().height);
    EXPECT_EQ(Pixel(frame, frame.width - 1, frame.height - 1), 0xFF00FF00u);
}

TEST_P(SoftwareDevice, PresentsOnlyDirtyRowsAndShowsNothingAgainForAFrameWithout) {
    const int height = GetParam().height;
    const RenderStats& stats = device_->GetStats();
    device_->Clear(kClearColour);
    ASSERT_EQ(device_->Present(), DeviceResult::Ok);  // no rows given: the whole frame
    EXPECT_EQ(stats.presents, 1);
    EXPECT_EQ(stats.rowsPresented, height);

    BackBufferLock lock;
    ASSERT_TRUE(device_->LockBackBuffer(lock));
    auto row = [&](int y) { return reinterpret_cast<uint32_t*>(lock.bits + y * lock.pitch); };
    row(1)[2] = 0xFF111111u;  // drawn but not marked
    row(3)[2] = 0xFF333333u;
    row(4)[2] = 0xFF444444u;
    std::vector<uint8_t> dirty(static_cast<size_t>(height), 0);
    dirty[3] = dirty[4] = 1;
    ASSERT_EQ(device_->Present(DirtyRows{dirty.data(), height}), DeviceResult::Ok);
    EXPECT_EQ(stats.presents, 2);
    EXPECT_EQ(stats.rowsPresented, height + 2);
    Image frame = Frame();
    EXPECT_EQ(Pixel(frame, 2, 3), 0xFF333333u);
    EXPECT_EQ(Pixel(frame, 2, 4), 0xFF444444u);
    EXPECT_EQ(Pixel(frame, 2, 1), kClearColour) << "an unmarked row is not copied";

    std::fill(dirty.begin(), dirty.end(), uint8_t{0});
    ASSERT_EQ(device_->Present(DirtyRows{dirty.data(), height}), DeviceResult::Ok);
    EXPECT_EQ(stats.presents, 2) << "nothing changed, nothing shown";

    // What an exposed window showed may be gone: the next frame is shown whole.
    window_->InjectExposure();
    WindowMessage m;
    while (window_->PeekMessage(m)) {
    }
    ASSERT_EQ(device_->Present(DirtyRows{dirty.data(), height}), DeviceResult::Ok);
    EXPECT_EQ(stats.presents, 3);
    EXPECT_EQ(stats.rowsPresented, 2 * height + 2);
    EXPECT_EQ(Pixel(Frame(), 2, 1), 0xFF111111u);
    // Rows for another height than the back buffer's stand for the whole frame.
    ASSERT_EQ(device_->Present(DirtyRows{dirty.data(), height - 1}), DeviceResult::Ok);
    EXPECT_EQ(stats.rowsPresented, 3 * height + 2);
}

INSTANTIATE_TEST_SUITE_P(BackBuffers, SoftwareDevice, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<Size>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

// The window shows the software device's frame from a surface in memory,
// stretched when the window has another size (each window pixel takes the
// nearest back-buffer pixel); only changed rows are written.
TEST(SoftwareDeviceWindow, DirtyRowsReachTheWindowSurface) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        const FrameMetrics f = Window::GetFrameMetrics();
        auto window = Window::Create("test", 0, 0, 96 * scale + 2 * f.cxDlgFrame,
                                     64 * scale + f.cyCaption + 2 * f.cyDlgFrame);
        ASSERT_NE(window, nullptr);
        auto device = RenderDevice::Create(*window, RenderDevice::Kind::Software, Params({96, 64}));
        ASSERT_NE(device, nullptr);
        EXPECT_FALSE(window->HasGl());
        SDL_Window* sdl = static_cast<SDL_Window*>(window->NativeHandle());
        EXPECT_EQ(SDL_GetRenderer(sdl), nullptr);
        device->Clear(kClearColour);
        ASSERT_EQ(device->Present(), DeviceResult::Ok);
        BackBufferLock lock;
        ASSERT_TRUE(device->LockBackBuffer(lock));
        auto* back = reinterpret_cast<uint32_t*>(lock.bits);
        back[10 * 96 + 5] = 0xFF102030u;  // marked
        back[20 * 96 + 5] = 0xFF405060u;  // not marked
        std::vector<uint8_t> dirty(64, 0);
        dirty[10] = 1;
        ASSERT_EQ(device->Present(DirtyRows{dirty.data(), 64}), DeviceResult::Ok);
        SDL_Surface* surface = SDL_GetWindowSurface(sdl);
        ASSERT_NE(surface, nullptr);
        ASSERT_EQ(surface->w, 96 * scale);
        ASSERT_EQ(surface->h, 64 * scale);
        SDL_PixelFormat* format = surface->format;
        auto shown = [&](int x, int y) {
            const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
            Uint32 pixel = 0;
            std::memcpy(&pixel, row + x * format->BytesPerPixel, format->BytesPerPixel);
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(pixel, format, &r, &g, &b);
            return 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
        };
        EXPECT_EQ(shown(5 * scale, 10 * scale), 0xFF102030u);
        EXPECT_EQ(shown(6 * scale - 1, 11 * scale - 1), 0xFF102030u);
        EXPECT_EQ(shown(6 * scale, 10 * scale), kClearColour);
        EXPECT_EQ(shown(5 * scale, 20 * scale), kClearColour);
        EXPECT_EQ(shown(96 * scale - 1, 64 * scale - 1), kClearColour);
    }
}

// A hardware device leaves the window made for GL; a software device made on
// it afterwards (the fallback) takes it back from GL.
TEST(SoftwareDeviceWindow, ASoftwareDeviceAfterAHardwareOneMakesTheWindowWithoutGl) {
    auto window = Window::Create("test", 0, 0, 326, 262);
    ASSERT_NE(window, nullptr);
    auto hardware = RenderDevice::Create(*window, RenderDevice::Kind::Hardware, Params({64, 48}));
    if (!hardware || !window->HasGl()) {
        GTEST_SKIP() << "no GL renderer here";
    }
    hardware->Clear(kClearColour);
    EXPECT_EQ(hardware->Present(), DeviceResult::Ok);
    hardware.reset();
    auto software = RenderDevice::Create(*window, RenderDevice::Kind::Software, Params({64, 48}));
    ASSERT_NE(software, nullptr);
    EXPECT_FALSE(window->HasGl());
    EXPECT_EQ(window->GetClientRect().Width(), 320);
    software->Clear(kClearColour);
    ASSERT_EQ(software->Present(), DeviceResult::Ok);
    Image frame;
    ASSERT_TRUE(software->ReadBackBuffer(frame));
    EXPECT_EQ(frame.texels[47 * 64 + 63], kClearColour);
}

}  // namespace
