#pragma once

#include <string>
#include <vector>

#include "scenes/Hotspot.h"
#include "scenes/LevelFile.h"
#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoSection.h"

// The hidden-object scene "HouseHOLV1": thirteen objects on a 1024 x 768
// objects sheet (three of them one group, the thirteenth stored inactive),
// its hint sheet laid out alike, a hiding overlay, clouds drifting behind
// the picture and the reward "Key1"; the scene's sounds (finds, the penalty
// and the music box) and the texts it shows.
class DemoCollectSection : public DemoSection {
public:
    static constexpr const char* kScene = "HouseHOL";
    static constexpr int kObjectSize = 100;
    static constexpr int kCell = 128;

    const char* Name() const override { return "collect"; }
    void Write(DemoDataWriter& out) const override;

    // The level files of this section.
    static std::vector<DemoLevelsSection::Level> Levels();
    static LevelFile File();
    // The link from an adventure scene into the hidden-object scene: a
    // magnifying-glass hotspot of "01_House".
    static std::vector<Hotspot> Hotspots(const std::string& scene);
    // The centre of object i of the file (file order), for walkthroughs.
    static void ObjectCentre(int index, int& x, int& y);
};
