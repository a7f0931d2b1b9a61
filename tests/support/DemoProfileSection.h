#pragma once

#include "tests/support/DemoSection.h"

// The template new profiles are copied from: ".\data\Blank.upf", listing
// every scene of the demo (open, stage 1) and every item (none yet).
class DemoProfileSection : public DemoSection {
public:
    const char* Name() const override { return "profile"; }
    void Write(DemoDataWriter& out) const override;
};
