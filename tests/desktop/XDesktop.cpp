#include "tests/desktop/XDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

::Display* Connection(void* connection) { return static_cast<::Display*>(connection); }

bool InPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = folders.find(':', start);
        const std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) {
            return true;
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return false;
}

// Polls the condition every 50 ms until it holds or the time is up.
template <typename Condition>
bool WaitFor(int timeoutMs, Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Xlib reports a window that went meanwhile as an error; that is no failure.
int IgnoreErrors(::Display*, XErrorEvent*) { return 0; }

bool FindNamed(::Display* display, ::Window window, const std::string& title, ::Window& found) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        const bool same = title == name;
        XFree(name);
        if (same) {
            found = window;
            return true;
        }
    }
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) {
        return false;
    }
    bool hit = false;
    for (unsigned int i = 0; i < count && !hit; ++i) {
        hit = FindNamed(display, children[i], title, found);
    }
    if (children) {
        XFree(children);
    }
    return hit;
}

// The values of a property of 32-bit items; empty when it is not set.
std::vector<long> ReadProperty(::Display* display, ::Window window, const char* name, Atom type, long count) {
    Atom actualType = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, count, False, type, &actualType,
                           &format, &items, &after, &data) == Success &&
        format == 32 && data) {
        const long* read = reinterpret_cast<const long*>(data);
        values.assign(read, read + items);
    }
    if (data) {
        XFree(data);
    }
    return values;
}

}  // namespace

XDesktop::~XDesktop() {
    End(program_);
    if (connection_) {
        XCloseDisplay(Connection(connection_));
        connection_ = nullptr;
    }
    End(manager_);
    End(server_);
}

bool XDesktop::Installed() { return InPath("Xvfb") && InPath("openbox") && InPath("xdotool"); }

bool XDesktop::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                     const std::string& folder, const std::string& log, pid_t& pid) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid = ::fork();
    if (pid < 0) {
        pid = 0;
        return false;
    }
    if (pid == 0) {
        ::setpgid(0, 0);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
            ::_exit(120);
        }
        const int out = ::open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        if (!display_.empty()) {
            ::setenv("DISPLAY", display_.c_str(), 1);
        }
        for (const std::string& variable : environment) {
            const size_t equals = variable.find('=');
            ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
        }
        ::execvp(args[0], args.data());
        ::_exit(122);
    }
    return true;
}

void XDesktop::End(pid_t& pid) {
    if (pid <= 0) {
        return;
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    if (!WaitFor(10000, [&] { return ::waitpid(pid, &status, WNOHANG) != 0; })) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    pid = 0;
}

bool XDesktop::Start() {
    // The server picks a free display and writes its number to the pipe.
    int fds[2];
    if (::pipe(fds) != 0) {
        problem_ = "no pipe";
        return false;
    }
    const std::vector<std::string> argv = {"Xvfb",   "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                           std::to_string(kWidth) + "x" + std::to_string(kHeight) + "x24",
                                           "-nolisten", "tcp"};
    const bool spawned = Spawn(argv, {}, "", "", server_);
    ::close(fds[1]);
    std::string number;
    pollfd reader{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (spawned && number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        if (::poll(&reader, 1, 200) > 0) {
            char c[16];
            const ssize_t got = ::read(fds[0], c, sizeof c);
            if (got <= 0) {
                break;
            }
            number.append(c, static_cast<size_t>(got));
        }
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        problem_ = "Xvfb did not start";
        return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    XSetErrorHandler(&IgnoreErrors);
    connection_ = XOpenDisplay(display_.c_str());
    if (!connection_) {
        problem_ = "cannot connect to " + display_;
        return false;
    }
    if (!Spawn({"openbox"}, {}, "", "", manager_) || !WaitFor(60000, [this] { return WindowManagerReady(); })) {
        problem_ = "openbox did not start";
        return false;
    }
    return true;
}

// A window manager names its check window on the root.
bool XDesktop::WindowManagerReady() {
    ::Display* display = Connection(connection_);
    return ReadProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1).size() == 1;
}

bool XDesktop::Run(const std::string& program, const std::string& folder, const std::string& log,
                   const std::vector<std::string>& environment) {
    return Spawn({program}, environment, folder, log, program_);
}

bool XDesktop::WaitForExit(int timeoutMs, int& status) {
    if (program_ <= 0) {
        return false;
    }
    const pid_t child = program_;
    if (!WaitFor(timeoutMs, [&] { return ::waitpid(child, &status, WNOHANG) == child; })) {
        return false;
    }
    program_ = 0;
    return true;
}

bool XDesktop::Running() {
    int status = 0;
    return program_ > 0 && ::waitpid(program_, &status, WNOHANG) == 0;
}

bool XDesktop::FindWindow(const std::string& title, WindowRect& client, WindowRect& frame) {
    ::Display* display = Connection(connection_);
    XSync(display, False);
    ::Window window = 0;
    if (!FindNamed(display, DefaultRootWindow(display), title, window)) {
        return false;
    }
    XWindowAttributes attributes;
    ::Window child = 0;
    int x = 0;
    int y = 0;
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
        return false;
    }
    client = WindowRect{x, y, x + attributes.width, y + attributes.height};
    frame = client;
    // Left, right, top, bottom.
    const std::vector<long> sizes = ReadProperty(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    if (sizes.size() == 4) {
        frame = WindowRect{client.left - static_cast<int>(sizes[0]), client.top - static_cast<int>(sizes[2]),
                           client.right + static_cast<int>(sizes[1]), client.bottom + static_cast<int>(sizes[3])};
    }
    return true;
}

bool XDesktop::Grab(Image& out) {
    ::Display* display = Connection(connection_);
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
    if (!image) {
        return false;
    }
    out.width = kWidth;
    out.height = kHeight;
    out.texels.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            out.texels[static_cast<size_t>(y) * kWidth + x] =
                0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        }
    }
    XDestroyImage(image);
    return true;
}

bool XDesktop::RunTool(const std::vector<std::string>& argv) {
    pid_t pid = 0;
    if (!Spawn(argv, {}, "", "", pid)) {
        return false;
    }
    int status = 0;
    if (!WaitFor(30000, [&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void XDesktop::Tap(int x, int y) {
    RunTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

void XDesktop::MoveTo(int x, int y) { RunTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)}); }

void XDesktop::TapKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {"xdotool", "key"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    RunTool(argv);
}
