#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/RenderDevice.h"
#include "platform/RenderSupport.h"
#include "platform/Window.h"

namespace {

// A frame shown in a window of another shape keeps its own, centred between
// black bars.
TEST(FrameFit, TheFrameKeepsItsShapeInTheWindow) {
    struct Case {
        int frameWidth, frameHeight, windowWidth, windowHeight;
        render_support::FrameRect fit;
    };
    const Case cases[] = {
        {1024, 768, 1920, 1080, {240, 0, 1440, 1080}},
        {1024, 768, 1024, 768, {0, 0, 1024, 768}},
        {1920, 1080, 1920, 1080, {0, 0, 1920, 1080}},
        {1024, 768, 1280, 1024, {0, 32, 1280, 960}},
        {1400, 1050, 1405, 1054, {0, 0, 1405, 1053}},
        {1024, 768, 2048, 1536, {0, 0, 2048, 1536}},
        {1024, 768, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const render_support::FrameRect fit =
            render_support::FitFrame(c.frameWidth, c.frameHeight, c.windowWidth, c.windowHeight);
        EXPECT_EQ(fit.x, c.fit.x) << c.windowWidth << " x " << c.windowHeight;
        EXPECT_EQ(fit.y, c.fit.y) << c.windowWidth << " x " << c.windowHeight;
        EXPECT_EQ(fit.width, c.fit.width) << c.windowWidth << " x " << c.windowHeight;
        EXPECT_EQ(fit.height, c.fit.height) << c.windowWidth << " x " << c.windowHeight;
    }

    // The software device shows a 1024 x 768 frame in a 1920 x 1080 window.
    std::unique_ptr<Window> window = Window::Create("Morvalene - Dunmarrow Town", 0, 0, 1926, 1105);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetClientRect().Width(), 1920);
    PresentParameters params;
    params.vsync = false;
    params.lockableBackBuffer = true;
    std::unique_ptr<RenderDevice> device = RenderDevice::Create(*window, RenderDevice::Kind::Software, params);
    ASSERT_NE(device, nullptr);
    device->BeginScene();
    device->Clear(0xFFFFFFFFu);
    device->EndScene();
    ASSERT_EQ(device->Present(), DeviceResult::Ok);
    SDL_Surface* surface = SDL_GetWindowSurface(static_cast<SDL_Window*>(window->NativeHandle()));
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->format->BytesPerPixel, 4);
    const auto pixel = [surface](int x, int y) {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    };
    EXPECT_EQ(pixel(239, 540), 0u);
    EXPECT_EQ(pixel(240, 540), 0xFFFFFFu);
    EXPECT_EQ(pixel(1679, 0), 0xFFFFFFu);
    EXPECT_EQ(pixel(1680, 1079), 0u);
}

}  // namespace
