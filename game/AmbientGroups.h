#pragma once

#include <array>
#include <string>
#include <vector>

// Which scenes and which ambient sounds belong to the eight ambient groups,
// read from "./data/sfx/Levels.slvl" and "./data/sfx/Groups.sgrp". Both files
// are blocks of whitespace-separated tokens; reading stops at the first token
// where a block should open and something else stands, and at the tables'
// capacities, so a bad file leaves the tables filled up to that point.
class AmbientGroups {
public:
    static constexpr int kGroupCount = 8;
    static constexpr int kRainGroup = 7;
    // Rows of each table: listed scenes, and grouped sounds.
    static constexpr int kRows = 100;
    // A scene name must fit its 1024-byte field.
    static constexpr size_t kMaxSceneName = 1023;
    // A hundred rows of the longest names take about 100 KiB; a block may
    // repeat its words, so room is left for that.
    static constexpr size_t kMaxFileBytes = size_t{1} << 20;

    using Row = std::array<bool, kGroupCount>;

    // "Outdoor" 0 ... "Rain" 7, compared exactly; -1 for any other text.
    static int GroupNumber(const std::string& name);

    // Empties both tables.
    void Clear();

    // "LevelStart" name group... "LevelEnd" blocks, appended to the scene
    // table. A name token "LevelEnd" closes its block: a scene of that name
    // with no groups. Tokens that name no group are ignored. Returns the
    // number of scenes added; why (when given) tells a stop before the end
    // that the file's own words caused.
    int ReadLevels(const std::string& text, std::string* why = nullptr);
    // "GroupStart" group file... "GroupEnd" blocks: a file token that equals
    // soundNames[i] (the first such i) puts sound i in the group when the
    // group is known. Returns the number of memberships set.
    int ReadGroups(const std::string& text, const std::vector<std::string>& soundNames, std::string* why = nullptr);
    // The same from a file read in text mode; false (tables untouched) when
    // the file cannot be read or is larger than kMaxFileBytes. A file read
    // only in part is named on stderr, once.
    bool LoadLevels(const std::string& path);
    bool LoadGroups(const std::string& path, const std::vector<std::string>& soundNames);

    // The groups of the first listed scene of exactly that name; all false
    // when it is not listed.
    Row FindScene(const std::string& name) const;
    int GetSceneCount() const { return static_cast<int>(sceneNames_.size()); }
    const std::string& GetSceneName(int index) const { return sceneNames_.at(static_cast<size_t>(index)); }
    const Row& GetSceneGroups(int index) const { return sceneGroups_.at(static_cast<size_t>(index)); }
    // False outside the table.
    bool IsSoundInGroup(int sound, int group) const;

private:
    std::vector<std::string> sceneNames_;
    std::vector<Row> sceneGroups_;
    std::array<Row, kRows> soundGroups_{};
};
