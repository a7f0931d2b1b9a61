#pragma once

#include <string>

#include "tools/demodata/DemoSection.h"

// Chapters: the chapter file the sequence names, its intro video with the
// video's sound track, and the loading screen's pictures.
class DemoChapterSection : public DemoSection {
public:
    static constexpr const char* kChapterPath = "./data/Chapters/Garden.chp";
    static constexpr const char* kChapterName = "Garden";
    static constexpr const char* kVideoName = "GardenIntro.avi";
    // The chapter opens on the mode question; the house comes after the
    // tutorial question and the intro talk.
    static constexpr const char* kFirstScene = "ModeQuestionLevel";
    static constexpr const char* kHouseScene = "01_HouseV1";

    const char* Name() const override { return "chapters"; }
    void Write(DemoDataWriter& out) const override;
    // The chapter file alone, opening on firstScene.
    static void WriteChapterFile(DemoDataWriter& out, const std::string& firstScene);
};
