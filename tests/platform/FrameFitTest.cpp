#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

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
}

// The software device shows its frame in a window of another shape: every
// pixel of the fitted rectangle is the frame's, every pixel around it black,
// up to the bars' first column and row, over the whole height and width.
TEST(FrameFit, TheSoftwareDeviceFillsTheFittedRectangleAndBlacksTheRest) {
    struct Case {
        int clientWidth, clientHeight;
    };
    const Case cases[] = {
        {1920, 1080},  // bars left and right
        {1280, 1024},  // bars above and below
        {1000, 760},   // the frame shrunk, bars above and below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.clientWidth) + " x " + std::to_string(c.clientHeight));
        // The offscreen window's frame is 3 pixels a side and a 19-pixel caption.
        std::unique_ptr<Window> window =
            Window::Create("Morvalene - Dunmarrow Town", 0, 0, c.clientWidth + 6, c.clientHeight + 25);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->GetClientRect().Width(), c.clientWidth);
        ASSERT_EQ(window->GetClientRect().Height(), c.clientHeight);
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
        ASSERT_EQ(surface->w, c.clientWidth);
        ASSERT_EQ(surface->h, c.clientHeight);
        const render_support::FrameRect fit =
            render_support::FitFrame(params.backBufferWidth, params.backBufferHeight, surface->w, surface->h);
        int wrong = 0;
        for (int y = 0; y < surface->h; ++y) {
            const auto* row = static_cast<const uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch;
            for (int x = 0; x < surface->w; ++x) {
                const bool inside = x >= fit.x && x < fit.x + fit.width && y >= fit.y && y < fit.y + fit.height;
                const uint32_t got = reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
                if (got != (inside ? 0xFFFFFFu : 0u) && wrong++ < 5) {
                    ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << got;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
