#pragma once

#include "tools/demodata/DemoSection.h"

// Chapters: the chapter file the sequence names, its intro video with the
// video's sound track, and the loading screen's pictures.
class DemoChapterSection : public DemoSection {
public:
    static constexpr const char* kChapterPath = "./data/Chapters/Garden.chp";
    static constexpr const char* kChapterName = "Garden";
    static constexpr const char* kVideoName = "GardenIntro.avi";
    static constexpr const char* kFirstScene = "01_HouseV1";

    const char* Name() const override { return "chapters"; }
    void Write(DemoDataWriter& out) const override;
};
