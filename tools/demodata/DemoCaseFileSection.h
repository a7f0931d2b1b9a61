#pragma once

#include <string>
#include <vector>

#include "tools/demodata/DemoSection.h"

// The journal and the town map: "Entries.txt" with entries under every tab,
// the case file's base, tab and element sheets, the strike line, the entry
// pictures, the map and its sign and close cells.
class DemoCaseFileSection : public DemoSection {
public:
    static constexpr const char* kEntriesPath = "./data/CaseFile/Entries.txt";
    // Under "BUTLER", the entry the house's calendar adds.
    static constexpr const char* kCalendarEntry = "08_ButlerCalendar";
    // The entries a new player's journal holds (the profile template's).
    static std::vector<std::string> StartingEntries();

    struct Rect {
        int x, y, w, h;
    };
    // Where the page the tabs lie on is cut away, its edge included, so the
    // previous and next page buttons (x 400 to 624, y 680 to 740) show whole.
    static constexpr Rect kPageButtonsNotch = {392, 672, 240, 48};
    // The paper rows of an entry's 128-row picture; the rows below are clear.
    static constexpr int kEntryPaperRows = 108;

    const char* Name() const override { return "case file and map"; }
    void Write(DemoDataWriter& out) const override;
};
