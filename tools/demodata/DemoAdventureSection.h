#pragma once

#include <string>
#include <vector>

#include "scenes/LevelFile.h"
#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoSection.h"

// What the adventure scenes play with, beyond the chain of linked scenes: the
// house's hotspots of every kind and indicator with its hiding picture, back
// animation and initial movie, the movies of later scenes, the talks, the
// finds the journal takes its entries from, the items lying in the scenes and where they
// are used, the raised stages those uses lead to, the question scenes and the
// last scene with their travel commands, the examine and item sounds, the
// chapter-end sound, the hint pictures of the demo's case-file tasks and the
// texts of all of them. Rectangles in DemoAdventureLayout.
class DemoAdventureSection : public DemoSection {
public:
    static constexpr const char* kMovie = "Arrival.avi";
    // Centred, a movie covers (416, 320)-(608, 448): within the middle
    // examine spot below its name, clear of the other spots' names and of
    // popup 1's note.
    static constexpr int kMovieWidth = 192, kMovieHeight = 128;
    static constexpr int kMovieFrames = 24;
    static constexpr int kMovieFps = 8;
    // Scene versions that open with a movie of their own (what follows it
    // runs when it ends), all of the house movie's size and length.
    struct Movie {
        const char* scene;
        const char* file;
        const char* caption;
    };
    static constexpr Movie kMovies[] = {
        {"05_MagicRoomV1", "Visitor.avi", "A VISITOR"},
        {"04_MayorHallwayV2", "Lock.avi", "THE HEART LOCK"},
        {"13_Bridge_OwlPopupV1", "Owl.avi", "THE OWL"},
        {"08_Crossroad1V2", "Snake.avi", "THE SNAKE"},
    };

    const char* Name() const override { return "adventure"; }
    void Write(DemoDataWriter& out) const override;

    // The level files this section writes (the others come with the chain
    // and the puzzles).
    static std::vector<DemoLevelsSection::Level> Levels();
    // Scenes made of this section's content alone, without the chain's links.
    static bool IsStandalone(const std::string& baseName);
    // Adds this section's content for one adventure file to what the chain
    // put there.
    static void AddContent(const DemoLevelsSection::Level& level, LevelFile& file);
    // The case-file tasks the demo can open, each with a hint picture.
    static std::vector<std::string> HintTasks();
};
