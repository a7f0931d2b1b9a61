#pragma once

#include "tools/demodata/DemoSection.h"

// What the application shell and every UI canvas read: the fade picture, the
// five interface sounds, the UI sheets and the message banner.
class DemoCommonSection : public DemoSection {
public:
    const char* Name() const override { return "common"; }
    void Write(DemoDataWriter& out) const override;

    // A UI sheet (1024 x 1024) in the canvas's cell layout: buttons of three
    // sizes with their hovered cells, the round and close button, the tick,
    // the question mark, three window panels and the shine strip; the
    // caption goes where no cell lies. The main menu's sheet is the same
    // layout in its own colours.
    static DemoDataPicture DrawUiSheet(uint32_t base, uint32_t light, const char* caption);

    // The window panels fill the top nine tenths of their cells: the
    // windows' own buttons hang over their bottom edges ("Close" at y 440
    // under a window ending at 450), so the panel ends above them.
    static constexpr float kPanelFill = 0.9f;
    // The close button's disc within its button rectangle (fractions of the
    // width and height): the button stands on a window's top-right corner
    // and reaches past its right edge, so the disc sits in from both.
    static constexpr float kCloseCentreX = 0.38f, kCloseCentreY = 0.58f, kCloseRadius = 0.25f;
};
