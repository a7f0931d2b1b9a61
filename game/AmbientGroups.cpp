/*
 * Turns two token texts into tables of flags: ReadLevels appends a row per scene, and ReadGroups
 * sets flags in rows indexed by a sound's place in soundNames. Both use GroupNumber for the
 * column, so a scene's row and a sound's row line up. LoadLevels and LoadGroups fetch a file's
 * text, pass it on and report a stop that the reader explained. Loading adds to what the tables
 * hold, so Clear has to come first for a fresh set.
 */
#include "game/AmbientGroups.h"

#include <algorithm>
#include <sstream>

#include "platform/FileSystem.h"
#include "platform/RefusedFiles.h"

namespace {

// A name's place here is its group number and its column in both tables; kRainGroup, 7, relies on
// Rain staying last.
const char* const kGroupNames[AmbientGroups::kGroupCount] = {
    "Outdoor", "Mansion1", "Mansion2", "Doctor", "Water1", "Water2", "Quarters", "Rain",
};

}  // namespace

int AmbientGroups::GroupNumber(const std::string& name) {
    for (int i = 0; i < kGroupCount; ++i) {
        if (name == kGroupNames[i]) return i;
    }
    return -1;
}

void AmbientGroups::Clear() {
    sceneNames_.clear();
    sceneGroups_.clear();
    soundGroups_ = {};
}

namespace {

// What ends a file early: the word where a block should open, shown short.
std::string StrayWord(const std::string& token, const char* opener) {
    const std::string shown = token.size() > 40 ? token.substr(0, 40) + "..." : token;
    return "\"" + shown + "\" where " + opener + " should stand; the rest is not read";
}

}  // namespace

int AmbientGroups::ReadLevels(const std::string& text, std::string* why) {
    std::istringstream in(text);
    std::string token;
    int added = 0;
    while (in >> token) {
        if (token != "LevelStart") {
            if (why) *why = StrayWord(token, "LevelStart");
            break;
        }
        // A full table, or a name too long for its field, ends the file here.
        if (sceneNames_.size() >= static_cast<size_t>(kRows)) break;
        std::string name;
        if (!(in >> name)) break;
        if (name.size() > kMaxSceneName) {
            if (why) *why = "a scene name of " + std::to_string(name.size()) + " characters; the rest is not read";
            break;
        }
        Row row{};
        if (name != "LevelEnd") {
            // The end of the text closes a block too: "LevelStart A Water1 Wat" still adds A, with
            // flag 4 set and Wat ignored.
            while (in >> token && token != "LevelEnd") {
                const int group = GroupNumber(token);
                if (group >= 0) row[static_cast<size_t>(group)] = true;
            }
        }
        // Names and rows are pushed together, since FindScene uses a name's index to pick the row.
        sceneNames_.push_back(std::move(name));
        sceneGroups_.push_back(row);
        ++added;
    }
    return added;
}

int AmbientGroups::ReadGroups(const std::string& text, const std::vector<std::string>& soundNames, std::string* why) {
    std::istringstream in(text);
    std::string token;
    int set = 0;
    while (in >> token) {
        if (token != "GroupStart") {
            if (why) *why = StrayWord(token, "GroupStart");
            break;
        }
        std::string groupName;
        if (!(in >> groupName) || groupName == "GroupEnd") continue;
        const int group = GroupNumber(groupName);
        while (in >> token && token != "GroupEnd") {
            // An unknown group's words are still read up to GroupEnd; otherwise the outer loop
            // would take the first as a stray.
            if (group < 0) continue;
            const auto found = std::find(soundNames.begin(), soundNames.end(), token);
            const auto sound = found - soundNames.begin();
            // soundNames may be longer than the table: sound 100 and up have no row to write.
            if (found == soundNames.end() || sound >= kRows) continue;
            soundGroups_[static_cast<size_t>(sound)][static_cast<size_t>(group)] = true;
            ++set;
        }
    }
    return set;
}

bool AmbientGroups::LoadLevels(const std::string& path) {
    std::string text;
    if (!FileSystem::ReadText(path, FileKind{"a scene-group file", kMaxFileBytes}, text)) return false;
    std::string why;
    ReadLevels(text, &why);
    // A full table ends ReadLevels without a reason, so that stop isn't reported.
    if (!why.empty()) RefusedFiles::Report(path, why);
    return true;
}

bool AmbientGroups::LoadGroups(const std::string& path, const std::vector<std::string>& soundNames) {
    std::string text;
    if (!FileSystem::ReadText(path, FileKind{"a sound-group file", kMaxFileBytes}, text)) return false;
    std::string why;
    ReadGroups(text, soundNames, &why);
    if (!why.empty()) RefusedFiles::Report(path, why);
    return true;
}

AmbientGroups::Row AmbientGroups::FindScene(const std::string& name) const {
    const auto found = std::find(sceneNames_.begin(), sceneNames_.end(), name);
    if (found == sceneNames_.end()) return Row{};
    return sceneGroups_[static_cast<size_t>(found - sceneNames_.begin())];
}

bool AmbientGroups::IsSoundInGroup(int sound, int group) const {
    if (sound < 0 || sound >= kRows || group < 0 || group >= kGroupCount) return false;
    return soundGroups_[static_cast<size_t>(sound)][static_cast<size_t>(group)];
}
