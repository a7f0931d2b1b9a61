#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/WindowRect.h"
#include "tests/support/ScratchFolder.h"

// The screen of a desktop and how openbox draws its frames.
struct XDesktopSetup {
    int width = 1920;
    int height = 1080;
    // The size in points of openbox's title font, which sets the height of
    // its title bar; 0 keeps the size of the system's configuration.
    int titleFontPoints = 0;
};

// A real X desktop for a test: Xvfb on a display it chose itself, with
// openbox managing its windows, and one program started on it. Taps are a
// press and its release sent at once (xdotool), as a touchpad's tap-to-click
// sends them. Everything it started is ended when it goes, and with the test
// program when that dies first. The children live in a scratch home of
// their own: the user's configuration would change how openbox frames a
// window.
class XDesktop {
public:
    static constexpr int kWidth = 1920;
    static constexpr int kHeight = 1080;

    XDesktop() = default;
    ~XDesktop();
    XDesktop(const XDesktop&) = delete;
    XDesktop& operator=(const XDesktop&) = delete;

    // Xvfb, openbox and xdotool are installed.
    static bool Installed();
    // Starts the server and the window manager; false (with Problem()) when
    // either did not come up in time.
    bool Start(const XDesktopSetup& setup = XDesktopSetup());
    const std::string& Problem() const { return problem_; }
    const std::string& Display() const { return display_; }
    int Width() const { return setup_.width; }
    int Height() const { return setup_.height; }
    // HOME of every child.
    const std::string& Home() const { return home_.Path(); }

    // Starts the program in the folder with its output in the log file and
    // these variables (NAME=value) besides DISPLAY.
    bool Run(const std::string& program, const std::string& folder, const std::string& log,
             const std::vector<std::string>& environment);
    // The program ended, now or within the time given; its exit status then
    // (kept from whichever call saw it end first).
    bool WaitForExit(int timeoutMs, int& status);
    bool Running();

    // The top-level client window of that title: its client area and the
    // frame the window manager put around it, in screen pixels.
    bool FindWindow(const std::string& title, WindowRect& client, WindowRect& frame);
    // How many times the window manager has put a frame around a client
    // window since the start: a window made anew is framed again.
    int FramedWindows();
    // The whole screen as ARGB.
    bool Grab(Image& out);
    // False (and Problem() says why) when xdotool failed.
    bool Tap(int x, int y);
    // The pointer to (x, y), nothing pressed. False (with Problem()) when
    // xdotool failed.
    bool MoveTo(int x, int y);
    // Keys one after another, each pressed and released at once (xdotool
    // key names). False (with Problem()) when xdotool failed.
    bool TapKeys(const std::vector<std::string>& keys);

    // The pids of the server, the window manager and the program (0 for one
    // not running), for tests of their ending.
    std::vector<pid_t> Children() const { return {server_, manager_, program_}; }

private:
    bool Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& folder, const std::string& log, pid_t& pid);
    bool RunTool(const std::vector<std::string>& argv);
    bool WindowManagerReady();
    // Reads the events the server sent, counting the frames put around.
    void TakeEvents();
    // Takes the program's status once it has ended; true from then on.
    bool ProgramEnded();
    // openbox's configuration for the setup in the scratch home; its path,
    // or empty to keep the system's.
    std::string WriteWindowManagerConfig();
    void End(pid_t& pid);

    XDesktopSetup setup_;
    ScratchFolder home_;
    pid_t server_ = 0;
    pid_t manager_ = 0;
    pid_t program_ = 0;
    bool programEnded_ = false;
    int framed_ = 0;
    int programStatus_ = 0;
    std::string display_;
    std::string problem_;
    void* connection_ = nullptr;  // Display*
};
