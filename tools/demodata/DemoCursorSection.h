#pragma once

#include "tools/demodata/DemoSection.h"

// The game cursor: the 8 x 6 sheet of cursor states and the 128-pixel
// animation sheets shown in place of the animated states.
class DemoCursorSection : public DemoSection {
public:
    const char* Name() const override { return "cursor"; }
    void Write(DemoDataWriter& out) const override;

    // An arrow centred on (cx, cy), pointing at the angle (radians, 0 = west,
    // growing clockwise on the screen as the layer turns quads).
    static void DrawArrow(DemoDataPicture& picture, int cx, int cy, float angle, int length, uint32_t fill,
                          uint32_t outline);
};
