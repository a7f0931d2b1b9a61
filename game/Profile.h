#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CaseFile;
class InventoryHUD;

// The records a profile keeps, in file order. Texts hold at most the number of
// characters their fields were made for; longer ones are cut on the way in.
struct ItemRecord {
    std::string name;   // item key
    int32_t state = -1; // InventoryItemState
};

struct SceneRecord {
    std::string name;   // base name, without "V" and the stage digit
    int32_t extra = -1; // kept and written back unchanged
    int32_t stage = 0;  // 0 closed, 1 open, 3 completed, 2 open again, 4 completed again
    std::string stateText;
};

struct ObjectiveRecord {
    bool done = false;
    std::string key;
    std::string text;
};

struct TaskRecord {
    bool done = false;
    std::string id;
    std::string text;
};

struct EntryRecord {
    bool flagged = false;
    bool skip = false;
    std::string id;
};

// One player's saved state and its ".upf" text file: one value per line,
// CR LF line ends, read back as whitespace-separated tokens.
class Profile {
public:
    static constexpr size_t kNameCapacity = 11;
    static constexpr size_t kTextCapacity = 255;
    static constexpr size_t kStateTextCapacity = 31;
    static constexpr size_t kTaskTextCapacity = 1023;
    // Stands in for an empty text in the file, so that it still takes a token.
    static constexpr const char* kEmptyText = "(empty)";
    // The most records of each list a profile holds: as many as the game
    // can (the bar's items, the bar's objectives, the case file's tasks and
    // entries; scenes as a level file's record lists). A file with more is
    // refused; the lists that grow in play stop there.
    static constexpr size_t kMaxItemRecords = 199;
    static constexpr size_t kMaxSceneRecords = 1000;
    static constexpr size_t kMaxObjectiveRecords = 1000;
    static constexpr size_t kMaxTaskRecords = 249;
    static constexpr size_t kMaxEntryRecords = 1000;
    // The template every new profile starts from.
    static constexpr const char* kTemplateFolder = ".\\data";
    static constexpr const char* kTemplateName = "Blank";

    explicit Profile(const std::string& name);

    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name);

    // A value above 100 (so also a negative one passed in) keeps that volume.
    void SetVolumes(unsigned int music, unsigned int effects, unsigned int voice);
    void GetVolumes(int& music, int& effects, int& voice) const;

    // Each is taken only when shorter than 256 characters.
    void SetSavedScene(const std::string& scene, const std::string& entry);
    const std::string& GetSavedScene() const { return savedScene_; }
    const std::string& GetSavedEntry() const { return savedEntry_; }

    bool IsRestoring() const { return restoring_; }

    // Each stops at its largest value.
    void AddFingerprint();
    void AddJewelryPiece();
    int GetFingerprints() const { return fingerprints_; }
    int GetJewelryPieces() const { return jewelryPieces_; }

    // Options the game, the main menu and the level manager keep here.
    bool IsFullScreen() const { return fullScreen_; }
    void SetFullScreen(bool on) { fullScreen_ = on; }
    bool IsDesktopResolution() const { return desktopResolution_; }
    void SetDesktopResolution(bool on) { desktopResolution_ = on; }
    bool IsCustomCursor() const { return customCursor_; }
    void SetCustomCursor(bool on) { customCursor_ = on; }
    bool IsHardMode() const { return hardMode_; }
    void SetHardMode(bool on) { hardMode_ = on; }

    void MarkItemPicked(const std::string& key);
    void MarkItemUsed(const std::string& key);

    int GetLevelStage(const std::string& name) const;
    void SetLevelStage(const std::string& name, int stage);
    // The stage of the first record with that name plus steps, given to every
    // record of it; stops at the largest value.
    void RaiseLevelStage(const std::string& name, int steps);
    void SetLevelFlags(const std::string& name, const std::string& text);
    std::string GetLevelFlags(const std::string& name) const;
    void CompleteLevel(const std::string& name);
    void UnlockLevel(const std::string& name);

    void AddObjective(const std::string& key, const std::string& text);
    void AddTask(const std::string& id, const std::string& text);
    void AddCaseEntry(const std::string& id);
    void SetObjectiveDone(const std::string& key);
    void SetTaskDone(const std::string& id);
    void FlagCaseEntry(const std::string& id);

    const std::vector<ItemRecord>& GetItems() const { return items_; }
    const std::vector<SceneRecord>& GetScenes() const { return scenes_; }
    const std::vector<ObjectiveRecord>& GetObjectives() const { return objectives_; }
    const std::vector<TaskRecord>& GetTasks() const { return tasks_; }
    const std::vector<EntryRecord>& GetEntries() const { return entries_; }

    // "<folder>\<fileName>.upf", written as "<folder>\<fileName>_tmp.upf" and
    // then put in its place. False leaves the old file as it was; why (when
    // given) says what failed.
    bool Save(const std::string& folder, const std::string& fileName, std::string* why = nullptr) const;
    // As Save, but only where the file does not exist yet.
    bool SaveNew(const std::string& folder, const std::string& fileName, std::string* why = nullptr) const;
    // Taken only when the whole file reads; otherwise false, nothing changes
    // and problem (when given) says what is wrong. Volumes read are held to
    // 0..100, the two counters to 0 and up.
    bool Load(const std::string& folder, const std::string& fileName, std::string* problem = nullptr);
    // The template every new profile starts from: "Blank" in ".\data".
    bool LoadTemplate(std::string* problem = nullptr);

    // Pushes the loaded profile into the running game.
    void ApplyToGame();

    // The file's bytes, and reading them back (as Save and Load do).
    std::string Format() const;
    bool Parse(std::string_view bytes, std::string* problem = nullptr);

    // A name whose next-to-last character is 'V' loses its last two ("15_BlacksmithV6"
    // -> "15_Blacksmith"); shorter names stay as they are.
    static std::string CutVersion(const std::string& name);

private:
    class Reader;
    // Every value in file order; false at the first that does not read.
    bool ReadFrom(Reader& r);
    // The bar from the item records: items in the bar, used ones, groups.
    void RestoreItems(InventoryHUD& bar) const;
    void RestoreObjectives(InventoryHUD& bar) const;
    void RestoreCaseFile(CaseFile& caseFile) const;
    std::string name_;
    int32_t musicVolume_ = 60;
    int32_t effectsVolume_ = 70;
    int32_t voiceVolume_ = 80;
    bool fullScreen_ = true;
    bool desktopResolution_ = true;
    bool customCursor_ = true;
    bool hardMode_ = false;
    bool restoring_ = false;
    int32_t fingerprints_ = 0;
    int32_t jewelryPieces_ = 0;
    std::string savedScene_;
    std::string savedEntry_;
    std::vector<ItemRecord> items_;
    std::vector<SceneRecord> scenes_;
    std::vector<ObjectiveRecord> objectives_;
    std::vector<TaskRecord> tasks_;
    std::vector<EntryRecord> entries_;
};
