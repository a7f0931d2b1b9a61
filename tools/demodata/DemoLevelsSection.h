#pragma once

#include <string>
#include <vector>

#include "scenes/LevelFile.h"
#include "tools/demodata/DemoSection.h"

// The scenes' level files, one of every kind, with their pictures: the
// adventure scenes of the sound groups, a hidden-object, a place and a match
// scene, and the six boxes-and-keys files.
class DemoLevelsSection : public DemoSection {
public:
    struct Level {
        std::string name;  // as a scene asks for it: base name, or the fixed path
        int stage = 1;
        LevelFileLayout layout = LevelFileLayout::Adventure;
        std::string path;  // the level file, as the game names it
    };

    const char* Name() const override { return "levels"; }
    void Write(DemoDataWriter& out) const override;
    static std::vector<Level> Levels();
    // The level file of one demo scene, as written.
    static LevelFile File(const Level& level);
};
