#pragma once

#include <string>
#include <vector>

#include "scenes/Hotspot.h"
#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoSection.h"

// The puzzles' files, each puzzle's in one folder under "./data/gfx/puzzles/"
// (the puzzles name "puzzles", "Puzzles" and ".AVI" and reach them without
// regard to case): ring pictures that line up only at whole turns, videos
// that number their cells, backgrounds with a clear window over the tiles;
// the Welldone sound, the dialogs' texts, the travel hotspots into each
// puzzle and the level files at the stages the completions reach.
class DemoPuzzleSection : public DemoSection {
public:
    static constexpr const char* kFolder = "./data/gfx/puzzles/";
    static constexpr int kTileVideoFrames = 12;
    static constexpr int kCanvasVideoFrames = 12;

    const char* Name() const override { return "puzzles"; }
    void Write(DemoDataWriter& out) const override;

    // Scenes and stages the completions reach, beyond the stage-1 files.
    static std::vector<DemoLevelsSection::Level> Levels();
    // The travel hotspots into the puzzles of an adventure scene.
    static std::vector<Hotspot> Hotspots(const std::string& scene);
    // Where a hotspot into a puzzle lies: its centre, for walkthroughs.
    static bool HotspotCentre(const std::string& scene, const std::string& puzzle, int& x, int& y);
};
