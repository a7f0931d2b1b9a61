#pragma once

#include <string>
#include <vector>

#include "tools/demodata/DemoSection.h"

// The level manager's shared sounds: the common effects, the chapter music,
// the ambient sounds and the two group files.
class DemoSoundSection : public DemoSection {
public:
    const char* Name() const override { return "sounds"; }
    void Write(DemoDataWriter& out) const override;
    // The scenes the demo's sound groups cover (base names).
    static std::vector<std::string> SceneNames();
};
