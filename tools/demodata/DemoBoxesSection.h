#pragma once

#include <string>
#include <vector>

#include "scenes/Hotspot.h"
#include "scenes/LevelFile.h"
#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoSection.h"

// The boxes-and-keys files: the six fixed level files, each with a box per
// lock word and one box of a word that opens nothing, their 800 x 600
// pictures under "./data/gfx/<scene name>/", and the box view's shared
// pictures (closed and opened box, word pictures, the three key sheets) and
// sounds.
class DemoBoxesSection : public DemoSection {
public:
    static constexpr int kFiles = 6;
    static constexpr int kBoxWidth = 120, kBoxHeight = 90;
    // The box in every file whose word is none of the lock words.
    static constexpr const char* kOtherWord = "Lamp";
    // The travel into the first file: in the street, clear of its links,
    // look-around examine, puzzle entrance and placed ring.
    static constexpr const char* kEntranceScene = "02_StreetV1";
    static constexpr float kEntranceX = 640, kEntranceY = 130, kEntranceW = 200, kEntranceH = 140;

    const char* Name() const override { return "boxes"; }
    void Write(DemoDataWriter& out) const override;

    static std::vector<DemoLevelsSection::Level> Levels();
    // The travel hotspots into the files that an adventure scene (with its stage) holds.
    static std::vector<Hotspot> Hotspots(const std::string& scene);
    // The level file "./data/levels/BoxesAndKeys0<n>.lvl" (n 1 to 6), as written.
    static LevelFile File(int n);
    // The six lock words, then the other word, in file order.
    static std::vector<std::string> Words();
    // A point on the visible picture of the box with that word in file n;
    // false when the file holds no such box.
    static bool BoxPoint(int n, const std::string& word, int& x, int& y);
};
