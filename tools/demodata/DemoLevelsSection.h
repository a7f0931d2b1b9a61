#pragma once

#include <string>
#include <vector>

#include "scenes/LevelFile.h"
#include "tools/demodata/DemoDataPicture.h"
#include "tools/demodata/DemoSection.h"

// The scenes' level files, one of every kind, with their pictures: the
// adventure scenes of the sound groups (a chain, each linked to its
// neighbours, the last on to the chapter's last movie, which ends in
// "EndLevel"), a hidden-object, a place and a match scene.
class DemoLevelsSection : public DemoSection {
public:
    struct Level {
        std::string name;  // as a scene asks for it: base name, or the fixed path
        int stage = 1;
        LevelFileLayout layout = LevelFileLayout::Adventure;
        std::string path;  // the level file, as the game names it
    };

    static constexpr const char* kLastMovie = "avi_EngMovie.AVI";
    // Every chain scene's spot that opens the journal, at the top right.
    static constexpr const char* kJournal = "CASEFILE";
    struct Rect {
        float x, y, w, h;
    };
    static constexpr Rect kJournalSpot = {904, 115, 120, 80};
    // A town scene's ways on (at the right edge) and back (at the left):
    // travel spots whose indicator is the arrow turned the way they lead
    // (subtypes 3, east, and 7, west), the place's title written above it.
    // A link spot would show neither. 130 wide, so that the longest title
    // ("Carnival Entrance", 122 pixels) stands whole above the spot's centre.
    static constexpr Rect kWayOn = {894, 200, 130, 400};
    static constexpr Rect kWayBack = {0, 200, 130, 400};
    static constexpr int kArrowEast = 3, kArrowWest = 7;

    const char* Name() const override { return "levels"; }
    void Write(DemoDataWriter& out) const override;
    static std::vector<Level> Levels();
    // Every level file of the demo: these, the puzzles' later stages, the
    // adventure section's and the other scene sections' (boxes and keys too).
    static std::vector<Level> AllLevels();
    // The level at "./data/levels/%s/%sV%d/%sV%d.lvl".
    static Level At(const std::string& base, int stage, LevelFileLayout layout = LevelFileLayout::Adventure);
    // An active hotspot of that kind and rectangle, without the other names.
    static Hotspot MakeHotspot(HotspotType type, int subtype, const std::string& target, float x, float y, float w,
                               float h);
    // A scene of the town's chain (linked to its neighbours), not one made of
    // its own content alone.
    static bool IsChainScene(const std::string& baseName);
    // The level file of one demo scene, as written.
    static LevelFile File(const Level& level);
    // A scene's background: walls and floor with the place's title, and a
    // labelled frame around every hotspot so the player sees where to look.
    static DemoDataPicture Backdrop(const LevelFile& file, uint32_t top, uint32_t bottom);
    // The rows of a spot's frame that Backdrop may write its name in: the
    // foot of a spot that leads somewhere, the top of any other.
    static Rect NameBand(const Hotspot& h);
    // Where a scene name leads, in a player's words ("02_Street": "Street").
    static std::string PlaceName(const std::string& target);
    // The text broken at spaces into lines of the pictures' letters that fit
    // width at scale; empty when a word alone is wider.
    static std::string Wrapped(const std::string& text, int width, int scale);
};
