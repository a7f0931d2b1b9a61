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

    const char* Name() const override { return "case file and map"; }
    void Write(DemoDataWriter& out) const override;
};
