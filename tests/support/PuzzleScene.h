#pragma once

#include <memory>
#include <string>

#include "tests/support/GameDriver.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

class Application;
class LevelManager;
class Puzzle;

// The real Game started in a scratch folder holding the puzzles' demo files,
// the shared animations and the dialogs' texts, with a 1024 x 768 window
// (client and logical pixels the same) and a current player "Ann" made from
// a template that lists the scenes the completions raise. Adventure scenes
// are probes logging into Log(). Everything is undone when it goes.
class PuzzleScene {
public:
    // withVideos false: the puzzles' AVI files are left out.
    explicit PuzzleScene(bool withVideos = true);
    ~PuzzleScene();
    PuzzleScene(const PuzzleScene&) = delete;
    PuzzleScene& operator=(const PuzzleScene&) = delete;

    bool Ready() const { return ready_; }
    LevelManager& Levels() const;
    ProbeLevel::Log& Log() { return log_; }
    const ScratchFolder& Folder() const { return folder_; }

    // GoToLevel (name, entry, 1) and one level-manager update (the first
    // frame wait runs there); the puzzle, or null.
    Puzzle* Enter(const std::string& name, const char* entry = "03_MayorLounge");
    Puzzle* Current() const;
    void Update(int updates = 1, float dt = 1.0f);
    // The pointer to (x, y) in one poll of the Game's mouse (GameDriver).
    void PointerAt(int x, int y);
    // The pointer to (x, y) and a press in one poll, the release in the next.
    void Click(int x, int y);
    int Stage(const std::string& scene) const;
    // Layers of a group and live quads of a shared layer.
    int GroupLayers(const std::string& group) const;
    int SharedQuads(const char* layer) const;

private:
    ScratchFolder folder_;
    ProbeLevel::Log log_;
    GameDriver game_;
    bool ready_ = false;
};
