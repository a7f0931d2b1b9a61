#pragma once

#include "scenes/LevelFile.h"
#include "tools/demodata/DemoSection.h"

// The match scene's files: the demo scene "Level02V1" (its level file and
// 800 x 600 pictures: background with the slots' outlines, the loose
// objects, the placed pieces, a hiding frame and the hint sheet), the success
// sounds, and the pictures and sounds of the two story scenes.
class DemoMatchSection : public DemoSection {
public:
    static constexpr const char* kScene = "Level02V1";
    static constexpr const char* kPath = "./data/levels/Level02/Level02V1/Level02V1.lvl";
    static constexpr const char* kFolder = "./data/levels/Level02/Level02V1/";

    const char* Name() const override { return "match"; }
    void Write(DemoDataWriter& out) const override;

    // The demo scene's level file, as written.
    static LevelFile File();
    // Where the pointer drops object i (file order) onto its slot.
    static void DropPoint(int object, int& x, int& y);
    // A point on object i's visible picture.
    static void PickPoint(int object, int& x, int& y);
};
