#pragma once

#include <string>

#include "scenes/LevelFile.h"
#include "tests/support/MatchScene.h"

class LevelBoxAndKeys;

// The match fixture's game plus the pictures and sounds of the boxes-and-keys
// scene. Boxes files are written at the six fixed paths, their pictures under
// "./data/gfx/<scene>/": an 800 x 600 objects picture opaque but for its
// top-right 100 x 100 corner.
class BoxesScene {
public:
    explicit BoxesScene(bool hardware = true);

    bool Ready() const { return ready_; }
    MatchScene& Game() { return game_; }
    LevelManager& Levels() const { return game_.Levels(); }
    // "./data/levels/BoxesAndKeys0<n>.lvl"
    static std::string Path(int n);
    bool WriteLevel(int n, const LevelFile& file);
    // Through the level manager by its path: GoToLevel and one update.
    LevelBoxAndKeys* Enter(int n);
    LevelBoxAndKeys* Current() const;

private:
    MatchScene game_;
    bool ready_ = false;
};

// A 100 x 100 box at (x, y), texture rectangle from its place in the picture.
LevelObject BoxRecord(const std::string& word, float x, float y);
