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

    // Tunes the heap first (Heap::Tune), so that the program and whatever
    // else runs the shell (the runner, tests) allocate alike.
    Application();
    ~Application();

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

private:
    void SetSilent(bool silent);
    // Once the window manager has said its frame sizes, the window is placed
    // again by the work-area rule; whenever the client's size changed, the
    // picture and the pointer's mapping follow it.
    void FollowWindow();
    // A window's client size as the game, the layer manager and the mouse
    // keep it, and the mouse's scale and offsets from the layer manager.
    void NoteClient();

    std::unique_ptr<Window> window_;
    bool windowActive_ = true;
    std::string startError_;
    bool pacing_ = false;
    std::chrono::steady_clock::time_point lastFrame_{};
};
