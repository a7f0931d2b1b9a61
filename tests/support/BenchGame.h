#pragma once

#include <memory>
#include <string>

#include "platform/Clock.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"

class Application;
class Game;
class HeadlessClock;
class WorkingFolder;

// The set-up the game benchmarks share: the demo folder written into a
// scratch folder; then, while the bench runs, the working folder and the
// per-user folders moved into it, a player made, and the real Game started
// in a 1024 x 768 window with its logos played. Frames run on a tick counter
// moved 17 ms a frame by hand. Everything is put back when it goes.
class BenchGame {
public:
    struct Options {
        std::string player = "Ann";  // made before the game starts; empty for none
        bool openOnHouse = false;    // the chapter opens on the house
        // Sleeps wait for real (a video's first-frame wait then sees its
        // frames); otherwise they move the counter.
        bool realSleeps = false;
        // Each frame takes one window message first, as the main loop does.
        bool takeMessages = true;
    };

    explicit BenchGame(const Options& options);
    // A benchmark's main: the set-up made, the bench run on it, torn down.
    static int Main(const Options& options, int (*bench)(BenchGame&));
    ~BenchGame();
    BenchGame(const BenchGame&) = delete;
    BenchGame& operator=(const BenchGame&) = delete;

    // The demo folder was written.
    bool Written() const { return written_; }
    const ScratchFolder& Scratch() const { return scratch_; }

    // Enters the game folder (the per-user folders in the scratch folder's
    // userFolder), makes the player and starts the game, the counter
    // installed. False, said on stdout, when it did not start. Once stopped
    // it may start again.
    bool Start(const std::string& userFolder = "user");
    Game* GetGame() const;
    // The hand-moved counter (installed by Start; a bench may take it out
    // for phases on real time and put it back).
    ClockSource& GetClock();
    // One frame: the window message, 17 ms on the counter, Game::Frame.
    void Frame();
    // The intro skipped by a click, frames until the main menu shows.
    bool ToMainMenu();
    // Start Game from the menu, frames until the menu and the fade are gone
    // and the chapter's first scene is made.
    bool StartChapter();
    // The game shut down and deleted, the folders put back.
    void Stop();
    // The log of the probe scenes a bench registers; it outlives the game.
    ProbeLevel::Log& ProbeLog() { return probeLog_; }

private:
    Options options_;
    ProbeLevel::Log probeLog_;
    ScratchFolder scratch_;
    bool written_ = false;
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<Application> app_;
    ManualClock manual_{100000};
    std::unique_ptr<HeadlessClock> headless_;
    uint32_t now_ = 100000;
};
