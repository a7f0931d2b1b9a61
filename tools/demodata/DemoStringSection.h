#pragma once

#include "tools/demodata/DemoSection.h"

// The string bank, written last from the keys the other sections named.
class DemoStringSection : public DemoSection {
public:
    static constexpr const char* kPath = "./data/StringBank.txt";

    const char* Name() const override { return "string bank"; }
    void Write(DemoDataWriter& out) const override;
};
