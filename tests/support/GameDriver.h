#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tests/support/ProbeLevel.h"
#include "tests/support/WorkingFolder.h"

class Application;
class Game;
class LevelManager;

// The real Game started in a game folder with a current player "Ann" made
// from its template and a 1024 x 768 window (client and logical pixels the
// same); adventure scenes are probes logging into the given log. Stopped and
// the working folder put back when it goes.
class GameDriver {
public:
    GameDriver() = default;
    ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

    // False when anything failed; the game HUD exists after it succeeded,
    // unless the level manager's first update is left to the caller.
    // Adventure scenes are probes when a log is given; beforeInit sees the
    // new Game before it starts (its sound device and listener).
    bool Start(const std::string& gameFolder, const std::string& userFolder, ProbeLevel::Log* log,
               bool firstUpdate = true, const std::function<void(Game&)>& beforeInit = nullptr);

    static LevelManager& Levels();
    static void Update(int updates, float dt);

    // Input as a player gives it: events pushed into the Game's window, its
    // queue pumped, then one poll of the mouse and the keyboard, as a frame
    // polls them; the Game routes what changed. Logical and client pixels
    // are the same in a 1024 x 768 window.
    static void Poll();
    // The pointer moved to (x, y) in one poll (no move when it is there).
    static void PointerAt(int x, int y);
    // The pointer to (x, y) and a press of the left button in one poll, the
    // release in the next.
    static void Click(int x, int y);
    // The same with the right button.
    static void RightClick(int x, int y);
    // A button (0 left, 1 right) pressed or let go where the pointer is.
    static void Button(int index, bool down);
    // A key (scan code) pressed or let go.
    static void Key(int scanCode, bool down);
    // Layers of a group.
    static int GroupLayers(const std::string& group);
    // Layers of a group that show a picture (video layers have none).
    static int GroupPictures(const std::string& group);

private:
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<Application> app_;
};
