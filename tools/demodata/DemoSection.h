#pragma once

#include "tools/demodata/DemoDataWriter.h"

// One area of the demo folder: writes the files that area of the game reads
// and names the string-bank keys its screens look up.
class DemoSection {
public:
    virtual ~DemoSection() = default;
    virtual const char* Name() const = 0;
    virtual void Write(DemoDataWriter& out) const = 0;
};
