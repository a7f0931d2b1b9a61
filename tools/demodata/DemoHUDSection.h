#pragma once

#include "tools/demodata/DemoSection.h"

// The game HUD's own files: the hint recharge sheet, the ribbon sheet, the
// looping clouds video, the new-entry sound, and the texts the HUD, the
// travel refusals on its canvas and the scene titles look up.
class DemoHUDSection : public DemoSection {
public:
    static constexpr const char* kRechargePath = "./data/gfx/Common/UI/Recharge.png";
    static constexpr const char* kRibbonPath = "./data/gfx/Common/UI/FingerPrintCount.png";
    static constexpr const char* kCloudsPath = "./data/gfx/Videos/Clouds.avi";
    static constexpr const char* kEntrySoundPath = "./data/sfx/Common/EntryAdded.ogg";
    static constexpr int kCloudsFrames = 16;
    static constexpr int kCloudsWidth = 16, kCloudsHeight = 2;

    const char* Name() const override { return "game HUD"; }
    void Write(DemoDataWriter& out) const override;
};
