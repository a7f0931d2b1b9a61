#pragma once

#include <vector>

#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoSection.h"

// The priest's box: a background with four sockets, each marked with the
// number it wants, and the 94 x 288 gem sheet of four gems whose dots tell
// their hidden numbers; the level files its completion reaches.
class DemoPriestBoxSection : public DemoSection {
public:
    static constexpr const char* kFolder = "./data/gfx/puzzles/PriestBox/";

    const char* Name() const override { return "priest box"; }
    void Write(DemoDataWriter& out) const override;

    // The bridge after the box is open and the priest's documents.
    static std::vector<DemoLevelsSection::Level> Levels();
};
