#include <gtest/gtest.h>

#include <string>

#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"
#include "tests/support/LayerTestScene.h"

namespace {

// A work area, and the frame a window manager draws there (left, right,
// top, bottom, as _NET_FRAME_EXTENTS gives them).
struct Desk {
    const char* what;
    WindowRect area;
    int left, right, top, bottom;
    int clientWidth, clientHeight;  // the work-area rule with that frame
};

const Desk kDesks[] = {
    {"openbox's own title bar, 1920 x 1080", {0, 0, 1920, 1080}, 1, 1, 20, 1, 1405, 1054},
    {"a tall title bar, 1920 x 1080", {0, 0, 1920, 1080}, 1, 1, 42, 1, 1376, 1032},
    {"a tall title bar, 1280 x 1024", {0, 0, 1280, 1024}, 1, 1, 42, 1, 1278, 958},
    {"a tall title bar, 1024 x 768", {0, 0, 1024, 768}, 1, 1, 42, 1, 960, 720},
};

// The work area and the frame sizes are the whole process's: both go back
// when the test ends.
class WindowFrame : public testing::Test {
protected:
    void TearDown() override {
        Window::SetWorkAreaOverride(nullptr);
        Window::ForgetFrameMetrics();
    }

    // A windowed scene whose client was sized with the assumed frame, as
    // the window is made before any window manager has spoken.
    static LayerTestScene::Options Assumed(const Desk& d) {
        Window::ForgetFrameMetrics();
        Window::SetWorkAreaOverride(&d.area);
        const WindowPlacement assumed = LayerManager::ComputeWindowPlacement(d.area, FrameMetrics{});
        LayerTestScene::Options options;
        options.clientWidth = assumed.clientWidth;
        options.clientHeight = assumed.clientHeight;
        return options;
    }
};

// The client, the back buffer and the scale agree, the frame lies in the
// work area, and the pointer just inside the bottom-left corner of the
// title screen's "Exit" ((765, 700)-(985, 760), open edges) maps inside it.
// The rule centres the client: one as wide as the work area allows leaves
// the frame's right side past its edge (on 1280 x 1024 with 3-pixel frames
// a 1280-pixel window at x 3).
void ExpectAgreement(LayerTestScene& scene, const Desk& d, const std::string& what) {
    LayerManager& manager = scene.Manager();
    Window& window = scene.GetWindow();
    const WindowRect client = window.GetClientRect();
    EXPECT_EQ(client.Width(), d.clientWidth) << what;
    EXPECT_EQ(client.Height(), d.clientHeight) << what;
    EXPECT_EQ(manager.GetDevice()->BackBufferWidth(), client.Width()) << what;
    EXPECT_EQ(manager.GetDevice()->BackBufferHeight(), client.Height()) << what;
    EXPECT_FLOAT_EQ(manager.GetScale(), static_cast<float>(client.Width()) / 1024.0f) << what;
    const WindowRect outer = window.GetWindowRect();
    EXPECT_GE(outer.left, d.area.left) << what;
    EXPECT_GE(outer.top, d.area.top) << what;
    EXPECT_LE(outer.right, d.area.right + d.right) << what;
    EXPECT_LE(outer.bottom, d.area.bottom) << what;

    // The pointer fed as the options screen feeds it.
    Mouse mouse(window, false, manager.IsDesktopResolution());
    mouse.SetOffset(manager.GetOffsetX(), manager.GetOffsetY());
    mouse.SetScale(manager.GetScale());
    window.InjectPointer(767 * client.Width() / 1024, 759 * client.Height() / 768);
    WindowMessage message;
    while (window.PeekMessage(message)) {
    }
    ASSERT_EQ(mouse.Update(), 0) << what;
    EXPECT_GT(mouse.GetX(), 765) << what;
    EXPECT_LT(mouse.GetY(), 760) << what;
}

// The window manager says its frame as the manager shows the window: the
// window is sized by it before the back buffer is made, and it fits.
TEST_F(WindowFrame, TheWindowIsSizedByTheFrameSaidBeforeTheBackBufferIsMade) {
    for (const Desk& d : kDesks) {
        LayerTestScene::Options options = Assumed(d);
        options.frameLeft = d.left;
        options.frameRight = d.right;
        options.frameTop = d.top;
        options.frameBottom = d.bottom;
        LayerTestScene scene(options);
        ASSERT_TRUE(scene.Ready()) << scene.Problem();
        ExpectAgreement(scene, d, d.what);
    }
}

// The frame said after the back buffer was made: full screen and back, and
// the widescreen switch in a window (which changes nothing a window shows),
// leave the client, the back buffer and the pointer in agreement.
TEST_F(WindowFrame, ModeChangesKeepTheClientTheBackBufferAndThePointerInAgreement) {
    struct Step {
        const char* what;
        bool fullScreen, desktopResolution;
    };
    const Step steps[] = {
        {"full screen", true, false},
        {"full screen off", false, false},
        {"the widescreen switch in a window", false, true},
        {"and off again", false, false},
    };
    for (const Desk& d : kDesks) {
        LayerTestScene scene(Assumed(d));
        ASSERT_TRUE(scene.Ready()) << scene.Problem();
        scene.GetWindow().InjectFrameExtents(d.left, d.right, d.top, d.bottom);
        scene.Frame();
        for (const Step& step : steps) {
            const std::string what = std::string(d.what) + ", " + step.what;
            ASSERT_EQ(scene.Manager().SetDisplayMode(step.fullScreen, step.desktopResolution), 1) << what;
            scene.Frame();
            if (!step.fullScreen) {
                ExpectAgreement(scene, d, what);
            }
        }
    }
}

// Whatever sized the client (the window manager refusing a size, say), the
// back buffer and the scale follow it, and say so once.
TEST_F(WindowFrame, TheBackBufferFollowsTheClient) {
    LayerTestScene scene(LayerTestScene::Options{});
    ASSERT_TRUE(scene.Ready()) << scene.Problem();
    LayerManager& manager = scene.Manager();
    EXPECT_FALSE(manager.FitToClient());
    scene.GetWindow().SetPosition(0, 0, 806, 625);
    EXPECT_TRUE(manager.FitToClient());
    EXPECT_FALSE(manager.FitToClient());
    EXPECT_EQ(manager.GetDevice()->BackBufferWidth(), 800);
    EXPECT_EQ(manager.GetDevice()->BackBufferHeight(), 600);
    EXPECT_FLOAT_EQ(manager.GetScale(), 800.0f / 1024.0f);
}

}  // namespace
