#pragma once

#include <string>

#include "tools/demodata/DemoChapterSection.h"

// Rewrites a generated demo folder's chapter file to open on another scene,
// for tests that start after the mode and tutorial questions and the intro
// talk (the house: where "Start Game" landed before the questions came).
class DemoChapterStart {
public:
    static bool OpenOn(const std::string& gameFolder, const std::string& scene);
    static bool OpenOnHouse(const std::string& gameFolder) {
        return OpenOn(gameFolder, DemoChapterSection::kHouseScene);
    }
};
