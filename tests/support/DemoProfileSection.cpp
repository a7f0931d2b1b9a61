#include "tests/support/DemoProfileSection.h"

#include <string>
#include <vector>

#include "tests/support/DemoSoundSection.h"

void DemoProfileSection::Write(DemoDataWriter& out) const {
    const std::vector<std::string> scenes = DemoSoundSection::SceneNames();
    // Name, the three volumes, the display and cursor options, hard mode and
    // the two counters, the saved scene and entry.
    std::vector<std::string> lines = {"Blank", "60", "70", "80", "1", "1", "1", "0", "0", "0", "(null)", "(null)"};
    lines.push_back("0");  // items
    lines.push_back(std::to_string(scenes.size()));
    for (const std::string& scene : scenes) {
        lines.push_back(scene);
        lines.push_back("-1");
        lines.push_back("1");
        lines.push_back(std::string(31, '0'));
    }
    lines.insert(lines.end(), {"0", "0", "0"});  // objectives, tasks, journal entries
    out.Text(".\\data\\Blank.upf", lines);
}
