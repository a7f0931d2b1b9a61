#pragma once

#include "tools/demodata/DemoSection.h"

// The main menu: title over its looping video, credits, the player screens'
// pictures, the menu's UI sheet, the typing sounds and the menu texts.
class DemoMenuSection : public DemoSection {
public:
    const char* Name() const override { return "main menu"; }
    void Write(DemoDataWriter& out) const override;
};
