#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/Image.h"
#include "platform/WindowRect.h"

// A real X desktop for a test: Xvfb on a display it chose itself, with
// openbox managing its windows, and one program started on it. Taps are a
// press and its release sent at once (xdotool), as a touchpad's tap-to-click
// sends them. Everything it started is ended when it goes.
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
    bool Start();
    const std::string& Problem() const { return problem_; }
    const std::string& Display() const { return display_; }

    // Starts the program in the folder with its output in the log file and
    // these variables (NAME=value) besides DISPLAY.
    bool Run(const std::string& program, const std::string& folder, const std::string& log,
             const std::vector<std::string>& environment);
    // The program ended within the time given; its exit status then.
    bool WaitForExit(int timeoutMs, int& status);
    bool Running();

    // The top-level client window of that title: its client area and the
    // frame the window manager put around it, in screen pixels.
    bool FindWindow(const std::string& title, WindowRect& client, WindowRect& frame);
    // The whole screen as ARGB.
    bool Grab(Image& out);
    void Tap(int x, int y);
    // The pointer moved there, no button pressed.
    void MoveTo(int x, int y);
    // Keys one after another, each pressed and released at once (xdotool
    // key names).
    void TapKeys(const std::vector<std::string>& keys);

private:
    bool Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
               const std::string& folder, const std::string& log, pid_t& pid);
    bool RunTool(const std::vector<std::string>& argv);
    bool WindowManagerReady();
    void End(pid_t& pid);

    pid_t server_ = 0;
    pid_t manager_ = 0;
    pid_t program_ = 0;
    std::string display_;
    std::string problem_;
    void* connection_ = nullptr;  // Display*
};
