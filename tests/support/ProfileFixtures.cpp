/*
 * Builds the text of profile files, one value per line, and a Profile made by parsing such a text
 * and then changing it through its setters. Both texts share a layout: twelve leading values, a
 * count with that many item records, a count with that many scene records, then three closing
 * zeros.
 */
#include "tests/support/ProfileFixtures.h"

#include <sys/stat.h>

#include <fstream>

namespace {

// The last value gets its line end too, so results can be joined to further text without a
// separator.
std::string Lines(std::initializer_list<const char*> values) {
    std::string out;
    for (const char* v : values) {
        out += v;
        out += "\r\n";
    }
    return out;
}

}  // namespace

std::string ProfileFixtures::BlankTemplateText() {
    // Each count must match the records after it: "4" stands before four key and state pairs, in
    // which Key comes twice, and "3" before three scene records of four values each.
    return Lines({"Blank", "60", "70", "80", "1", "1", "1", "0", "0", "0", "(null)", "(null)",
                  "4", "Key", "0", "Lamp", "0", "Rope", "1", "Key", "0",
                  "3", "02_Street", "-1", "1", "0000000000000000000000000000000",
                  "13_Bridge", "-1", "0", "0000000000000000000000000000000",
                  "22_GraveyardGate_FlowerPopup", "5", "2", "0000000000000000000000000000000",
                  "0", "0", "0"});
}

// An existing Data folder is no error, since the mkdir result is ignored; gameFolder itself must
// exist, as only one level is made.
bool ProfileFixtures::WriteBlankTemplate(const std::string& gameFolder) {
    ::mkdir((gameFolder + "/Data").c_str(), 0755);
    std::ofstream out(gameFolder + "/Data/blank.UPF", std::ios::binary | std::ios::trunc);
    std::string text = BlankTemplateText();
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(out);
}

Profile ProfileFixtures::FullProfile(const std::string& name) {
    Profile p(name);
    p.Parse(BlankTemplateText());
    // The parsed text carries the name "Blank", so the wanted name is set again after it.
    p.SetName(name);
    p.SetVolumes(15, 25, 100);
    p.SetFullScreen(false);
    p.SetDesktopResolution(false);
    p.SetCustomCursor(false);
    p.SetHardMode(true);
    p.AddFingerprint();
    p.AddFingerprint();
    p.AddJewelryPiece();
    p.SetSavedScene("13_BridgeV4", "02_StreetV1");
    p.MarkItemPicked("Key");
    p.MarkItemUsed("Lamp");
    p.UnlockLevel("13_BridgeV1");
    p.CompleteLevel("02_StreetV2");
    p.SetLevelFlags("13_BridgeV3", "1010000000000000000000000000001");
    p.AddObjective("Find the key", "Look under the mat");
    p.AddObjective("Open_gate", "Use the key");
    p.SetObjectiveDone("Find the key");
    p.AddTask("Visit the smith", "Ask about the horseshoe");
    p.AddTask("Read", "The letter");
    p.SetTaskDone("Read");
    p.AddCaseEntry("Entry_Smith");
    p.AddCaseEntry("Entry_Letter");
    p.FlagCaseEntry("Entry_Letter");
    return p;
}

std::string ProfileFixtures::StagesText(const std::map<std::string, int>& stages,
                                        const std::vector<std::pair<std::string, int>>& items) {
    std::string text = Lines({"Ann", "60", "70", "80", "1", "1", "1", "0", "0", "0", "(null)", "(null)"});
    text += std::to_string(items.size()) + "\r\n";
    for (const auto& [key, state] : items) text += key + "\r\n" + std::to_string(state) + "\r\n";
    text += std::to_string(stages.size()) + "\r\n";
    for (const auto& [name, stage] : stages) {
        text += name + "\r\n-1\r\n" + std::to_string(stage) + "\r\n0000000000000000000000000000000\r\n";
    }
    return text + Lines({"0", "0", "0"});
}
