#pragma once

#include "tools/demodata/DemoSection.h"

// The priest's box: a background with four sockets, each marked with the
// number it wants, and the 94 x 288 gem sheet of four gems whose dots tell
// their hidden numbers.
class DemoPriestBoxSection : public DemoSection {
public:
    static constexpr const char* kFolder = "./data/gfx/puzzles/PriestBox/";

    const char* Name() const override { return "priest box"; }
    void Write(DemoDataWriter& out) const override;
};
