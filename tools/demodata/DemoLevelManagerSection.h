#pragma once

#include "tools/demodata/DemoSection.h"

// The level manager's shared pictures that no other section draws: the
// hidden-object bar, the two tutorial popup sheets, the hint backdrop and
// the conversations' letterbox bars.
class DemoLevelManagerSection : public DemoSection {
public:
    // Each tutorial sheet holds four popups of 512 x 384, two by two.
    static constexpr int kPopupWidth = 512;
    static constexpr int kPopupHeight = 384;
    // The rows of a popup's place its note fills; the rest is clear.
    static constexpr int kPopupNoteHeight = 28;
    // The bar's rows: the quad shows the sheet from v 0.8333 down.
    static constexpr int kHolBarTop = 640;
    // Height of each letterbox bar, top and bottom: the bottom one covers
    // the HUD's book, hint ring and tabs (y 608 on) under a talk, the top one
    // holds the skip button (y 20 to 80).
    static constexpr int kVideoBarHeight = 160;

    const char* Name() const override { return "level manager"; }
    void Write(DemoDataWriter& out) const override;
};
