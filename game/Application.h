#pragma once

#include <chrono>
#include <memory>
#include <string>

class Window;

// The program's outer shell: the window, its message handling and the
// message loop around the Game's frame.
class Application {
public:
    // Lets the headless runner and tests act between passes of the loop.
    class Hooks {
    public:
        virtual ~Hooks() = default;
        // Before the pass that runs frame number `frame` (0-based).
        virtual void BeforeFrame(int frame, Window& window) = 0;
        // After that frame ran (drawn, presented and updated).
        virtual void AfterFrame(int frame, Window& window) = 0;
    };

    // Tunes the allocator first (TuneAllocator), so that the program and
    // whatever else runs the shell (the runner, tests) allocate alike.
    Application();
    ~Application();

    // Blocks of up to 32 MB (level files, decoded sounds, pictures) come from
    // the heap, and up to 64 MB freed at its top stay there, so loading the
    // next scene reuses the pages the last one freed instead of faulting in
    // fresh ones. At most two heaps: every other thread (the picture decoders,
    // the GL driver's, audio, video) shares the second instead of taking one
    // each, each keeping its freed top (malloc_trim trims only the main
    // heap's): that held 80 MB more at the menu. Benchmarks of loading that
    // make no Application call it.
    static void TuneAllocator();

    // The window by the work-area rule (or of the given client size when both
    // are above 0), then Game::Init. False when either fails.
    bool CreateGameWindow(int clientWidth = 0, int clientHeight = 0);
    // The message loop until the game stops running, then shutdown. Returns
    // the program's exit code.
    int Run(Hooks* hooks = nullptr);
    void HandleMessage(int type, int param);

    // Why CreateGameWindow failed, as one line for stderr.
    const std::string& GetStartError() const { return startError_; }

    // At most 60 frames a second: where the display does not pace the present,
    // the loop sleeps out the rest of the frame's 16.6 ms. Off for the headless
    // runner and tests, whose time is simulated.
    void SetPacing(bool on) { pacing_ = on; }

    Window* GetWindow() const { return window_.get(); }
    bool IsWindowActive() const { return windowActive_; }

private:
    void SetSilent(bool silent);

    std::unique_ptr<Window> window_;
    bool windowActive_ = true;
    std::string startError_;
    bool pacing_ = false;
    std::chrono::steady_clock::time_point lastFrame_{};
};
