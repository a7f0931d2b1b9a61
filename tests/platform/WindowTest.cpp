#include "platform/Window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        window_ = Window::Create("Morvalene - Dunmarrow Town", 100, 50, 646, 502);
        ASSERT_NE(window_, nullptr);
    }
    // The frame sizes a test had the window manager say are known to the
    // whole process.
    void TearDown() override { Window::ForgetFrameMetrics(); }

    // Pumps until the queue is empty; the window messages in order.
    std::vector<WindowMessageType> Drain() {
        std::vector<WindowMessageType> types;
        WindowMessage m;
        while (window_->PeekMessage(m)) {
            types.push_back(m.type);
        }
        return types;
    }

    std::unique_ptr<Window> window_;
};

TEST_F(WindowTest, OuterRectangleIsTheClientPlusTheFrame) {
    const FrameMetrics f = Window::GetFrameMetrics();
    const WindowRect outer = window_->GetWindowRect();
    const WindowRect client = window_->GetClientRect();
    EXPECT_EQ(outer.left, 100);
    EXPECT_EQ(outer.top, 50);
    EXPECT_EQ(outer.Width(), 646);
    EXPECT_EQ(outer.Height(), 502);
    EXPECT_EQ(client.Width(), 646 - 2 * f.cxDlgFrame);
    EXPECT_EQ(client.Height(), 502 - f.cyCaption - 2 * f.cyDlgFrame);

    window_->SetPosition(20, 30, 406, 322);
    const WindowRect moved = window_->GetWindowRect();
    EXPECT_EQ(moved.left, 20);
    EXPECT_EQ(moved.top, 30);
    EXPECT_EQ(moved.Width(), 406);
    EXPECT_EQ(moved.Height(), 322);
}

TEST_F(WindowTest, CursorPositionMapsBackToTheClientThroughTheFrame) {
    window_->InjectPointer(30, 40);
    Drain();
    int x = 0;
    int y = 0;
    window_->GetCursorPos(x, y);
    const WindowRect outer = window_->GetWindowRect();
    const FrameMetrics f = Window::GetFrameMetrics();
    EXPECT_EQ(x - outer.left - f.cxDlgFrame, 30);
    EXPECT_EQ(y - outer.top - f.cyCaption - f.cyDlgFrame, 40);
    EXPECT_EQ(window_->Input().PointerX(), 30);
    EXPECT_EQ(window_->Input().PointerY(), 40);

    // Full screen: the client is the screen.
    window_->SetScreenMode(ScreenMode::FullScreenDesktop, 0, 0);
    window_->GetCursorPos(x, y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
    window_->SetScreenMode(ScreenMode::Windowed, 0, 0);
}

// The frame sizes the window manager says are taken, and the window asks
// once to be placed again by them: when it is first shown, and when its
// frame comes back after full screen. Meanwhile the client keeps its size
// and the outer rectangle is worked out with the sizes said.
TEST_F(WindowTest, TheWindowManagersFrameSizesAskForThePlacementOnce) {
    window_->InjectFrameExtents(1, 1, 42, 1);
    EXPECT_TRUE(Drain().empty()) << "no window message";
    EXPECT_TRUE(window_->ConsumeFrameChange());
    EXPECT_FALSE(window_->ConsumeFrameChange());
    const FrameMetrics f = Window::GetFrameMetrics();
    EXPECT_EQ(f.cxDlgFrame, 1);
    EXPECT_EQ(f.cyDlgFrame, 1);
    EXPECT_EQ(f.cyCaption, 41);
    EXPECT_EQ(window_->GetClientRect().Width(), 640);
    EXPECT_EQ(window_->GetClientRect().Height(), 477);
    EXPECT_EQ(window_->GetWindowRect().Width(), 642);
    EXPECT_EQ(window_->GetWindowRect().Height(), 520);
    Drain();
    EXPECT_FALSE(window_->ConsumeFrameChange()) << "nothing changed since";

    window_->SetScreenMode(ScreenMode::FullScreenDesktop, 0, 0);
    Drain();
    EXPECT_FALSE(window_->ConsumeFrameChange()) << "a full-screen window has no frame";
    window_->SetScreenMode(ScreenMode::Windowed, 0, 0);
    Drain();
    EXPECT_TRUE(window_->ConsumeFrameChange()) << "the frame came back";

    window_->InjectFrameExtents(2, 2, 30, 2);
    Drain();
    EXPECT_TRUE(window_->ConsumeFrameChange()) << "other sizes";
    EXPECT_EQ(Window::GetFrameMetrics().cyCaption, 28);
}

TEST_F(WindowTest, InjectedMotionGivesDeltasAndButtons) {
    window_->InjectPointer(10, 10);
    window_->InjectPointer(15, 7);
    window_->InjectButton(0, true);
    window_->InjectButton(1, true);
    window_->InjectButton(1, false);
    Drain();
    int dx = 0;
    int dy = 0;
    uint8_t buttons[8];
    ASSERT_TRUE(window_->Input().ReadMouse(dx, dy, buttons));
    EXPECT_EQ(dx, 15);
    EXPECT_EQ(dy, 7);
    EXPECT_EQ(buttons[0], 0x80);
    // The right button's tap reads down once, then up.
    EXPECT_EQ(buttons[1], 0x80);
    window_->InjectPointer(12, 9);
    Drain();
    ASSERT_TRUE(window_->Input().ReadMouse(dx, dy, buttons));
    EXPECT_EQ(dx, -3);
    EXPECT_EQ(dy, 2);
    EXPECT_EQ(buttons[0], 0x80);
    EXPECT_EQ(buttons[1], 0);
}

TEST_F(WindowTest, InjectedKeysArriveByScanCode) {
    for (int code : {1, 2, 14, 28, 30, 42, 54, 57, 0xC8, 0xCB, 0xD3}) {
        window_->InjectKey(code, true);
        Drain();
        uint8_t keys[256];
        ASSERT_TRUE(window_->Input().ReadKeyboard(keys));
        EXPECT_EQ(keys[code], 0x80) << code;
        window_->InjectKey(code, false);
        Drain();
        ASSERT_TRUE(window_->Input().ReadKeyboard(keys));
        EXPECT_EQ(keys[code], 0) << code;
    }
}

TEST_F(WindowTest, CapsLockFollowsTheModifierState) {
    const bool before = window_->Input().IsCapsLockOn();
    window_->InjectKey(58, true);
    window_->InjectKey(58, false);
    Drain();
    EXPECT_EQ(window_->Input().IsCapsLockOn(), !before);
    window_->InjectKey(58, true);
    window_->InjectKey(58, false);
    Drain();
    EXPECT_EQ(window_->Input().IsCapsLockOn(), before);
}

TEST_F(WindowTest, FocusGivesOneActivationMessagePerPeek) {
    window_->InjectKey(30, true);
    window_->InjectFocus(false);
    window_->InjectFocus(true);
    WindowMessage m;
    ASSERT_TRUE(window_->PeekMessage(m));
    EXPECT_EQ(m.type, WindowMessageType::Deactivate);
    // Both events were taken from SDL at once; the window follows the last.
    EXPECT_TRUE(window_->IsActive());
    ASSERT_TRUE(window_->PeekMessage(m));
    EXPECT_EQ(m.type, WindowMessageType::Activate);
    EXPECT_FALSE(window_->PeekMessage(m));
    uint8_t keys[256];
    ASSERT_TRUE(window_->Input().ReadKeyboard(keys));
    EXPECT_EQ(keys[30], 0) << "a key held across a focus change is released";

    window_->InjectFocus(false);
    EXPECT_EQ(Drain(), std::vector<WindowMessageType>{WindowMessageType::Deactivate});
    EXPECT_FALSE(window_->IsActive());
    EXPECT_FALSE(window_->Input().ReadKeyboard(keys));
    window_->InjectFocus(true);
    Drain();
}

TEST_F(WindowTest, DestroyIsPostedOnce) {
    window_->Destroy();
    window_->Destroy();
    EXPECT_EQ(Drain(), std::vector<WindowMessageType>{WindowMessageType::Destroy});
}

TEST_F(WindowTest, RenderResetRaisesTheFlagOnce) {
    EXPECT_FALSE(window_->ConsumeRenderReset());
    window_->InjectRenderReset();
    EXPECT_TRUE(Drain().empty()) << "a reset is no window message";
    EXPECT_TRUE(window_->ConsumeRenderReset());
    EXPECT_FALSE(window_->ConsumeRenderReset());
}

TEST_F(WindowTest, CursorDisplayCounterWorksLikeTheSystemOne) {
    const int start = Window::ShowCursor(true) - 1;
    EXPECT_EQ(Window::ShowCursor(false), start);
    EXPECT_EQ(Window::ShowCursor(false), start - 1);
    EXPECT_EQ(Window::ShowCursor(false), start - 2);
    EXPECT_EQ(Window::ShowCursor(true), start - 1);
    EXPECT_EQ(Window::ShowCursor(true), start);
}

TEST(WindowDesktop, OverridesReplaceTheDisplay) {
    WindowRect area;
    ASSERT_TRUE(Window::GetWorkArea(area));
    EXPECT_GT(area.Width(), 0);
    const WindowRect fake{0, 0, 1366, 728};
    Window::SetWorkAreaOverride(&fake);
    ASSERT_TRUE(Window::GetWorkArea(area));
    EXPECT_EQ(area.right, 1366);
    EXPECT_EQ(area.bottom, 728);
    Window::SetWorkAreaOverride(nullptr);

    int w = 0;
    int h = 0;
    ASSERT_TRUE(Window::GetDesktopMode(w, h));
    EXPECT_GT(w, 0);
    Window::SetDesktopModeOverride(1920, 1080);
    ASSERT_TRUE(Window::GetDesktopMode(w, h));
    EXPECT_EQ(w, 1920);
    EXPECT_EQ(h, 1080);
    Window::SetDesktopModeOverride(0, 0);
}

// A mode is offered when the system lists one of that width and that height,
// or the desktop is that size; a listed mode sharing only one of the two is
// another mode. The list comes from the tests or the environment.
TEST(WindowDesktop, ADisplayModeIsOfferedOnlyAtItsWidthAndHeight) {
    struct Case {
        int width, height;
        bool offered;
    };
    const Case cases[] = {
        {1024, 600, true},    // listed
        {1024, 768, false},   // a listed width, and a listed height, but no such mode
        {1280, 600, false},
        {1920, 1080, true},   // the desktop's own
        {1920, 768, false},
    };
    Window::SetDesktopModeOverride(1920, 1080);
    const std::vector<DisplaySize> modes = {{1024, 600}, {1280, 768}};
    Window::SetDisplayModesOverride(&modes);
    for (const Case& c : cases) {
        EXPECT_EQ(Window::OffersDisplayMode(c.width, c.height), c.offered) << c.width << " x " << c.height;
    }
    Window::SetDisplayModesOverride(nullptr);
    ::setenv("MORVALENE_DISPLAY_MODES", "1024x600,1280x768", 1);
    for (const Case& c : cases) {
        EXPECT_EQ(Window::OffersDisplayMode(c.width, c.height), c.offered)
            << c.width << " x " << c.height << " from the environment";
    }
    ::unsetenv("MORVALENE_DISPLAY_MODES");
    Window::SetDesktopModeOverride(0, 0);
}

}  // namespace
