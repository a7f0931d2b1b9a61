#include "tools/demodata/DemoProfileSection.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "tools/demodata/DemoCaseFileSection.h"
#include "tools/demodata/DemoInventorySection.h"
#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoSoundSection.h"

namespace {

// Hidden-object scenes the demo's story opens on the way.
const char* const kClosedScenes[] = {"GraveyardGateHOL"};

}  // namespace

std::vector<std::string> DemoProfileSection::SceneNames() {
    std::vector<std::string> scenes;
    auto add = [&](const std::string& name) {
        if (std::find(scenes.begin(), scenes.end(), name) == scenes.end()) scenes.push_back(name);
    };
    for (const std::string& scene : DemoSoundSection::SceneNames()) add(scene);
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        // A boxes-and-keys scene is named by its level-file path, which no
        // profile record may hold, and it keeps no state in the profile.
        if (level.layout != LevelFileLayout::BoxAndKeys) add(level.name);
    }
    return scenes;
}

std::string DemoProfileSection::TemplateStateText(const std::string& scene) {
    // An adventure scene switches off every hotspot whose character is '0';
    // character 10 doubles as the mark of its initial movie, so it is '0'
    // where a stage of the scene has a movie still to play. Other scenes
    // start with nothing done.
    bool adventure = false, movie = false;
    for (const DemoLevelsSection::Level& level : DemoLevelsSection::AllLevels()) {
        if (level.name != scene || level.layout != LevelFileLayout::Adventure) continue;
        adventure = true;
        if (!DemoLevelsSection::File(level).initialMovie.empty()) movie = true;
    }
    std::string text(31, adventure ? '1' : '0');
    if (movie) text[10] = '0';
    return text;
}

void DemoProfileSection::Write(DemoDataWriter& out) const {
    const std::vector<std::string> scenes = SceneNames();
    // Name, the three volumes, the display and cursor options, hard mode and
    // the two counters, the saved scene and entry: none, so a new player's
    // first chapter starts from its beginning.
    std::vector<std::string> lines = {"Blank", "60", "70", "80", "1", "1", "1", "0", "0", "0", "(empty)", "(empty)"};
    // Every item, defined and not in play: records are only ever updated.
    lines.push_back(std::to_string(DemoInventorySection::Items().size()));
    for (const DemoInventorySection::Item& item : DemoInventorySection::Items()) {
        lines.push_back(item.key);
        lines.push_back("1");
    }
    lines.push_back(std::to_string(scenes.size() + std::size(kClosedScenes)));
    for (const std::string& scene : scenes) {
        lines.push_back(scene);
        lines.push_back("-1");
        lines.push_back("1");
        lines.push_back(TemplateStateText(scene));
    }
    // Closed until a story step opens it (stage 0 becomes 1).
    for (const char* closed : kClosedScenes) {
        lines.insert(lines.end(), {closed, "-1", "0", std::string(31, '0')});
    }
    lines.insert(lines.end(), {"0", "0"});  // objectives, tasks
    // The journal's first entries, restored with the chapter: neither
    // flagged nor skipped.
    const std::vector<std::string> entries = DemoCaseFileSection::StartingEntries();
    lines.push_back(std::to_string(entries.size()));
    for (const std::string& entry : entries) lines.insert(lines.end(), {entry, "0", "0"});
    out.Text(".\\data\\Blank.upf", lines);
}
