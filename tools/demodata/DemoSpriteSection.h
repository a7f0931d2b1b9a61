#pragma once

#include <functional>

#include "tools/demodata/DemoSection.h"

// The particle pictures of the emitters and the sprite sheets the scenes,
// HUD and case file animate: 1024 x 768 sheets of square cells, numbered row
// by row from the top-left.
class DemoSpriteSection : public DemoSection {
public:
    const char* Name() const override { return "sprites"; }
    void Write(DemoDataWriter& out) const override;

    // A sheet of every whole cell of the size; draw gets the cell's centre,
    // its index and the phase 0..1 through the run.
    static DemoDataPicture Sheet(int cellSize,
                                 const std::function<void(DemoDataPicture&, int cx, int cy, int frame, float phase)>& draw);
};
