/*
 * Generates the whole demo folder by running a list of sections over one shared writer, then
 * copies the writer's outcome into the result. The writer carries the state between sections: the
 * files written, the first error and the text keys named along the way. That makes the order of
 * the list matter, above all for the string section at its end. ListText and ParseList turn the
 * file list into text and back, so they must change together.
 */
#include "tools/demodata/DemoData.h"

#include <memory>

#include "platform/FileSystem.h"
#include "tools/demodata/DemoAdventureSection.h"
#include "tools/demodata/DemoAmbientSection.h"
#include "tools/demodata/DemoBoxesSection.h"
#include "tools/demodata/DemoCaseFileSection.h"
#include "tools/demodata/DemoChapterSection.h"
#include "tools/demodata/DemoCinematicSection.h"
#include "tools/demodata/DemoCollectSection.h"
#include "tools/demodata/DemoCommonSection.h"
#include "tools/demodata/DemoConversationSection.h"
#include "tools/demodata/DemoCursorSection.h"
#include "tools/demodata/DemoFlowSection.h"
#include "tools/demodata/DemoFontSection.h"
#include "tools/demodata/DemoInventorySection.h"
#include "tools/demodata/DemoHUDSection.h"
#include "tools/demodata/DemoLevelManagerSection.h"
#include "tools/demodata/DemoLevelsSection.h"
#include "tools/demodata/DemoMatchSection.h"
#include "tools/demodata/DemoMenuSection.h"
#include "tools/demodata/DemoPlaceSection.h"
#include "tools/demodata/DemoProfileSection.h"
#include "tools/demodata/DemoPriestBoxSection.h"
#include "tools/demodata/DemoPuzzleSection.h"
#include "tools/demodata/DemoSoundSection.h"
#include "tools/demodata/DemoSpriteSection.h"
#include "tools/demodata/DemoStallLockSection.h"
#include "tools/demodata/DemoStringSection.h"
#include "tools/demodata/DemoWindmillFlowerSection.h"

// An empty name or a folder that can't be made returns early, with ok still false and no files
// listed. After that point a failed write doesn't stop the loop.
DemoData::Result DemoData::Generate(const std::string& folder) {
    Result result;
    if (folder.empty() || !FileSystem::CreateDirectories(folder)) {
        result.error = "cannot create the folder " + folder;
        return result;
    }
    std::vector<std::unique_ptr<DemoSection>> sections;
    // The place in this list also sets the order of the files in the result. A new section that
    // names text keys must be added before the string section, or its keys miss the bank.
    sections.push_back(std::make_unique<DemoFontSection>());
    sections.push_back(std::make_unique<DemoCommonSection>());
    sections.push_back(std::make_unique<DemoCursorSection>());
    sections.push_back(std::make_unique<DemoFlowSection>());
    sections.push_back(std::make_unique<DemoMenuSection>());
    sections.push_back(std::make_unique<DemoSoundSection>());
    sections.push_back(std::make_unique<DemoChapterSection>());
    sections.push_back(std::make_unique<DemoCinematicSection>());
    sections.push_back(std::make_unique<DemoLevelsSection>());
    sections.push_back(std::make_unique<DemoMatchSection>());
    sections.push_back(std::make_unique<DemoSpriteSection>());
    sections.push_back(std::make_unique<DemoLevelManagerSection>());
    sections.push_back(std::make_unique<DemoConversationSection>());
    sections.push_back(std::make_unique<DemoInventorySection>());
    sections.push_back(std::make_unique<DemoHUDSection>());
    sections.push_back(std::make_unique<DemoPuzzleSection>());
    sections.push_back(std::make_unique<DemoPriestBoxSection>());
    sections.push_back(std::make_unique<DemoWindmillFlowerSection>());
    sections.push_back(std::make_unique<DemoStallLockSection>());
    sections.push_back(std::make_unique<DemoPlaceSection>());
    sections.push_back(std::make_unique<DemoCaseFileSection>());
    sections.push_back(std::make_unique<DemoAdventureSection>());
    sections.push_back(std::make_unique<DemoAmbientSection>());
    sections.push_back(std::make_unique<DemoCollectSection>());
    sections.push_back(std::make_unique<DemoProfileSection>());
    sections.push_back(std::make_unique<DemoBoxesSection>());
    // Last: the bank holds the keys every other section named.
    sections.push_back(std::make_unique<DemoStringSection>());

    DemoDataWriter writer(folder);
    for (const auto& section : sections) section->Write(writer);
    // Read only after the last section has run, so the outcome covers all of them.
    result.ok = writer.Ok();
    result.error = writer.Error();
    result.files = writer.Files();
    return result;
}

// A file of kind 2 at "a/b.png" becomes "2 a/b.png" and a newline. ParseList reads the kind as a
// single digit, so kind values have to stay below 10, and a path must not contain a newline.
std::string DemoData::ListText(const std::vector<DemoDataWriter::File>& files) {
    std::string text;
    for (const DemoDataWriter::File& file : files) {
        text += std::to_string(static_cast<int>(file.kind)) + ' ' + file.path + '\n';
    }
    return text;
}

// Clears files first. On false it still holds the lines read before the bad one, so callers should
// use it only on true. Empty text is a valid, empty list.
bool DemoData::ParseList(const std::string& text, std::vector<DemoDataWriter::File>& files) {
    files.clear();
    // Counts on Binary being the last kind: one placed after it would be refused here.
    constexpr int kKinds = static_cast<int>(DemoDataWriter::Kind::Binary) + 1;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) return false;  // a cut last line
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        // The length is tested first, which makes the two index reads valid. Three characters is
        // the least a line can have: digit, space and one character of path.
        if (line.size() < 3 || line[0] < '0' || line[0] >= '0' + kKinds || line[1] != ' ') return false;
        // Only the first space separates, so paths may contain spaces.
        files.push_back({line.substr(2), static_cast<DemoDataWriter::Kind>(line[0] - '0')});
    }
    return true;
}
