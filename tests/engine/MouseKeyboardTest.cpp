#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Keyboard.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "platform/RenderDevice.h"
#include "platform/Window.h"
#include "tests/support/LayerTestScene.h"

namespace {

// Screen pixels to logical pixels, in single precision and truncated toward
// zero.
TEST(MouseMapping, CursorToLogicalPixels) {
    struct Case {
        const char* what;
        Mouse::Mapping mapping;
        WindowRect window;
        int cursorX, cursorY;
        int x, y;
    };
    const WindowRect kWindowAt100x50{100, 50, 1066, 795};
    const WindowRect kNoWindow{};
    const Mouse::Mapping kWindowed{false, 0.9375f, 0, 0};
    const Mouse::Mapping kLetterbox{true, 1.40625f, 240, 0};
    const Case cases[] = {
        {"windowed: client origin", kWindowed, kWindowAt100x50, 103, 72, 0, 0},
        {"windowed: client far corner", kWindowed, kWindowAt100x50, 1063, 792, 1024, 768},
        {"windowed: one pixel left of the client", kWindowed, kWindowAt100x50, 102, 71, -1, -1},
        {"windowed: left of the client on its top row", kWindowed, kWindowAt100x50, 102, 72, -1, 0},
        {"windowed: inside", kWindowed, kWindowAt100x50, 583, 432, 512, 384},
        {"letterbox: on the bar, trunc(-0.71) = 0", kLetterbox, kNoWindow, 239, 0, 0, 0},
        {"letterbox: deep in the bar", kLetterbox, kNoWindow, 200, 0, -28, 0},
        {"letterbox: picture corner", kLetterbox, kNoWindow, 1680, 1080, 1024, 768},
        {"letterbox: last pixel of the picture", kLetterbox, kNoWindow, 1679, 1079, 1023, 767},
        {"letterbox: right bar, past the screen", kLetterbox, kNoWindow, 1919, 0, 1193, 0},
        {"full screen 1024 x 768: identity", Mouse::Mapping{true, 1.0f, 0, 0}, kNoWindow, 17, 700, 17, 700},
        {"full screen: the window rectangle is not used", Mouse::Mapping{true, 1.0f, 0, 0},
         kWindowAt100x50, 17, 700, 17, 700},
        {"scale 0 (a client 0 pixels wide), windowed", Mouse::Mapping{false, 0.0f, 0, 0}, kWindowAt100x50, 583,
         432, 0, 0},
        {"scale 0, full screen, on the offset (0 / 0)", Mouse::Mapping{true, 0.0f, 240, 0}, kNoWindow, 240, 0, 0, 0},
        {"scale 0, full screen, off the offset", Mouse::Mapping{true, 0.0f, 240, 0}, kNoWindow, 1919, -5, 0, 0},
    };
    const FrameMetrics frame{3, 3, 19};
    for (const Case& c : cases) {
        int x = 12345;
        int y = 12345;
        Mouse::ToLogical(c.mapping, c.cursorX, c.cursorY, c.window, frame, x, y);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

// The real window's SDL queue, fed by injected events and pumped as the game
// loop pumps it; the devices then see what the events left behind.
class InputTest : public ::testing::Test {
protected:
    void Start(const LayerTestScene::Options& options) {
        scene_ = std::make_unique<LayerTestScene>(options);
        ASSERT_TRUE(scene_->Ready()) << scene_->Problem();
    }
    Window& GetWindow() { return scene_->GetWindow(); }
    void Pump() {
        WindowMessage message;
        while (GetWindow().PeekMessage(message)) {
        }
    }
    // The mouse as the game sets it up: the mapping from the layer manager,
    // then every callback writing to the log.
    std::unique_ptr<Mouse> MakeMouse() {
        const LayerManager& manager = scene_->Manager();
        auto mouse = std::make_unique<Mouse>(GetWindow(), manager.IsFullScreen(), manager.IsDesktopResolution());
        mouse->SetDisplayMode(manager.IsFullScreen(), manager.IsDesktopResolution());
        mouse->SetOffset(manager.GetOffsetX(), manager.GetOffsetY());
        mouse->SetScale(manager.GetScale());
        mouse->SetMoveCallback(
            [this](int dx, int dy) { log_.push_back("move " + std::to_string(dx) + " " + std::to_string(dy)); });
        mouse->SetLeftButtonCallback([this](int pressed) { log_.push_back("left " + std::to_string(pressed)); });
        mouse->SetRightButtonCallback([this](int pressed) { log_.push_back("right " + std::to_string(pressed)); });
        return mouse;
    }
    std::unique_ptr<Keyboard> MakeKeyboard() {
        auto keyboard = std::make_unique<Keyboard>(GetWindow());
        keyboard->SetKeyCallback([this](int code, int down) {
            log_.push_back("key " + std::to_string(code) + " " + std::to_string(down));
        });
        return keyboard;
    }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> log;
        log.swap(log_);
        return log;
    }

    std::unique_ptr<LayerTestScene> scene_;
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST_F(InputTest, WindowedEventsReachTheCallbacksInOrder) {
    LayerTestScene::Options options;
    options.clientWidth = 960;
    options.clientHeight = 720;
    Start(options);
    ASSERT_FLOAT_EQ(scene_->Manager().GetScale(), 0.9375f);
    std::unique_ptr<Mouse> mouse = MakeMouse();

    GetWindow().InjectPointer(480, 360);
    Pump();
    ASSERT_EQ(mouse->Update(), 0);
    EXPECT_EQ(TakeLog(), (Log{"move 512 384"}));
    EXPECT_EQ(mouse->GetX(), 512);
    EXPECT_EQ(mouse->GetY(), 384);

    // Move, then the left button, then the right one, whatever order the
    // events came in.
    GetWindow().InjectButton(1, true);
    GetWindow().InjectButton(0, true);
    GetWindow().InjectPointer(960, 720);
    Pump();
    ASSERT_EQ(mouse->Update(), 0);
    EXPECT_EQ(TakeLog(), (Log{"move 512 384", "left 1", "right 1"}));
    EXPECT_EQ(mouse->GetX(), 1024);
    EXPECT_EQ(mouse->GetY(), 768);

    // Nothing changed: nothing reported.
    Pump();
    ASSERT_EQ(mouse->Update(), 0);
    EXPECT_EQ(TakeLog(), Log{});

    GetWindow().InjectButton(0, false);
    GetWindow().InjectPointer(1, 1);  // 1 / 0.9375 = 1.07
    Pump();
    ASSERT_EQ(mouse->Update(), 0);
    EXPECT_EQ(TakeLog(), (Log{"move -1023 -767", "left 0"}));
}

TEST_F(InputTest, LetterboxedEventsMapPastTheBars) {
    LayerTestScene::Options options;
    options.fullScreen = true;
    options.desktopResolution = true;
    options.desktopWidth = 1920;
    options.desktopHeight = 1080;
    Start(options);
    // The software device starts at 1024 x 768; the mode change brings the
    // desktop size and its bars.
    ASSERT_EQ(scene_->Manager().SetDisplayMode(true, true), 1);
    ASSERT_FLOAT_EQ(scene_->Manager().GetScale(), 1.40625f);
    ASSERT_EQ(scene_->Manager().GetOffsetX(), 240);
    std::unique_ptr<Mouse> mouse = MakeMouse();
    const int startX = mouse->GetX();
    const int startY = mouse->GetY();

    struct Step {
        int clientX, clientY;
        int x, y;
    };
    const Step steps[] = {{1680, 1080, 1024, 768}, {239, 0, 0, 0}, {200, 0, -28, 0}, {960, 540, 512, 384}};
    int previousX = startX;
    int previousY = startY;
    for (const Step& s : steps) {
        GetWindow().InjectPointer(s.clientX, s.clientY);
        Pump();
        ASSERT_EQ(mouse->Update(), 0);
        EXPECT_EQ(mouse->GetX(), s.x) << s.clientX;
        EXPECT_EQ(mouse->GetY(), s.y) << s.clientY;
        EXPECT_EQ(TakeLog(), Log{"move " + std::to_string(s.x - previousX) + " " + std::to_string(s.y - previousY)})
            << s.clientX;
        previousX = s.x;
        previousY = s.y;
    }
}

// A full-screen software device takes the whole screen as the hardware one
// does, so the pointer maps by the full-screen rule: a framed window left
// where it was would shift every press by its position and frame.
TEST_F(InputTest, AFullScreenSoftwareDeviceCoversTheScreen) {
    LayerTestScene::Options options;
    options.fullScreen = true;
    Start(options);
    ASSERT_EQ(scene_->Manager().GetDevice()->GetKind(), RenderDevice::Kind::Software);
    const Uint32 flags = SDL_GetWindowFlags(static_cast<SDL_Window*>(GetWindow().NativeHandle()));
    EXPECT_EQ(flags & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    const WindowRect outer = GetWindow().GetWindowRect();
    EXPECT_EQ(outer.left, 0);
    EXPECT_EQ(outer.top, 0);
    std::unique_ptr<Mouse> mouse = MakeMouse();
    GetWindow().InjectPointer(400, 462);
    Pump();
    ASSERT_EQ(mouse->Update(), 0);
    EXPECT_EQ(mouse->GetX(), 400);
    EXPECT_EQ(mouse->GetY(), 462);
}

// A window with no client area gives the mouse a scale of 0: the pointer
// stays at 0 and no move is reported, whatever the events say.
TEST_F(InputTest, AScaleOfZeroDeliversNoMove) {
    Start(LayerTestScene::Options{});
    std::unique_ptr<Mouse> mouse = MakeMouse();
    mouse->SetScale(0.0f);
    for (const int x : {0, 300, 319}) {
        GetWindow().InjectPointer(x, x / 2);
        GetWindow().InjectButton(0, x == 300);
        Pump();
        ASSERT_EQ(mouse->Update(), 0);
        EXPECT_EQ(mouse->GetX(), 0) << x;
        EXPECT_EQ(mouse->GetY(), 0) << x;
    }
    // The buttons still count.
    EXPECT_EQ(TakeLog(), (Log{"left 1", "left 0"}));
}

// A press released before the next poll (a touchpad's tap, a key tapped
// quickly) is pressed at that poll and released at the next.
TEST_F(InputTest, ATapWithinOneFrameIsPressedThenReleased) {
    Start(LayerTestScene::Options{});
    std::unique_ptr<Mouse> mouse = MakeMouse();
    std::unique_ptr<Keyboard> keyboard = MakeKeyboard();

    GetWindow().InjectButton(0, true);
    GetWindow().InjectButton(0, false);
    GetWindow().InjectButton(1, true);
    GetWindow().InjectButton(1, false);
    GetWindow().InjectKey(28, true);
    GetWindow().InjectKey(28, false);
    Pump();
    mouse->Update();
    keyboard->Update();
    EXPECT_EQ(TakeLog(), (Log{"left 1", "right 1", "key 28 1"}));
    EXPECT_EQ(keyboard->IsKeyDown(28), 0x80);
    Pump();
    mouse->Update();
    keyboard->Update();
    EXPECT_EQ(TakeLog(), (Log{"left 0", "right 0", "key 28 0"}));
    EXPECT_EQ(keyboard->IsKeyDown(28), 0);

    // Held across polls: one press, then silence until the release.
    GetWindow().InjectButton(0, true);
    Pump();
    mouse->Update();
    mouse->Update();
    EXPECT_EQ(TakeLog(), (Log{"left 1"}));
    GetWindow().InjectButton(0, false);
    Pump();
    mouse->Update();
    mouse->Update();
    EXPECT_EQ(TakeLog(), (Log{"left 0"}));
}

// Every handler reads the poll that called it: a move, and a press that came
// with it, see where the pointer is now (the delta is still from the last
// poll); a letter pressed with Shift in one poll sees Shift down, whichever
// Shift it is and whichever comes first by scan code.
TEST_F(InputTest, HandlersReadTheStateOfTheirOwnPoll) {
    Start(LayerTestScene::Options{});
    std::unique_ptr<Mouse> mouse = MakeMouse();
    std::unique_ptr<Keyboard> keyboard = MakeKeyboard();
    const Mouse& seen = *mouse;
    const auto at = [&seen](const std::string& what) {
        return what + " at " + std::to_string(seen.GetX()) + " " + std::to_string(seen.GetY());
    };
    mouse->SetMoveCallback([&](int dx, int dy) {
        log_.push_back(at("move " + std::to_string(dx) + " " + std::to_string(dy)));
    });
    mouse->SetLeftButtonCallback([&](int pressed) { log_.push_back(at("left " + std::to_string(pressed))); });
    mouse->SetRightButtonCallback([&](int pressed) { log_.push_back(at("right " + std::to_string(pressed))); });

    GetWindow().InjectPointer(100, 200);
    Pump();
    mouse->Update();
    TakeLog();

    GetWindow().InjectPointer(300, 250);
    GetWindow().InjectButton(0, true);
    GetWindow().InjectButton(1, true);
    Pump();
    ASSERT_EQ(mouse->Update(), 0);
    EXPECT_EQ(TakeLog(), (Log{"move 200 50 at 300 250", "left 1 at 300 250", "right 1 at 300 250"}));
    GetWindow().InjectPointer(310, 240);
    GetWindow().InjectButton(0, false);
    Pump();
    ASSERT_EQ(mouse->Update(), 0);
    EXPECT_EQ(TakeLog(), (Log{"move 10 -10 at 310 240", "left 0 at 310 240"}));

    const Keyboard& keys = *keyboard;
    keyboard->SetKeyCallback([&](int code, int down) {
        log_.push_back("key " + std::to_string(code) + " " + std::to_string(down) + " shift " +
                       std::to_string(keys.IsKeyDown(42) | keys.IsKeyDown(54)) + " self " +
                       std::to_string(keys.IsKeyDown(static_cast<unsigned>(code))));
    });
    struct Case {
        const char* what;
        int shift;
    };
    // 'b' is 48: the left Shift comes before it, the right one after it.
    for (const Case& c : {Case{"left Shift", 42}, Case{"right Shift", 54}}) {
        // Shift around the letter within one frame, as on-screen keyboards type.
        GetWindow().InjectKey(c.shift, true);
        GetWindow().InjectKey(48, true);
        GetWindow().InjectKey(48, false);
        GetWindow().InjectKey(c.shift, false);
        Pump();
        ASSERT_EQ(keyboard->Update(), 0);
        const std::string shift = std::to_string(c.shift);
        const Log pressed = c.shift < 48 ? Log{"key " + shift + " 1 shift 128 self 128", "key 48 1 shift 128 self 128"}
                                         : Log{"key 48 1 shift 128 self 128", "key " + shift + " 1 shift 128 self 128"};
        EXPECT_EQ(TakeLog(), pressed) << c.what;
        Pump();
        ASSERT_EQ(keyboard->Update(), 0);
        const Log released = c.shift < 48 ? Log{"key " + shift + " 0 shift 0 self 0", "key 48 0 shift 0 self 0"}
                                          : Log{"key 48 0 shift 0 self 0", "key " + shift + " 0 shift 0 self 0"};
        EXPECT_EQ(TakeLog(), released) << c.what;
    }
}

TEST_F(InputTest, KeysComeByScanCodeInAscendingOrder) {
    Start(LayerTestScene::Options{});
    std::unique_ptr<Keyboard> keyboard = MakeKeyboard();

    // Enter, 'a' and 'q' went down in that order; a lower code comes first.
    GetWindow().InjectKey(28, true);
    GetWindow().InjectKey(30, true);
    GetWindow().InjectKey(16, true);
    Pump();
    EXPECT_EQ(keyboard->Update(), 0);
    EXPECT_EQ(TakeLog(), (Log{"key 16 1", "key 28 1", "key 30 1"}));
    EXPECT_EQ(keyboard->IsKeyDown(16), 0x80);
    EXPECT_EQ(keyboard->IsKeyDown(17), 0);
    EXPECT_EQ(keyboard->IsKeyDown(300), 0);

    GetWindow().InjectKey(30, false);
    GetWindow().InjectKey(42, true);  // left Shift
    GetWindow().InjectKey(16, false);
    Pump();
    keyboard->Update();
    EXPECT_EQ(TakeLog(), (Log{"key 16 0", "key 30 0", "key 42 1"}));
}

TEST_F(InputTest, KeysWhileUnfocusedArriveAsChangesAtTheNextGoodPoll) {
    Start(LayerTestScene::Options{});
    std::unique_ptr<Keyboard> keyboard = MakeKeyboard();
    GetWindow().InjectKey(30, true);
    Pump();
    keyboard->Update();
    EXPECT_EQ(TakeLog(), (Log{"key 30 1"}));

    // Without focus the state cannot be read: the last state is kept.
    GetWindow().InjectFocus(false);
    Pump();
    EXPECT_EQ(keyboard->Update(), 0);
    EXPECT_EQ(TakeLog(), Log{});
    EXPECT_EQ(keyboard->IsKeyDown(30), 0x80);

    GetWindow().InjectFocus(true);
    GetWindow().InjectKey(57, true);
    Pump();
    keyboard->Update();
    EXPECT_EQ(TakeLog(), (Log{"key 30 0", "key 57 1"}));
}

TEST_F(InputTest, KeyCharacters) {
    Start(LayerTestScene::Options{});
    const Keyboard keyboard(GetWindow());
    struct Case {
        unsigned code;
        char ch;
    };
    const Case cases[] = {
        {16, 'q'}, {25, 'p'}, {28, '.'}, {300, '.'}, {2, '1'},  {10, '9'}, {11, '0'}, {12, '.'},
        {30, 'a'}, {38, 'l'}, {39, '.'}, {44, 'z'},  {50, 'm'}, {51, '.'}, {57, ' '}, {0, '.'},
        {1, '.'},  {255, '.'}, {256, '.'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyboard.GetKeyCharacter(c.code), c.ch) << c.code;
    }
}

}  // namespace
