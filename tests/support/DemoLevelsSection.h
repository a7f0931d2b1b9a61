#pragma once

#include "tests/support/DemoSection.h"

// The scenes' level files. Empty for now: level files come from the level
// file writer once the scenes that read them exist.
class DemoLevelsSection : public DemoSection {
public:
    const char* Name() const override { return "levels"; }
    void Write(DemoDataWriter& out) const override;
};
