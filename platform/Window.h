#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/InputSource.h"
#include "platform/WindowRect.h"

union SDL_Event;


// Sizes of the window frame as the placement rules use them.
struct FrameMetrics {
    int cxDlgFrame = 3;
    int cyDlgFrame = 3;
    int cyCaption = 19;
};

// How the window covers the screen: windowed with a frame; full screen over
// the desktop as it is; full screen with the display switched to another mode.
enum class ScreenMode { Windowed, FullScreenDesktop, FullScreenSwitched };

struct DisplaySize {
    int width = 0;
    int height = 0;
};

enum class WindowMessageType { None, Destroy, Activate, Deactivate, Paint, Command };

struct WindowMessage {
    WindowMessageType type = WindowMessageType::None;
    int param = 0;  // the command id of Command
};

// The one game window over SDL. Window messages (close, focus, exposure) are
// taken one per PeekMessage, as the game loop expects; input events go to the
// window's InputSource as they arrive, and render-reset events set a flag the
// render device reads.
class Window {
public:
    // Creates the window hidden, with a caption, at the given outer rectangle in
    // screen pixels. Null when SDL's video cannot start or the window cannot be
    // made.
    static std::unique_ptr<Window> Create(const std::string& title, int x, int y, int outerWidth,
                                          int outerHeight);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The desktop work area (SDL_GetDisplayUsableBounds), or the override.
    static bool GetWorkArea(WindowRect& out);
    static void SetWorkAreaOverride(const WindowRect* area);  // nullptr clears
    // Frame and caption sizes: from the window manager where it says them,
    // else 3, 3 and 19.
    static FrameMetrics GetFrameMetrics();
    // The desktop's current display mode, or the override.
    static bool GetDesktopMode(int& width, int& height);
    static void SetDesktopModeOverride(int width, int height);  // 0, 0 clears

    // The system lists the display mode, or the desktop already is that size.
    static bool OffersDisplayMode(int width, int height);
    // The display modes the system lists, for tests (nullptr clears). The
    // program also takes them from MORVALENE_DISPLAY_MODES ("1024x768,...").
    static void SetDisplayModesOverride(const std::vector<DisplaySize>* modes);

    // The system pointer's display counter: +1 or -1; the pointer is shown while
    // the counter is 0 or more. Returns the new count.
    static int ShowCursor(bool show);

    // Shows the window, and learns the frame the window manager put around
    // it where it has said its sizes already (see ConsumeFrameChange).
    void Show();
    // Above the other windows, with the input focus.
    void Raise();
    // Borderless full screen, or the captioned window again at the place it
    // was last given. FullScreenSwitched asks for the display mode width x
    // height; where the screen does not take it, the window covers the
    // desktop instead. Returns the form the screen took.
    ScreenMode SetScreenMode(ScreenMode mode, int width, int height);
    ScreenMode GetScreenMode() const { return screen_.taken; }
    void SetPosition(int x, int y, int outerWidth, int outerHeight);
    WindowRect GetWindowRect() const;  // outer rectangle, screen pixels
    WindowRect GetClientRect() const;  // (0, 0, client width, client height)
    // The pointer in screen pixels: the outer left plus the frame plus the
    // client position (and the caption vertically) while windowed, the client
    // position while in the popup style.
    void GetCursorPos(int& x, int& y) const;

    // Pumps SDL's queue, routes input to Input(), and gives at most one window
    // message. False when there is none.
    bool PeekMessage(WindowMessage& out);
    // True once after the window manager said the sizes of the frame it put
    // around the window (at its first showing, when the frame came back after
    // full screen, or when they changed): the outer size the window was
    // given was worked out with other sizes, or with none, so it is to be
    // placed again by its rule. Meanwhile the client keeps its size and is
    // kept inside the work area.
    bool ConsumeFrameChange();
    // Posts a Destroy message (what closing the window does).
    void Destroy();
    bool IsActive() const { return active_; }

    InputSource& Input() { return input_; }
    // True once after SDL reported that the renderer's targets or device were
    // reset.
    bool ConsumeRenderReset();
    // True once after the window was exposed: what it showed may be gone.
    bool ConsumeExposure();
    // A window that a GL renderer was made on is made anew without GL, at
    // the same place and size, so that it can show a surface in memory.
    // Nothing is done to a window without GL. False when the new window
    // cannot be made (the old one stays). No renderer may live on it then.
    bool RecreateWithoutGl();
    // The window is made for GL (made so, or a GL renderer was made on it).
    bool HasGl() const;
    // Loads the GL library for the rest of the process; false without one.
    static bool KeepGlLoaded();
    // SDL_RENDER_DRIVER asks for SDL's software renderer.
    static bool SoftwareRenderingAsked();

    // Injection for the headless runner and tests: pushes real SDL events.
    void InjectPointer(int clientX, int clientY);
    void InjectButton(int index, bool down);  // 0 left, 1 right
    void InjectKey(int scanCode, bool down);  // keyboard scan code
    void InjectFocus(bool focused);
    void InjectRenderReset();
    void InjectExposure();
    // The window manager says these frame sizes (as _NET_FRAME_EXTENTS) from
    // now on, in place of what SDL reads.
    void InjectFrameExtents(int left, int right, int top, int bottom);
    // Back to the assumed frame sizes, as before any window manager spoke.
    static void ForgetFrameMetrics();

    // The SDL window, for the render device.
    void* NativeHandle() const { return sdlWindow_; }

private:
    Window() = default;
    // Takes one SDL event: input goes to input_, window messages to the queue.
    void HandleEvent(const SDL_Event& event);
    void Post(WindowMessageType type);
    // True when the window manager has said its frame sizes (kept then).
    bool RememberFrameMetrics() const;
    // Full screen in the form asked for; the form taken.
    ScreenMode EnterFullScreen(ScreenMode mode, int width, int height);
    // Puts the client where the outer rectangle last given wants it, with the
    // frame sizes known now; the client keeps its size.
    void PlaceClient(bool keepInWorkArea);
    // Once the window manager has said how large its frame is, the window is
    // placed again by it.
    void FollowFrame();
    // After the window was made anew: the system pointer's visibility and
    // the screen's form are its own again.
    void ReapplyState();
    void PushMouseMotion(int clientX, int clientY);

    // The screen's form: the one asked for (with the display mode of a
    // switched screen) and the one the screen took; both are Windowed or
    // neither is.
    struct ScreenState {
        ScreenMode asked = ScreenMode::Windowed;
        ScreenMode taken = ScreenMode::Windowed;
        DisplaySize size;
        bool FullScreen() const { return asked != ScreenMode::Windowed; }
    };

    void* sdlWindow_ = nullptr;
    unsigned int windowId_ = 0;
    bool active_ = true;
    ScreenState screen_;
    // The outer rectangle last asked for in the windowed form, and the frame
    // sizes the client was placed with.
    bool placed_ = false;
    WindowRect outer_;
    int clientWidth_ = 1;
    int clientHeight_ = 1;
    FrameMetrics placedWith_;
    bool awaitingFrame_ = false;
    bool frameChanged_ = false;
    bool madeForGl_ = false;  // the native window SDL made last is a GL one
    // Frame sizes a test has the window manager say: left, right, top, bottom.
    bool frameInjected_ = false;
    int injectedFrame_[4] = {0, 0, 0, 0};
    bool renderReset_ = false;
    bool exposed_ = false;
    bool destroyPosted_ = false;  // the window is destroyed once
    std::deque<WindowMessage> messages_;
    // Where the pointer is after the motions pushed so far, for their deltas.
    int injectedX_ = 0;
    int injectedY_ = 0;
    InputSource input_;
};
