#pragma once

#include <string>
#include <vector>

#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoSection.h"

// The place scenes' files: the turning picture "MagicPictureV1" (pieces to
// turn by quarter turns), the four potion tests with their order hints, the
// test videos (each showing its name) with their sound tracks, the scene
// the turning picture leads to at its second stage, the effects the place
// scene plays, the keys of its windows and the conversation the potions'
// success leads to.
class DemoPlaceSection : public DemoSection {
public:
    static constexpr int kVideoWidth = 320;
    static constexpr int kVideoHeight = 240;
    static constexpr int kVideoFrames = 20;
    // The conversation the potions' success leads to, at 8 frames a second.
    static constexpr const char* kTalk = "avi_Zulaikha3.AVI";
    static constexpr int kTalkFrames = 8;

    const char* Name() const override { return "place"; }
    void Write(DemoDataWriter& out) const override;

    // The level files this section writes.
    static std::vector<DemoLevelsSection::Level> Levels();
    static LevelFile File(const DemoLevelsSection::Level& level);
};
