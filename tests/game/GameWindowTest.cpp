#include <gtest/gtest.h>

#include <functional>

#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/Profile.h"
#include "platform/Clock.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

namespace {

class Hooks : public Application::Hooks {
public:
    std::function<void(int, Window&)> before;
    std::function<void(int, Window&)> after;
    void BeforeFrame(int frame, Window& window) override {
        if (before) before(frame, window);
    }
    void AfterFrame(int frame, Window& window) override {
        if (after) after(frame, window);
    }
};

// A player who plays in a window on a 1024 x 768 desktop whose window
// manager says its frame (a 41-pixel title bar) only after the game has
// started: the shell sizes the window again by the work-area rule with that
// frame, so that all of it lies on the desktop, and the picture and the
// pointer follow the new client. A pointer just inside the bottom-left
// corner of the title screen's "Exit" ((765, 700)-(985, 760)) is inside it.
TEST(GameWindow, TheShellPlacesTheWindowAgainByTheFrameTheWindowManagerSays) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    ASSERT_TRUE(DemoPlayer::Make(scratch / "game", scratch / "user", [](Profile& ann) {
        ann.SetFullScreen(false);
        ann.SetDesktopResolution(false);
    }));
    const WindowRect desk{0, 0, 1024, 768};
    Window::SetWorkAreaOverride(&desk);
    ManualClock clock(5000);
    Clock::SetSource(&clock);
    WindowRect outer;
    WindowRect client;
    int backBufferWidth = 0;
    int backBufferHeight = 0;
    float scale = 0.0f;
    float mouseScale = 0.0f;
    int gameWidth = 0;
    int x = 0;
    int y = 0;
    {
        WorkingFolder working(scratch / "game", scratch / "user");
        ASSERT_TRUE(working.Entered());
        Application app;
        ASSERT_TRUE(app.CreateGameWindow());
        Game* game = Game::Instance();
        ASSERT_FALSE(game->IsFullScreen());
        Hooks hooks;
        hooks.before = [&](int frame, Window& window) {
            clock.Advance(16);
            if (frame == 0) window.InjectFrameExtents(1, 1, 42, 1);
        };
        hooks.after = [&](int frame, Window& window) {
            if (frame == 0) {
                const WindowRect c = window.GetClientRect();
                window.InjectPointer(767 * c.Width() / 1024, 759 * c.Height() / 768);
                return;
            }
            outer = window.GetWindowRect();
            client = window.GetClientRect();
            LayerManager* layers = game->GetLayerManager();
            backBufferWidth = layers->GetDevice()->BackBufferWidth();
            backBufferHeight = layers->GetDevice()->BackBufferHeight();
            scale = layers->GetScale();
            mouseScale = game->GetMouse()->GetMapping().scale;
            gameWidth = game->GetWindowWidth();
            x = game->GetMouse()->GetX();
            y = game->GetMouse()->GetY();
            window.Destroy();
        };
        app.Run(&hooks);
    }
    Game::DeleteGame();
    Clock::SetSource(nullptr);
    Window::SetWorkAreaOverride(nullptr);
    Window::ForgetFrameMetrics();

    EXPECT_EQ(client.Width(), 960);
    EXPECT_EQ(client.Height(), 720);
    EXPECT_GE(outer.left, 0);
    EXPECT_GE(outer.top, 0);
    EXPECT_LE(outer.right, 1024);
    EXPECT_LE(outer.bottom, 768) << "the frame reaches below the desktop";
    EXPECT_EQ(backBufferWidth, 960);
    EXPECT_EQ(backBufferHeight, 720);
    EXPECT_FLOAT_EQ(scale, 960.0f / 1024.0f);
    EXPECT_FLOAT_EQ(mouseScale, scale);
    EXPECT_EQ(gameWidth, 960);
    EXPECT_GT(x, 765);
    EXPECT_LT(y, 760);
    EXPECT_GT(y, 700);
}

}  // namespace
