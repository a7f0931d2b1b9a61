/*
 * Builds a private X desktop for one test: it forks Xvfb, learns the display number through a
 * pipe, connects with Xlib, then starts openbox and, on request, the program under test. Every
 * child is forked by Spawn, which sets its display, home and output, and the stored pids say what
 * is left to end, 0 meaning nothing. Start must succeed before windows are searched, the screen is
 * grabbed or input is sent, because these need the connection or the display name. Windows and
 * pixels are read over Xlib, while input goes through short xdotool runs.
 */
#include "tests/desktop/XDesktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

::Display* Connection(void* connection) { return static_cast<::Display*>(connection); }

// Walks PATH entry by entry, skipping empty ones: "/a::/b" tries /a and /b. An unset PATH falls
// back to the two usual folders.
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
    // The steady clock keeps the limit right when the system time is changed. The condition is
    // tested before the clock, so even a timeout of 0 tests it once.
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

// Searches depth first, a window before its children. The whole tree is needed because a window
// manager moves a client window into its frame, so it is no longer a direct child of the root. On
// false, found is left as it was.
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
    // A window destroyed during the search ends only its own branch; the caller goes on with the
    // siblings.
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
        // Xlib hands out 32-bit items as an array of long, even where long has 64 bits, so reading
        // them as int32_t would give wrong values.
        const long* read = reinterpret_cast<const long*>(data);
        values.assign(read, read + items);
    }
    // Data can be set even when the format did not match, so it is freed apart from the test
    // above.
    if (data) {
        XFree(data);
    }
    return values;
}

// The system's openbox configuration with the title font of this size, or
// one of the title font alone when there is none to start from.
std::string OpenboxConfig(int titlePoints) {
    const std::string points = std::to_string(titlePoints);
    std::ifstream in("/etc/xdg/openbox/rc.xml");
    std::stringstream read;
    read << in.rdbuf();
    std::string config = read.str();
    bool changed = !config.empty();
    // Both fonts must be changed or the file is not used at all; a half-edited one would give
    // active and inactive windows title bars of different heights.
    for (const char* place : {"<font place=\"ActiveWindow\">", "<font place=\"InactiveWindow\">"}) {
        const size_t font = config.find(place);
        const size_t end = font == std::string::npos ? font : config.find("</font>", font);
        const size_t size = font == std::string::npos ? font : config.find("<size>", font);
        const size_t sizeEnd = size == std::string::npos ? size : config.find("</size>", size);
        // A size found behind this font's closing tag belongs to a later font and must not be
        // changed.
        if (sizeEnd == std::string::npos || sizeEnd > end) {
            changed = false;
            break;
        }
        // The 6 is the length of "<size>": with 20 points, "<size>8</size>" becomes
        // "<size>20</size>".
        config.replace(size + 6, sizeEnd - size - 6, points);
    }
    if (changed) {
        return config;
    }
    const std::string font = "<name>sans</name><size>" + points + "</size><weight>bold</weight>";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
           "  <theme>\n"
           "    <name>Clearlooks</name>\n"
           "    <font place=\"ActiveWindow\">" + font + "</font>\n"
           "    <font place=\"InactiveWindow\">" + font + "</font>\n"
           "  </theme>\n"
           "</openbox_config>\n";
}

}  // namespace

// The order matters. The program ends while its server still runs, and the connection is closed
// before the server goes, because Xlib by default exits the whole process when it loses its
// server.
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

// True means only that the fork worked. What fails in the child shows later as its exit status:
// 120 for the folder, 121 for a parent already gone, 122 for a program that could not be executed.
bool XDesktop::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                     const std::string& folder, const std::string& log, pid_t& pid) {
    // These pointers borrow the strings of argv; execvp needs the null at the end.
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    // A home of their own (openbox reads its configuration there), and what
    // the test scripts set for Mesa: it draws on the calling thread and
    // writes no shader cache.
    const std::string& home = home_.Path();
    std::vector<std::string> variables = {"HOME=" + home,
                                          "XDG_CONFIG_HOME=" + home + "/.config",
                                          "XDG_CACHE_HOME=" + home + "/.cache",
                                          "XDG_DATA_HOME=" + home + "/.local/share",
                                          "XDG_STATE_HOME=" + home + "/.local/state",
                                          "XDG_DOCUMENTS_DIR=" + home + "/Documents",
                                          "LP_NUM_THREADS=0",
                                          "MESA_SHADER_CACHE_DISABLE=true"};
    // The caller's variables come last and so win over those above, as setenv overwrites:
    // DesktopGame's XDG_DATA_HOME replaces the one in the scratch home.
    variables.insert(variables.end(), environment.begin(), environment.end());
    // Taken before the fork, so the child can tell its real parent from the one that adopts it.
    const pid_t parent = ::getpid();
    pid = ::fork();
    if (pid < 0) {
        pid = 0;
        return false;
    }
    if (pid == 0) {
        // Ended with the test program, however that ends; a parent gone
        // before the request took hold is seen as a new parent.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) {
            ::_exit(121);
        }
        ::setpgid(0, 0);
        if (!folder.empty() && ::chdir(folder.c_str()) != 0) {
            ::_exit(120);
        }
        // Opened after the change of folder, so a relative log path lies in that folder. An
        // earlier log is emptied.
        const int out = ::open(log.empty() ? "/dev/null" : log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        // Never the display of whoever runs the tests.
        if (display_.empty()) {
            ::unsetenv("DISPLAY");
        } else {
            ::setenv("DISPLAY", display_.c_str(), 1);
        }
        for (const std::string& variable : variables) {
            // Only the first equals sign splits: "LSAN_OPTIONS=suppressions=x" sets LSAN_OPTIONS
            // to "suppressions=x".
            const size_t equals = variable.find('=');
            ::setenv(variable.substr(0, equals).c_str(), variable.substr(equals + 1).c_str(), 1);
        }
        ::execvp(args[0], args.data());
        ::_exit(122);
    }
    return true;
}

// Asks with SIGTERM, allows 10 s, then kills and reaps, so no zombie stays behind. The pid becomes
// 0, which makes a second call do nothing.
void XDesktop::End(pid_t& pid) {
    if (pid <= 0) {
        return;
    }
    ::kill(pid, SIGTERM);
    int status = 0;
    // Nonzero also covers -1, a child already reaped elsewhere, for which waiting on would be
    // useless.
    if (!WaitFor(10000, [&] { return ::waitpid(pid, &status, WNOHANG) != 0; })) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    pid = 0;
}

std::string XDesktop::WriteWindowManagerConfig() {
    if (setup_.titleFontPoints <= 0) {
        return "";
    }
    const std::string relative = ".config/openbox/rc.xml";
    // Empty stands for a failed write as well as for no file wanted, so Start checks
    // titleFontPoints before it takes empty as a failure.
    return home_.Write(relative, OpenboxConfig(setup_.titleFontPoints)) ? home_ / relative : "";
}

bool XDesktop::Start(const XDesktopSetup& setup) {
    setup_ = setup;
    if (home_.Path().empty()) {
        problem_ = "no scratch home";
        return false;
    }
    // Has to be written before openbox is started, which reads its configuration as it comes up.
    if (setup_.titleFontPoints > 0 && WriteWindowManagerConfig().empty()) {
        problem_ = "cannot write openbox's configuration";
        return false;
    }
    // The server picks a free display and writes its number to the pipe.
    int fds[2];
    if (::pipe(fds) != 0) {
        problem_ = "no pipe";
        return false;
    }
    // The pipe's write end stays open across fork and exec, so Xvfb can be given its plain
    // descriptor number.
    const std::vector<std::string> argv = {"Xvfb",   "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                           std::to_string(setup_.width) + "x" + std::to_string(setup_.height) + "x24",
                                           "-nolisten", "tcp"};
    // Once our copy of the write end is closed, a server that dies leaves the pipe without a
    // writer; read then returns 0 and the loop stops at once instead of waiting out the 60 s.
    const bool spawned = Spawn(argv, {}, "", "", server_);
    ::close(fds[1]);
    std::string number;
    pollfd reader{fds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Reads up to the newline because the number may come in pieces: "1" and then "2\n" is display
    // 12, not 1.
    while (spawned && number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        // The short poll lets the loop look at the deadline even when the server writes nothing.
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
    // From here on Spawn gives children this DISPLAY; for the server itself it was still empty and
    // the variable was removed.
    display_ = ":" + number.substr(0, number.find('\n'));
    // The handler holds for the whole process. Xlib's default one would end the test on the first
    // error, such as a window closed during a search.
    XSetErrorHandler(&IgnoreErrors);
    connection_ = XOpenDisplay(display_.c_str());
    if (!connection_) {
        problem_ = "cannot connect to " + display_;
        return false;
    }
    // Told of every window the window manager frames from now on.
    XSelectInput(Connection(connection_), DefaultRootWindow(Connection(connection_)), SubstructureNotifyMask);
    // Started only after the events were selected, so no framing is missed. A successful Spawn
    // does not prove that openbox runs, hence the wait for its mark on the root.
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
    // Clears the result of an earlier run, which WaitForExit would otherwise report for the new
    // program. That earlier program should have ended, as its pid is overwritten here.
    programEnded_ = false;
    programStatus_ = 0;
    return Spawn({program}, environment, folder, log, program_);
}

// Polls without blocking. The first call that sees the end keeps the status, since waitpid
// delivers it only once; later calls answer from the stored flag.
bool XDesktop::ProgramEnded() {
    if (program_ > 0) {
        int status = 0;
        const pid_t got = ::waitpid(program_, &status, WNOHANG);
        if (got == program_ || (got < 0 && errno == ECHILD)) {
            // Reaped: the id is no longer ours to signal.
            programEnded_ = true;
            // -1 marks a child that was reaped elsewhere, whose real status cannot be known.
            programStatus_ = got == program_ ? status : -1;
            program_ = 0;
        }
    }
    return programEnded_;
}

// False at once when no program was run. The status is waitpid's raw value, to be read with
// WIFEXITED and WEXITSTATUS: on Linux an exit code of 3 arrives as 768.
bool XDesktop::WaitForExit(int timeoutMs, int& status) {
    if (program_ <= 0 && !programEnded_) {
        return false;
    }
    if (!WaitFor(timeoutMs, [this] { return ProgramEnded(); })) {
        return false;
    }
    status = programStatus_;
    return true;
}

// Asking may itself reap the program, after which its status stays available to WaitForExit.
bool XDesktop::Running() { return program_ > 0 && !ProgramEnded(); }

void XDesktop::TakeEvents() {
    ::Display* display = Connection(connection_);
    // Waits until the server has handled all earlier requests, so the events they caused are in
    // the queue; False keeps those events instead of discarding them.
    XSync(display, False);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        // A window given back to the root has lost its frame, so only a move to another parent
        // counts.
        if (event.type == ReparentNotify && event.xreparent.parent != DefaultRootWindow(display)) {
            ++framed_;
        }
    }
}

int XDesktop::FramedWindows() {
    TakeEvents();
    return framed_;
}

// Both rectangles are filled only when the window is found and its place can be read; on false
// they keep their old values.
bool XDesktop::FindWindow(const std::string& title, WindowRect& client, WindowRect& frame) {
    ::Display* display = Connection(connection_);
    TakeEvents();
    ::Window window = 0;
    if (!FindNamed(display, DefaultRootWindow(display), title, window)) {
        return false;
    }
    XWindowAttributes attributes;
    ::Window child = 0;
    int x = 0;
    int y = 0;
    // The position in the attributes is relative to the parent, which is the frame for a managed
    // window. Translating the window's own (0, 0) to the root gives screen pixels.
    if (!XGetWindowAttributes(display, window, &attributes) ||
        !XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child)) {
        return false;
    }
    client = WindowRect{x, y, x + attributes.width, y + attributes.height};
    // Without the extents property, the frame is the same as the client area.
    frame = client;
    // Left, right, top, bottom.
    const std::vector<long> sizes = ReadProperty(display, window, "_NET_FRAME_EXTENTS", XA_CARDINAL, 4);
    // A client at (100, 130) to (740, 610) with extents 1, 1, 20, 5 gets a frame from (99, 110) to
    // (741, 615).
    if (sizes.size() == 4) {
        frame = WindowRect{client.left - static_cast<int>(sizes[0]), client.top - static_cast<int>(sizes[2]),
                           client.right + static_cast<int>(sizes[1]), client.bottom + static_cast<int>(sizes[3])};
    }
    return true;
}

bool XDesktop::Grab(Image& out) {
    ::Display* display = Connection(connection_);
    const int width = setup_.width;
    const int height = setup_.height;
    // The size must fit the root window or the request fails; it does, as Start gave Xvfb the same
    // setup_ values.
    XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, width, height, AllPlanes, ZPixmap);
    if (!image) {
        return false;
    }
    out.width = width;
    out.height = height;
    out.texels.resize(static_cast<size_t>(width) * height);
    // The screen has 24 bits of colour and no alpha, so the top byte is set to opaque: 0x336699
    // becomes 0xFF336699.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out.texels[static_cast<size_t>(y) * width + x] =
                0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
        }
    }
    // Frees the pixel data together with the structure.
    XDestroyImage(image);
    return true;
}

// Returns only after the tool has ended, so input steps run in the order they are called. Each run
// empties and reuses one log.
bool XDesktop::RunTool(const std::vector<std::string>& argv) {
    const std::string log = home_ / "tool.txt";
    pid_t pid = 0;
    if (!Spawn(argv, {}, "", log, pid)) {
        problem_ = argv[0] + " could not be started";
        return false;
    }
    int status = 0;
    // The pid is local, so the tool must be reaped here; End in the destructor never sees it.
    if (!WaitFor(30000, [&] { return ::waitpid(pid, &status, WNOHANG) == pid; })) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        problem_ = argv[0] + " did not finish within 30 s";
        return false;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return true;
    }
    std::string command;
    for (const std::string& a : argv) {
        command += (command.empty() ? "" : " ") + a;
    }
    std::ifstream in(log);
    std::stringstream said;
    said << in.rdbuf();
    // The status is the raw one here too: a tool that could not be executed ends with 122 and is
    // reported as 31232.
    problem_ = "\"" + command + "\" failed (status " + std::to_string(status) + "): " + said.str();
    return false;
}

// Move and click share one xdotool run, so no second process has to start between them.
bool XDesktop::Tap(int x, int y) {
    return RunTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1"});
}

bool XDesktop::MoveTo(int x, int y) {
    return RunTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y)});
}

// One run sends all the keys, in the order given.
bool XDesktop::TapKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> argv = {"xdotool", "key"};
    argv.insert(argv.end(), keys.begin(), keys.end());
    return RunTool(argv);
}
