#pragma once

#include "tools/demodata/DemoSection.h"

// The game flow: the game sequence, the logo pictures and music, the intro
// video, the main-menu music and the missing-codec message.
class DemoFlowSection : public DemoSection {
public:
    static constexpr const char* kSequencePath = "./GameSequence.msf";

    const char* Name() const override { return "flow"; }
    void Write(DemoDataWriter& out) const override;

    // A video frame of a placeholder video: a moving disc over a gradient and
    // the caption a quarter down.
    static void DrawVideoFrame(Image& frame, int index, uint32_t top, uint32_t bottom, const std::string& caption);
};
