/*
 * Checks which form full screen takes, a switch to 1024 x 768 or the desktop's own size, and that
 * the window, the device, the drawn picture and the mouse agree on it. The cases replace the
 * system's desktop size and mode list, so the outcome does not depend on the machine's screen.
 * ExpectForm does the shared checking: it compares the reported values, draws one frame and probes
 * its pixels, then sends the pointer through the same mapping. Starting in full screen, switching
 * to it later and leaving it again are tested separately, because the device is made in the first
 * case and changed in the others.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"
#include "tests/support/LayerTestScene.h"

namespace {

using Device = LayerTestScene::Device;

const char* DeviceName(Device device) { return device == Device::Hardware ? "Hardware" : "Software"; }

// What full screen should have become: the window's form, the back buffer
// and the mapping the layers and the mouse use.
struct Form {
    ScreenMode mode;
    int width, height;
    float scale;
    // The width of the left bar and the height of the top bar in back buffer pixels; the picture
    // starts at this point.
    int offsetX, offsetY;
    // False also for a form with bars that nobody blackens, where a picture reaching past the
    // logical screen shows in them.
    bool barsCleared;
};

// SDL's desktop flag contains the bit of the exclusive flag. The mask therefore leaves one bit for
// an exclusive screen, both for a desktop-sized one and 0 for a window, and the result has to be
// compared as a whole, not tested for being non-zero.
Uint32 FullScreenFlags(Window& window) {
    return SDL_GetWindowFlags(static_cast<SDL_Window*>(window.NativeHandle())) & SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// The screen took the form, the device and the mapping follow it, the bars
// are black where the picture would reach into them, and the pointer over the
// picture's centre is the logical centre.
void ExpectForm(LayerTestScene& scene, const Form& form, const std::string& what) {
    LayerManager& manager = scene.Manager();
    Window& window = scene.GetWindow();
    EXPECT_EQ(window.GetScreenMode(), form.mode) << what;
    // The desktops here are never 1024 x 768: a switched screen is exclusive.
    EXPECT_EQ(FullScreenFlags(window), form.mode == ScreenMode::FullScreenSwitched
                                           ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN)
                                           : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP))
        << what;
    EXPECT_EQ(manager.GetDevice()->BackBufferWidth(), form.width) << what;
    EXPECT_EQ(manager.GetDevice()->BackBufferHeight(), form.height) << what;
    EXPECT_FLOAT_EQ(manager.GetScale(), form.scale) << what;
    EXPECT_EQ(manager.GetOffsetX(), form.offsetX) << what;
    EXPECT_EQ(manager.GetOffsetY(), form.offsetY) << what;

    // A picture reaching past the logical screen on every side.
    Layer* layer = scene.AddPictureLayer("G", "Wide", LayerTestScene::Solid(4, 4, 0xFFFFFFFFu));
    // An ASSERT leaves just this function; the calling test goes on with its next case.
    ASSERT_NE(layer, nullptr) << what;
    // 300 logical pixels on each side are more than the bars of the forms used here. At scale
    // 1.40625 and offset 240 the left edge lands at 240 - 421.875, well outside the back buffer,
    // so the bars stay white unless something clears them.
    layer->AddQuad(-300, -300, 1324, 1068, 0, 0, 1, 1, 0);
    scene.Frame();
    Image shot;
    ASSERT_TRUE(scene.Capture(shot)) << what;
    // For 1920 x 1080 the picture is 1440 x 1080, its centre is at (240 + 720, 540) = (960, 540),
    // and the left bar is probed at x = 120.
    const int pictureWidth = static_cast<int>(1024.0f * form.scale);
    const int pictureHeight = static_cast<int>(768.0f * form.scale);
    const int centreX = form.offsetX + pictureWidth / 2;
    const int centreY = form.offsetY + pictureHeight / 2;
    EXPECT_EQ(LayerTestScene::PixelAt(shot, centreX, centreY) & 0xFFFFFFu, 0xFFFFFFu) << what;
    if (form.offsetX > 0 || form.offsetY > 0) {
        const int barX = form.offsetX > 0 ? form.offsetX / 2 : centreX;
        const int barY = form.offsetY > 0 ? form.offsetY / 2 : centreY;
        EXPECT_EQ(LayerTestScene::PixelAt(shot, barX, barY) & 0xFFFFFFu, form.barsCleared ? 0u : 0xFFFFFFu)
            << what;
    }
    manager.RemoveLayer("G", "Wide");

    Mouse mouse(window, manager.IsFullScreen(), manager.IsDesktopResolution());
    mouse.SetOffset(manager.GetOffsetX(), manager.GetOffsetY());
    mouse.SetScale(manager.GetScale());
    window.InjectPointer(centreX, centreY);
    WindowMessage message;
    // The queue is emptied first, so that Update runs with no message still waiting.
    while (window.PeekMessage(message)) {
    }
    ASSERT_EQ(mouse.Update(), 0) << what;
    // The mouse takes off the offset before it divides by the scale: (960 - 240) / 1.40625 = 512
    // and 540 / 1.40625 = 384.
    EXPECT_EQ(mouse.GetX(), 512) << what;
    EXPECT_EQ(mouse.GetY(), 384) << what;
}

const std::vector<DisplaySize> kWithTheMode = {{1024, 768}, {1920, 1080}};
const std::vector<DisplaySize> kWithoutTheMode = {{1920, 1080}};

// Full screen at the start: the screen switches to 1024 x 768 where the
// system offers the mode; elsewhere the game draws as with the desktop
// option, since a 1024 x 768 picture stretched over the desktop would lose
// its shape and every click its place.
TEST(FullScreenStart, TheDeviceIsMadeForTheFormTheScreenTook) {
    struct Case {
        const char* what;
        int desktopWidth, desktopHeight;
        std::vector<DisplaySize> modes;
        bool desktopOption;
        Form hardware;
        Form software;  // made without the desktop option
    };
    const Form kSwitched{ScreenMode::FullScreenSwitched, 1024, 768, 1.0f, 0, 0, false};
    // The smaller of the two ratios is the scale: 1080 / 768 = 1.40625 against 1920 / 1024 =
    // 1.875. The picture is then 1440 wide and leaves (1920 - 1440) / 2 = 240 on each side.
    const Form kDesktop1080{ScreenMode::FullScreenDesktop, 1920, 1080, 1.40625f, 240, 0, true};
    const Case cases[] = {
        {"the mode is offered", 1920, 1080, kWithTheMode, false, kSwitched, kSwitched},
        {"the mode is not offered", 1920, 1080, kWithoutTheMode, false, kDesktop1080, kDesktop1080},
        {"the desktop option", 1920, 1080, kWithTheMode, true, kDesktop1080, kSwitched},
        {"a desktop as high as wide screens are", 1280, 1024, {{1280, 1024}}, false,
         {ScreenMode::FullScreenDesktop, 1280, 1024, 1.25f, 0, 32, true},
         {ScreenMode::FullScreenDesktop, 1280, 1024, 1.25f, 0, 32, true}},
        {"a low desktop takes its own size, without clearing the bars", 1280, 720, {{1024, 768}, {1280, 720}},
         false, {ScreenMode::FullScreenDesktop, 1280, 720, 0.9375f, 160, 0, false},
         {ScreenMode::FullScreenDesktop, 1280, 720, 0.9375f, 160, 0, false}},
    };
    // Software comes first because a skip ends the whole test: by the time a missing hardware
    // device can cause one, the software cases have run.
    for (const Device device : {Device::Software, Device::Hardware}) {
        for (const Case& c : cases) {
            LayerTestScene::Options options;
            options.device = device;
            options.fullScreen = true;
            options.desktopResolution = c.desktopOption;
            options.desktopWidth = c.desktopWidth;
            options.desktopHeight = c.desktopHeight;
            options.overrideModes = true;
            options.modes = c.modes;
            LayerTestScene scene(options);
            if (!scene.Ready()) {
                // A scene that is not ready is excused for hardware alone; with the software
                // device it is a failure.
                ASSERT_EQ(device, Device::Hardware) << scene.Problem();
                GTEST_SKIP() << scene.Problem();
            }
            ExpectForm(scene, device == Device::Hardware ? c.hardware : c.software,
                       std::string(c.what) + ", " + DeviceName(device));
        }
    }
}

// Leaving full screen gives the window its frame, its place and its size
// back, and the device draws for the client again.
TEST(FullScreenModes, LeavingTheSwitchedScreenGivesTheWindowBack) {
    const WindowRect area{0, 0, 1280, 1024};
    Window::SetWorkAreaOverride(&area);
    // Takes the override back even when an ASSERT returns early, so it cannot leak into later
    // tests. It is declared after the area and so runs while the area still exists.
    struct ClearedAfter {
        ~ClearedAfter() { Window::SetWorkAreaOverride(nullptr); }
    } clearedAfter;
    const WindowPlacement place = LayerManager::ComputeWindowPlacement(area, Window::GetFrameMetrics());
    LayerTestScene::Options options;
    options.clientWidth = place.clientWidth;
    options.clientHeight = place.clientHeight;
    options.desktopWidth = 1920;
    options.desktopHeight = 1080;
    options.overrideModes = true;
    options.modes = kWithTheMode;
    {
        LayerTestScene scene(options);
        ASSERT_TRUE(scene.Ready()) << scene.Problem();
        LayerManager& manager = scene.Manager();
        manager.PlaceWindow();
        // Taken after PlaceWindow, so it is the placed window that has to come back and not the
        // one the scene first opened.
        const WindowRect before = scene.GetWindow().GetWindowRect();

        ASSERT_EQ(manager.SetDisplayMode(true, false), 1);
        EXPECT_EQ(scene.GetWindow().GetScreenMode(), ScreenMode::FullScreenSwitched);
        EXPECT_EQ(scene.GetWindow().GetClientRect().Width(), 1024);
        EXPECT_EQ(scene.GetWindow().GetClientRect().Height(), 768);

        ASSERT_EQ(manager.SetDisplayMode(false, false), 1);
        Window& window = scene.GetWindow();
        EXPECT_EQ(window.GetScreenMode(), ScreenMode::Windowed);
        const Uint32 flags = SDL_GetWindowFlags(static_cast<SDL_Window*>(window.NativeHandle()));
        EXPECT_EQ(flags & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS), 0u);
        const WindowRect after = window.GetWindowRect();
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        // The outer size includes the frame, the client size does not. Checking both shows that
        // the frame is back and has not been taken out of the client area.
        EXPECT_EQ(after.Width(), place.width);
        EXPECT_EQ(after.Height(), place.height);
        EXPECT_EQ(window.GetClientRect().Width(), place.clientWidth);
        EXPECT_EQ(window.GetClientRect().Height(), place.clientHeight);
        EXPECT_EQ(manager.GetDevice()->BackBufferWidth(), place.clientWidth);
        EXPECT_EQ(manager.GetDevice()->BackBufferHeight(), place.clientHeight);
        // In a window the scale follows from the client width alone, and there is no offset.
        EXPECT_FLOAT_EQ(manager.GetScale(), static_cast<float>(place.clientWidth) / 1024.0f);
        EXPECT_EQ(manager.GetOffsetX(), 0);
    }
}

class FullScreenModes : public testing::TestWithParam<Device> {};

// The options screen's switch to full screen without the desktop option.
TEST_P(FullScreenModes, TheScreenSwitchesWhereItCanAndElseDrawsAsTheDesktopSize) {
    struct Case {
        const char* what;
        std::vector<DisplaySize> modes;
        Form form;
    };
    const Case cases[] = {
        {"the mode is offered", kWithTheMode, {ScreenMode::FullScreenSwitched, 1024, 768, 1.0f, 0, 0, false}},
        {"the mode is not offered", kWithoutTheMode,
         {ScreenMode::FullScreenDesktop, 1920, 1080, 1.40625f, 240, 0, true}},
    };
    for (const Case& c : cases) {
        LayerTestScene::Options options;
        options.device = GetParam();
        options.desktopWidth = 1920;
        options.desktopHeight = 1080;
        options.overrideModes = true;
        options.modes = c.modes;
        LayerTestScene scene(options);
        if (!scene.Ready()) {
            ASSERT_EQ(GetParam(), Device::Hardware) << scene.Problem();
            GTEST_SKIP() << scene.Problem();
        }
        ASSERT_EQ(scene.Manager().SetDisplayMode(true, false), 1) << c.what;
        ExpectForm(scene, c.form, c.what);
    }
}

// The last argument names the two instances after their device, so a failure or a skip shows which
// one it concerns.
INSTANTIATE_TEST_SUITE_P(EachDevice, FullScreenModes, testing::Values(Device::Software, Device::Hardware),
                         [](const testing::TestParamInfo<Device>& info) { return DeviceName(info.param); });

}  // namespace
