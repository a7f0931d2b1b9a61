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
    // The bar's rows: the quad shows the sheet from v 0.8333 down.
    static constexpr int kHolBarTop = 640;
    // Height of each letterbox bar, top and bottom.
    static constexpr int kVideoBarHeight = 96;

    const char* Name() const override { return "level manager"; }
    void Write(DemoDataWriter& out) const override;
};
