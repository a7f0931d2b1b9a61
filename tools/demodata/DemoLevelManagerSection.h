#pragma once

#include <string>

#include "tools/demodata/DemoSection.h"

// The level manager's shared pictures that no other section draws: the
// hidden-object bar, the two tutorial popup sheets, the hint backdrop and
// the conversations' letterbox bars.
class DemoLevelManagerSection : public DemoSection {
public:
    // Each tutorial sheet holds four popups of 512 x 384, two by two.
    static constexpr int kPopupWidth = 512;
    static constexpr int kPopupHeight = 384;
    // A popup's note: a small paper with its words, where it stands on the
    // screen (inside the popup's fixed place); the rest of the place is
    // clear. Each note keeps to the part of its place that the scene
    // showing it leaves bare: the house's first stage (popups 1, 2 and 4),
    // its second (5, 7 and 8) and its search (6); no scene shows popup 3.
    struct Note {
        int x, y, w, h;
        const char* text;
    };
    static constexpr Note kNotes[8] = {
        // Below the look-around spot, left of the scissors' name.
        {448, 458, 248, 60, "TIP: CLICK THE ARROWS TO TRAVEL"},
        // Between the pendulum and the look-around spot, under the second row.
        {156, 300, 244, 60, "TIP: PICK UP WHAT SHINES"},
        {233, 349, 496, 32, "TIP: DRAG ITEMS FROM THE BAR"},
        // Between the house's title and its first row.
        {560, 50, 330, 60, "TIP: YOUR TASKS ARE IN THE JOURNAL"},
        {156, 220, 244, 60, "TIP: THE MAP TAKES YOU ANYWHERE"},
        // On the search's floor, above its list.
        {490, 604, 490, 32, "TIP: FIND EVERY HIDDEN OBJECT"},
        {156, 300, 244, 60, "TIP: ASK FOR A HINT WHEN STUCK"},
        // Between the house's title and the wheel.
        {440, 50, 440, 60, "TIP: THE MENU IS DOWN HERE"},
    };
    // The note's words in lines of the pictures' letters (scale 2) that fit it.
    static std::string NoteLines(const Note& note);
    // The bar's rows: the quad shows the sheet from v 0.8333 down.
    static constexpr int kHolBarTop = 640;
    // Height of each letterbox bar, top and bottom: the bottom one covers
    // the HUD's book, hint ring and tabs (y 608 on) under a talk, the top one
    // holds the skip button (y 20 to 80).
    static constexpr int kVideoBarHeight = 160;

    const char* Name() const override { return "level manager"; }
    void Write(DemoDataWriter& out) const override;
};
