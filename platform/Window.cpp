/*
 * Wraps one SDL window whose place is given as an outer rectangle, frame included, and turns SDL's
 * events into a small queue of window messages plus input state. SDL places only the client area,
 * so positions are converted with frame metrics that are learned after the window is mapped and
 * shared by the whole process, like the cursor counter and the display overrides. PeekMessage is
 * the pump: it drains SDL, lets FollowFrame place the window again when the frame has become known
 * or has changed, then hands out one message. The Inject methods for pointer, buttons, keys,
 * focus, exposure and render reset push SDL events, so their effect also waits for that pump. Full
 * screen is entered and left through SetScreenMode, which keeps the windowed place for the way
 * back.
 */
#include "platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/ScanCodeTable.h"

namespace {

// Process-wide settings of the desktop, as the system keeps them.
struct DesktopState {
    bool workAreaOverridden = false;
    // Has a meaning only while workAreaOverridden is set; otherwise SDL is asked each time.
    WindowRect workArea;
    int desktopWidth = 0;  // 0: no override
    int desktopHeight = 0;
    // The system pointer's display counter; visible while >= 0.
    int cursorCount = 0;
    // What the window manager last said about the frame.
    bool frameKnown = false;
    // Valid only while frameKnown is set. One window's measurement serves the next one too, so a
    // later window can be placed with the right frame from the start.
    FrameMetrics frame;
    bool modesOverridden = false;
    std::vector<DisplaySize> modes;
};

// Made at the first call and shared by every window of the process. There is no lock around it.
DesktopState& Desktop() {
    static DesktopState state;
    return state;
}

void ApplyCursorVisibility() {
    // Before video is up the call is skipped and only the counter remembers the wish;
    // Window::Create applies it once SDL can take it.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_ShowCursor(Desktop().cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }
}

// Video for the length of one query, when no window holds it.
class VideoScope {
public:
    // SDL counts the starts of a subsystem, so a scope opened while a window exists only raises
    // the count and its end does not shut video down.
    VideoScope() : ok_(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~VideoScope() {
        // Only a start that succeeded is given back; otherwise the count would drop below what the
        // open windows hold.
        if (ok_) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }
    // A copy would quit the subsystem twice for one start.
    VideoScope(const VideoScope&) = delete;
    VideoScope& operator=(const VideoScope&) = delete;
    bool Ok() const { return ok_; }

private:
    bool ok_;
};

// Once a window was made, SDL's video stays loaded until the process ends:
// starting it again for every window is slow. (The hardware device keeps the
// GL library loaded the same way; the software device never loads it.)
void KeepVideoLoaded() {
    // The static runs its initializer once, and this extra start has no matching quit. The count
    // therefore stays above zero when the last window gives up its own.
    static const bool kept = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    (void)kept;
}

// A window surface stays in memory: SDL would otherwise put a GL texture
// behind it, which loads GL for the software device.
void KeepWindowSurfacesInMemory() {
    // Override priority wins over a value from the environment or one set earlier with a lower
    // priority.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
}

// The window flags a re-made window keeps; its full screen is entered again.
constexpr Uint32 kKeptWindowFlags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN | SDL_WINDOW_SHOWN |
                                    SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED | SDL_WINDOW_RESIZABLE;

// Compares only the sizes that take part in placing the client.
bool SameFrame(const FrameMetrics& a, const FrameMetrics& b) {
    return a.cxDlgFrame == b.cxDlgFrame && a.cyDlgFrame == b.cyDlgFrame && a.cyCaption == b.cyCaption;
}

// "1024x768,1920x1080"; false when the text lists no mode.
bool ParseModes(const char* text, std::vector<DisplaySize>& out) {
    // Modes read before a malformed part are kept: "800x600,abc" gives one mode and true, "abc"
    // gives none and false.
    out.clear();
    const char* at = text;
    while (*at != '\0') {
        // from_chars, not sscanf: a number out of range is refused, not undefined.
        const char* end = at + std::strlen(at);
        int width = 0;
        int height = 0;
        const auto w = std::from_chars(at, end, width);
        // The width must be followed directly by an 'x'; a space before it ends the list here.
        if (w.ec != std::errc() || w.ptr == end || *w.ptr != 'x') {
            break;
        }
        const auto h = std::from_chars(w.ptr + 1, end, height);
        if (h.ec != std::errc()) {
            break;
        }
        out.push_back(DisplaySize{width, height});
        at = h.ptr;
        if (*at != ',') {
            break;
        }
        // Steps over the comma. After a trailing comma the loop meets the end of the text and
        // stops with what it has.
        ++at;
    }
    return !out.empty();
}

// The display modes from the override, else none (SDL's list is read then).
bool OverriddenModes(std::vector<DisplaySize>& out) {
    // An override set in the program comes before the environment. Its list may be empty, and true
    // is still returned, so SDL's modes are not read then.
    if (Desktop().modesOverridden) {
        out = Desktop().modes;
        return true;
    }
    const char* text = std::getenv("MORVALENE_DISPLAY_MODES");
    return text != nullptr && ParseModes(text, out);
}

SDL_Window* Sdl(void* handle) { return static_cast<SDL_Window*>(handle); }

// Left, right, middle is the order used by the input state, while SDL numbers the middle button
// before the right one. Any other button gives -1, which HandleEvent passes on as it is.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        case SDL_BUTTON_X1:
            return 3;
        case SDL_BUTTON_X2:
            return 4;
        default:
            return -1;
    }
}

// The inverse of ButtonIndex. SDL's buttons count from 1, so 0 is free to mean that the index has
// no button.
Uint8 SdlButton(int index) {
    static constexpr Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE, SDL_BUTTON_X1,
                                         SDL_BUTTON_X2};
    return index >= 0 && index < 5 ? kButtons[index] : 0;
}

}  // namespace

// Null when video or the window cannot be had. The window starts hidden, and its first place rests
// on the metrics known so far, which may still be the defaults.
std::unique_ptr<Window> Window::Create(const std::string& title, int x, int y, int outerWidth, int outerHeight) {
    KeepWindowSurfacesInMemory();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return nullptr;
    }
    KeepVideoLoaded();
    // With 4-pixel frames and a caption of 20, an outer 648x508 at (100, 50) gives a 640x480
    // client at (104, 74). An outer size smaller than the frame still gives a client of at least
    // 1x1.
    const FrameMetrics f = GetFrameMetrics();
    const int clientWidth = std::max(1, outerWidth - 2 * f.cxDlgFrame);
    const int clientHeight = std::max(1, outerHeight - f.cyCaption - 2 * f.cyDlgFrame);
    // SDL places and sizes the client area. The window is made for GL from
    // the start where the accelerated device will be tried: SDL would make it
    // anew for its renderer, and the window manager frame and place it twice.
    SDL_Window* sdl = nullptr;
    // The software question comes first so that the GL library is not loaded when the answer is
    // yes.
    if (!SoftwareRenderingAsked() && KeepGlLoaded()) {
        sdl = SDL_CreateWindow(title.c_str(), x + f.cxDlgFrame, y + f.cyCaption + f.cyDlgFrame, clientWidth,
                               clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    }
    // Reached both when GL was not tried and when a GL window was refused.
    if (!sdl) {
        sdl = SDL_CreateWindow(title.c_str(), x + f.cxDlgFrame, y + f.cyCaption + f.cyDlgFrame, clientWidth,
                               clientHeight, SDL_WINDOW_HIDDEN);
    }
    if (!sdl) {
        // Gives back this call's own start of video; a window that was made gives it back in its
        // destructor.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    std::unique_ptr<Window> window(new Window());
    window->sdlWindow_ = sdl;
    window->windowId_ = SDL_GetWindowID(sdl);
    window->placed_ = true;
    window->outer_ = WindowRect{x, y, x + outerWidth, y + outerHeight};
    window->clientWidth_ = clientWidth;
    window->clientHeight_ = clientHeight;
    window->placedWith_ = f;
    // Even if the metrics do not change, the first report of the frame places the window once
    // more, this time kept within the work area.
    window->awaitingFrame_ = true;
    // Asked of the window itself, because either of the two creations above may have made it.
    window->madeForGl_ = window->HasGl();
    // Caps Lock may have been on before the window existed, and no key event would tell of it.
    window->input_.SetCapsLock((SDL_GetModState() & KMOD_CAPS) != 0);
    ApplyCursorVisibility();
    return window;
}

// True when the window has no GL, either already or after being replaced. On false the old window
// is untouched and still in use. SDL pointers and window ids taken earlier are stale after a
// replacement.
bool Window::RecreateWithoutGl() {
    SDL_Window* old = Sdl(sdlWindow_);
    const Uint32 flags = SDL_GetWindowFlags(old);
    if (!(flags & SDL_WINDOW_OPENGL)) {
        return true;
    }
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(old, &x, &y);
    SDL_GetWindowSize(old, &w, &h);
    if (screen_.FullScreen() && placed_) {
        w = clientWidth_;  // not the full screen's size
        h = clientHeight_;
    }
    // The new window is made while the old one lives, since the title is read from the old one and
    // a failure must leave something to go on with. The mask drops the GL and full screen flags.
    SDL_Window* made = SDL_CreateWindow(SDL_GetWindowTitle(old), x, y, w, h, flags & kKeptWindowFlags);
    if (!made) {
        return false;
    }
    SDL_DestroyWindow(old);
    sdlWindow_ = made;
    // HandleEvent filters by this id, so window, mouse and key events still queued for the old
    // window are ignored.
    windowId_ = SDL_GetWindowID(made);
    // Matches the new window at once; otherwise FollowFrame would take the missing GL flag for a
    // change made by SDL.
    madeForGl_ = false;
    ReapplyState();
    return true;
}

void Window::ReapplyState() {
    // SDL gives a new window the system pointer whatever was set before.
    ApplyCursorVisibility();
    if (screen_.FullScreen()) {
        // Enters with the mode that was asked for, not the one obtained, so a switch of the
        // display is tried again and taken may change.
        screen_.taken = EnterFullScreen(screen_.asked, screen_.size.width, screen_.size.height);
    } else {
        // The window manager puts the new frame where the client was.
        awaitingFrame_ = true;
    }
}

// Only the exact name counts, in any letter case; with no hint set the answer is no.
bool Window::SoftwareRenderingAsked() {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver && SDL_strcasecmp(driver, "software") == 0;
}

bool Window::KeepGlLoaded() {
    // Mesa's drivers leave allocations behind each time they are unloaded.
    static const bool kept = SDL_GL_LoadLibrary(nullptr) == 0;
    return kept;
}

bool Window::HasGl() const { return (SDL_GetWindowFlags(Sdl(sdlWindow_)) & SDL_WINDOW_OPENGL) != 0; }

// Reports an exposure once and clears it. This flag is independent of the Paint message, so taking
// one does not use up the other.
bool Window::ConsumeExposure() {
    const bool exposed = exposed_;
    exposed_ = false;
    return exposed;
}

Window::~Window() {
    // The window goes before the video subsystem that holds it.
    SDL_DestroyWindow(Sdl(sdlWindow_));
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On failure out is left unchanged. Without an override this is the usable area of display 0,
// whichever display the window is on.
bool Window::GetWorkArea(WindowRect& out) {
    if (Desktop().workAreaOverridden) {
        out = Desktop().workArea;
        return true;
    }
    VideoScope video;
    SDL_Rect r;
    if (!video.Ok() || SDL_GetDisplayUsableBounds(0, &r) != 0) {
        return false;
    }
    // SDL gives a size, WindowRect holds edges: (0, 30) with 1920x1050 becomes 0, 30, 1920, 1080.
    out = WindowRect{r.x, r.y, r.x + r.w, r.y + r.h};
    return true;
}

// The area is copied. Null ends the override and leaves the old area stored but unread.
void Window::SetWorkAreaOverride(const WindowRect* area) {
    Desktop().workAreaOverridden = area != nullptr;
    if (area) {
        Desktop().workArea = *area;
    }
}

FrameMetrics Window::GetFrameMetrics() {
    return Desktop().frameKnown ? Desktop().frame : FrameMetrics{};
}

bool Window::GetDesktopMode(int& width, int& height) {
    // Both sizes must be positive for the override to count, so setting 0 goes back to asking SDL.
    if (Desktop().desktopWidth > 0 && Desktop().desktopHeight > 0) {
        width = Desktop().desktopWidth;
        height = Desktop().desktopHeight;
        return true;
    }
    VideoScope video;
    SDL_DisplayMode mode;
    if (!video.Ok() || SDL_GetDesktopDisplayMode(0, &mode) != 0) {
        return false;
    }
    width = mode.w;
    height = mode.h;
    return true;
}

namespace {

bool DesktopIs(int width, int height) {
    int desktopWidth = 0;
    int desktopHeight = 0;
    return Window::GetDesktopMode(desktopWidth, desktopHeight) && desktopWidth == width && desktopHeight == height;
}

}  // namespace

bool Window::OffersDisplayMode(int width, int height) {
    // The desktop's own size is offered even when an override list leaves it out.
    if (DesktopIs(width, height)) {
        return true;
    }
    std::vector<DisplaySize> modes;
    if (OverriddenModes(modes)) {
        return std::any_of(modes.begin(), modes.end(),
                           [&](const DisplaySize& m) { return m.width == width && m.height == height; });
    }
    VideoScope video;
    if (!video.Ok()) {
        return false;
    }
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        // Only the size is compared; SDL may list the same size several times with other refresh
        // rates or formats.
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height) {
            return true;
        }
    }
    return false;
}

void Window::SetDisplayModesOverride(const std::vector<DisplaySize>* modes) {
    // Null and an empty list differ: null ends the override, an empty list leaves only the
    // desktop's size on offer.
    Desktop().modesOverridden = modes != nullptr;
    Desktop().modes = modes ? *modes : std::vector<DisplaySize>{};
}

void Window::SetDesktopModeOverride(int width, int height) {
    Desktop().desktopWidth = width;
    Desktop().desktopHeight = height;
}

// Calls nest: from 0, two hides give -2, one show gives -1 and the pointer is still hidden, and
// the next show gives 0 and brings it back.
int Window::ShowCursor(bool show) {
    Desktop().cursorCount += show ? 1 : -1;
    ApplyCursorVisibility();
    return Desktop().cursorCount;
}

void Window::Show() {
    SDL_ShowWindow(Sdl(sdlWindow_));
    // The window manager sets the frame's sizes as it maps the window; SDL
    // reads them with the events.
    SDL_PumpEvents();
    // Pumping only gathers the events; they stay queued for PeekMessage. The frame is therefore
    // asked for directly here.
    FollowFrame();
}

void Window::Raise() { SDL_RaiseWindow(Sdl(sdlWindow_)); }

// Returns the mode obtained, which can be FullScreenDesktop when a switched mode was asked for.
ScreenMode Window::SetScreenMode(ScreenMode mode, int width, int height) {
    SDL_Window* window = Sdl(sdlWindow_);
    if (mode == ScreenMode::Windowed) {
        if (screen_.FullScreen()) {
            // Full screen must end first, because SDL does not change the border of a full screen
            // window.
            SDL_SetWindowFullscreen(window, 0);
            SDL_SetWindowBordered(window, SDL_TRUE);
            screen_ = ScreenState{};
            if (placed_) {
                PlaceClient(false);
            }
            // The frame comes back later; the window is placed by it then.
            awaitingFrame_ = true;
        }
        return screen_.taken;
    }
    // Compared with what was asked, so repeating a request that ended on the desktop's size does
    // not try the switch again.
    if (screen_.FullScreen() && mode == screen_.asked && screen_.size.width == width &&
        screen_.size.height == height) {
        return screen_.taken;
    }
    if (!screen_.FullScreen()) {
        // Last chance to measure: the border is about to go, and RememberFrameMetrics refuses
        // while full screen.
        RememberFrameMetrics();
    }
    screen_.asked = mode;
    screen_.size = DisplaySize{width, height};
    screen_.taken = EnterFullScreen(mode, width, height);
    return screen_.taken;
}

// Reports a switched mode only when the display really has the asked size. If 640x480 is asked and
// the display ends up at 800x600, the window falls back to covering the desktop.
ScreenMode Window::EnterFullScreen(ScreenMode mode, int width, int height) {
    SDL_Window* window = Sdl(sdlWindow_);
    SDL_SetWindowBordered(window, SDL_FALSE);
    // SDL makes only a shown window full screen, and whether the display
    // switched is seen only afterwards.
    SDL_ShowWindow(window);
    if (mode == ScreenMode::FullScreenSwitched) {
        if (DesktopIs(width, height)) {
            // The desktop is that mode already: nothing to switch.
            if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0) {
                return ScreenMode::FullScreenSwitched;
            }
        } else {
            SDL_DisplayMode wanted{};
            // Only the size is asked for; format and refresh rate stay zero, which leaves them to
            // SDL.
            wanted.w = width;
            wanted.h = height;
            SDL_DisplayMode current{};
            // SDL takes the closest mode it has; a system may also refuse or
            // only scale. What the display then is decides.
            if (SDL_SetWindowDisplayMode(window, &wanted) == 0 &&
                SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0 &&
                SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window)), &current) == 0 &&
                current.w == width && current.h == height) {
                return ScreenMode::FullScreenSwitched;
            }
        }
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return ScreenMode::FullScreenDesktop;
}

// The client size is fixed here with the metrics known now. If the real frame turns out larger,
// the client keeps this size and the outer size grows.
void Window::SetPosition(int x, int y, int outerWidth, int outerHeight) {
    const FrameMetrics f = GetFrameMetrics();
    placed_ = true;
    outer_ = WindowRect{x, y, x + outerWidth, y + outerHeight};
    clientWidth_ = std::max(1, outerWidth - 2 * f.cxDlgFrame);
    clientHeight_ = std::max(1, outerHeight - f.cyCaption - 2 * f.cyDlgFrame);
    // Full screen keeps the place for when the window is given back.
    if (!screen_.FullScreen()) {
        PlaceClient(false);
    }
}

// Places the client from outer_'s corner and the current frame. outer_ itself is not changed by
// the shift into the work area, so each call starts from the asked place.
void Window::PlaceClient(bool keepInWorkArea) {
    const FrameMetrics f = GetFrameMetrics();
    int left = outer_.left;
    int top = outer_.top;
    const int width = clientWidth_ + 2 * f.cxDlgFrame;
    const int height = clientHeight_ + f.cyCaption + 2 * f.cyDlgFrame;
    WindowRect work;
    if (keepInWorkArea && GetWorkArea(work)) {
        // A window 648 wide at 1500 would end at 2148; with a work area ending at 1920 it moves to
        // 1272. One wider than the area is aligned with its left edge, and the next line keeps the
        // top, where the caption is, in the same way.
        if (left + width > work.right) left = std::max(work.left, work.right - width);
        if (top + height > work.bottom) top = std::max(work.top, work.bottom - height);
    }
    SDL_SetWindowSize(Sdl(sdlWindow_), clientWidth_, clientHeight_);
    SDL_SetWindowPosition(Sdl(sdlWindow_), left + f.cxDlgFrame, top + f.cyCaption + f.cyDlgFrame);
    // FollowFrame compares later metrics with these to see whether the window must move again.
    placedWith_ = f;
}

void Window::FollowFrame() {
    // SDL makes the window anew for a GL renderer, and the window manager
    // frames the new one where the old client was: it is placed again once
    // the new frame's sizes are said.
    if (HasGl() != madeForGl_) {
        madeForGl_ = HasGl();
        awaitingFrame_ = true;
    }
    if (screen_.FullScreen() || !placed_) {
        return;
    }
    const bool said = RememberFrameMetrics();
    // While no frame has been reported awaitingFrame_ stays set, so the placing is only put off.
    // Once placed with the current metrics, further calls change nothing, which keeps the move's
    // own events from causing another.
    if (said && (awaitingFrame_ || !SameFrame(GetFrameMetrics(), placedWith_))) {
        awaitingFrame_ = false;
        PlaceClient(true);
        frameChanged_ = true;
    }
}

// True once after FollowFrame has placed the window again; the flag is cleared by the reading.
bool Window::ConsumeFrameChange() {
    const bool changed = frameChanged_;
    frameChanged_ = false;
    return changed;
}

WindowRect Window::GetWindowRect() const {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    SDL_GetWindowPosition(Sdl(sdlWindow_), &x, &y);
    SDL_GetWindowSize(Sdl(sdlWindow_), &w, &h);
    if (screen_.FullScreen()) {
        return WindowRect{x, y, x + w, y + h};
    }
    const FrameMetrics f = GetFrameMetrics();
    // Undoes the conversion of Create: a 640x480 client at (104, 74) with 4-pixel frames and a
    // caption of 20 gives 100, 50, 748, 558.
    return WindowRect{x - f.cxDlgFrame, y - f.cyCaption - f.cyDlgFrame, x + w + f.cxDlgFrame, y + h + f.cyDlgFrame};
}

WindowRect Window::GetClientRect() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(Sdl(sdlWindow_), &w, &h);
    return WindowRect{0, 0, w, h};
}

// Built from the last pointer event handled, not from asking the system, so injected motion counts
// and the answer changes only as PeekMessage runs or the window moves.
void Window::GetCursorPos(int& x, int& y) const {
    if (screen_.FullScreen()) {
        x = input_.PointerX();
        y = input_.PointerY();
        return;
    }
    const WindowRect outer = GetWindowRect();
    const FrameMetrics f = GetFrameMetrics();
    x = outer.left + f.cxDlgFrame + input_.PointerX();
    y = outer.top + f.cyCaption + f.cyDlgFrame + input_.PointerY();
}

// The window manager reports the frame only for a bordered, mapped window
// (all zero before); SDL gives the caption and the top frame together.
bool Window::RememberFrameMetrics() const {
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    if (screen_.FullScreen()) {
        return false;
    }
    // Injected sizes take the place of SDL's answer but go through the same test below.
    if (frameInjected_) {
        left = injectedFrame_[0];
        right = injectedFrame_[1];
        top = injectedFrame_[2];
        bottom = injectedFrame_[3];
    } else if (SDL_GetWindowBordersSize(Sdl(sdlWindow_), &top, &left, &bottom, &right) != 0) {
        return false;
    }
    // A top of 24 and a bottom of 4 give a frame of 4 and a caption of 20. All zeros, as before
    // mapping, are refused and the earlier metrics stay. The left border stands for both sides.
    if (top > 0 && top >= bottom && left >= 0 && bottom >= 0) {
        Desktop().frame = FrameMetrics{left, bottom, top - bottom};
        Desktop().frameKnown = true;
        return true;
    }
    return false;
}

// Destroy is queued at most once in the window's life, since its flag stays set. Paint is merged
// only with one still waiting, so a new one can follow as soon as the last is taken.
void Window::Post(WindowMessageType type) {
    if (type == WindowMessageType::Destroy) {
        if (destroyPosted_) {
            return;
        }
        destroyPosted_ = true;
    }
    if (type == WindowMessageType::Paint) {
        // Exposures pile up; the system keeps one pending paint.
        for (const WindowMessage& m : messages_) {
            if (m.type == WindowMessageType::Paint) {
                return;
            }
        }
    }
    WindowMessage message;
    message.type = type;
    messages_.push_back(message);
}

void Window::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            Post(WindowMessageType::Destroy);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != windowId_) {
                break;
            }
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    Post(WindowMessageType::Destroy);
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    active_ = true;
                    input_.OnFocus(true);
                    // Caps Lock may have been toggled while another window had the keyboard.
                    input_.SetCapsLock((SDL_GetModState() & KMOD_CAPS) != 0);
                    Post(WindowMessageType::Activate);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    active_ = false;
                    input_.OnFocus(false);
                    Post(WindowMessageType::Deactivate);
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                    exposed_ = true;
                    Post(WindowMessageType::Paint);
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MOVED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // Only measures. Moving the window is left to FollowFrame, after all waiting
                    // events have been handled.
                    RememberFrameMetrics();
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.windowID == windowId_) {
                input_.OnPointer(event.motion.x, event.motion.y);
                input_.OnMotion(event.motion.xrel, event.motion.yrel);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.windowID == windowId_) {
                // The position goes in before the button, so that a press counts where it happened
                // even without a motion event before it.
                input_.OnPointer(event.button.x, event.button.y);
                input_.OnButton(ButtonIndex(event.button.button), event.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL gives id 0 to keys that come while none of its windows has the keyboard focus;
            // they are taken too.
            if (event.key.windowID == windowId_ || event.key.windowID == 0) {
                input_.OnKey(ScanCodeTable::FromSdl(event.key.keysym.scancode), event.type == SDL_KEYDOWN);
                input_.SetCapsLock((event.key.keysym.mod & KMOD_CAPS) != 0);
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            // Not filtered by window, because this event carries no window id.
            renderReset_ = true;
            break;
        default:
            break;
    }
}

// Gives one message a call, oldest first, but handles all waiting SDL events each time. Input
// state can therefore be ahead of the message returned. With nothing queued, out is reset and
// false returned.
bool Window::PeekMessage(WindowMessage& out) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        HandleEvent(event);
    }
    FollowFrame();
    // Real motion may have moved the pointer, so the next injected step is measured from where it
    // is now.
    injectedX_ = input_.PointerX();
    injectedY_ = input_.PointerY();
    if (messages_.empty()) {
        out = WindowMessage{};
        return false;
    }
    out = messages_.front();
    messages_.pop_front();
    return true;
}

void Window::Destroy() { Post(WindowMessageType::Destroy); }

bool Window::ConsumeRenderReset() {
    const bool reset = renderReset_;
    renderReset_ = false;
    return reset;
}

void Window::PushMouseMotion(int clientX, int clientY) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.timestamp = SDL_GetTicks();
    event.motion.windowID = windowId_;
    event.motion.state = SDL_GetMouseState(nullptr, nullptr);
    event.motion.x = clientX;
    event.motion.y = clientY;
    event.motion.xrel = clientX - injectedX_;
    event.motion.yrel = clientY - injectedY_;
    // Moved on at once, since input_ follows only when the event is handled. From 10, injecting 15
    // and then 25 gives steps of 5 and 10, not 5 and 15.
    injectedX_ = clientX;
    injectedY_ = clientY;
    SDL_PushEvent(&event);
}

void Window::InjectPointer(int clientX, int clientY) { PushMouseMotion(clientX, clientY); }

void Window::InjectButton(int index, bool down) {
    const Uint8 button = SdlButton(index);
    if (button == 0) {
        return;
    }
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.timestamp = SDL_GetTicks();
    event.button.windowID = windowId_;
    event.button.button = button;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    // Uses the last injected position, so a press queued right after InjectPointer lands where
    // that motion ends.
    event.button.x = injectedX_;
    event.button.y = injectedY_;
    SDL_PushEvent(&event);
}

void Window::InjectKey(int scanCode, bool down) {
    const int sdlCode = ScanCodeTable::ToSdl(scanCode);
    // 0 is SDL's unknown scan code; such a key is dropped without an event.
    if (sdlCode == 0) {
        return;
    }
    const auto scancode = static_cast<SDL_Scancode>(sdlCode);
    // A real Caps Lock press toggles the modifier before its event is sent.
    if (scancode == SDL_SCANCODE_CAPSLOCK && down) {
        // Pushing an event does not change SDL's modifiers. They are toggled here so that the
        // event below carries the new state, which HandleEvent hands to the input; the release
        // leaves them alone.
        SDL_SetModState(static_cast<SDL_Keymod>(SDL_GetModState() ^ KMOD_CAPS));
    }
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.timestamp = SDL_GetTicks();
    event.key.windowID = windowId_;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    event.key.keysym.mod = static_cast<Uint16>(SDL_GetModState());
    SDL_PushEvent(&event);
}

// Sends only the event: the window becomes active for this class, while the system's focus stays
// where it was.
void Window::InjectFocus(bool focused) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.timestamp = SDL_GetTicks();
    event.window.windowID = windowId_;
    event.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&event);
}

void Window::InjectExposure() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.timestamp = SDL_GetTicks();
    event.window.windowID = windowId_;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_PushEvent(&event);
}

// Takes effect without an event, at the next measurement, and replaces SDL's answer for the rest
// of this window's life. The array order is left, right, top, bottom, as RememberFrameMetrics
// reads it.
void Window::InjectFrameExtents(int left, int right, int top, int bottom) {
    frameInjected_ = true;
    injectedFrame_[0] = left;
    injectedFrame_[1] = right;
    injectedFrame_[2] = top;
    injectedFrame_[3] = bottom;
}

// Affects every window, as the metrics are shared. Defaults apply until one of them measures its
// frame again.
void Window::ForgetFrameMetrics() {
    Desktop().frameKnown = false;
    Desktop().frame = FrameMetrics{};
}

void Window::InjectRenderReset() {
    SDL_Event event{};
    // The device reset event would do the same, as HandleEvent sets one flag for both.
    event.type = SDL_RENDER_TARGETS_RESET;
    event.common.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}
