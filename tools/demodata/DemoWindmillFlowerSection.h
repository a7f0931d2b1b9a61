#pragma once

#include "tools/demodata/DemoSection.h"

// The flower bed before the windmill: the watching head's looping video
// (the backdrop), the sheets of the swaying flowers, the cut and the machete,
// a foreground clear over the bed, the four sounds and the new objective's
// text.
class DemoWindmillFlowerSection : public DemoSection {
public:
    static constexpr const char* kFolder = "./data/gfx/puzzles/WindmillFlowerCutting/";
    static constexpr int kHeadFrames = 8;

    const char* Name() const override { return "windmill flowers"; }
    void Write(DemoDataWriter& out) const override;
};
