#pragma once

#include "tools/demodata/DemoSection.h"

// A cinematic of the sequence: its script, shot pictures, black bars,
// narration voices (WAVE) and background sound.
class DemoCinematicSection : public DemoSection {
public:
    static constexpr const char* kScriptPath = "./data/Cinematics/Prologue.txt";

    const char* Name() const override { return "cinematics"; }
    void Write(DemoDataWriter& out) const override;
};
