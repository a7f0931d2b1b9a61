#pragma once

#include <memory>
#include <string>
#include <vector>

#include "game/Level.h"
#include "game/ui/CaseFileTab.h"

class FontLayer;
class Layer;
class LayerManager;
class ScreenButton;

// A task the story gave the player.
struct CaseFileTask {
    bool done = false;
    std::string id;
    std::string text;
};

// The player's journal: the entries of "./data/CaseFile/Entries.txt" listed
// under nine tabs as the story reveals them, and the active tasks. Shown as
// the persistent screen "CASEFILE"; its close button returns to the opener.
class CaseFile : public Level {
public:
    static constexpr const char* kGroup = "CASEFILE";
    static constexpr const char* kTabGroup = "CASEFILETAB";
    static constexpr const char* kEntriesFile = "./data/CaseFile/Entries.txt";
    static constexpr const char* kEndToken = "END_OF_ENTRIES";
    static constexpr const char* kTasksTab = "ACTIVETASKS";
    static constexpr size_t kEntryCapacity = 1000;
    static constexpr size_t kTaskCapacity = 249;
    static constexpr size_t kTokenCapacity = 255;
    static constexpr size_t kTextTokenCapacity = 2047;
    static constexpr size_t kTaskTextCapacity = 1023;
    static constexpr int kTasksPerPage = 18;
    enum ButtonId { kClose = 1, kNextPage = 2, kPreviousPage = 3 };

    CaseFile();
    ~CaseFile() override;

    int Update(float dt) override;
    void OnMouseMove(Mouse* mouse, int dx, int dy) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void Enter() override;
    void Leave() override;
    void RebuildQuads();

    // The entries of a file's text: five tokens each until "END_OF_ENTRIES"
    // or the end of the text (a partial entry is dropped), at most 1000; an
    // entry with a token longer than its field is skipped. why (when given)
    // tells the first entry dropped or skipped.
    static std::vector<CaseFileEntry> ReadEntries(const std::string& text, std::string* why = nullptr);
    // A thousand entries of the longest words take about 3 MiB.
    static constexpr size_t kMaxEntriesFileBytes = size_t{16} << 20;
    // kEntriesFile; one larger than kMaxEntriesFileBytes is refused unread,
    // and one with entries dropped or skipped is named on stderr, once.
    void LoadEntries();
    const CaseFileEntry* FindEntry(const std::string& id) const;

    // Null stores "NULL".
    void SetReturnEntry(const char* name);
    const std::string& GetReturnEntry() const { return returnEntry_; }

    int AddTask(const char* id, const char* text, bool notify);
    // Records done in the profile even when done is false, as it always did.
    int SetTaskDone(const char* id, bool done);
    bool HasTask(const char* id) const;
    CaseFileTask* FindTask(const char* id);
    // The ids of the open tasks in task order, at most capacity of them.
    int GetOpenTaskIds(std::vector<std::string>& out, int capacity) const;
    void ClearTasks();

    int AddEntry(const char* id);
    int FlagEntry(const char* id);
    void ResetEntries();
    void SetCurrentTab(const char* name);
    int OpenTab(const char* name);

    bool IsOpen() const { return open_; }
    CaseFileTab* GetOpenTab() const { return openTab_; }
    CaseFileTab* FindTab(const std::string& name) const;
    const std::string& GetCurrentTabName() const { return currentTabName_; }
    const std::vector<std::unique_ptr<CaseFileTab>>& GetTabs() const { return tabs_; }
    const std::vector<CaseFileEntry>& GetEntries() const { return entries_; }
    const std::vector<std::unique_ptr<CaseFileTask>>& GetTasks() const { return tasks_; }
    const std::vector<std::unique_ptr<ScreenButton>>& GetButtons() const { return buttons_; }
    ScreenButton* FindButton(int id) const;
    int GetFirstTask() const { return firstTask_; }

    // For the tabs.
    LayerManager* GetLayerManager() const { return layers_; }
    FontLayer* GetHeadingFont() const;
    FontLayer* GetTextFont() const;
    Layer* GetStrikeLayer() const;

private:
    void AddFullScreenQuad(const char* layer);
    void SetScreenVisible(bool visible);
    void ShowTasks();
    void Click(const ScreenButton& button);

    LayerManager* layers_;
    bool open_ = false;
    std::vector<std::unique_ptr<CaseFileTab>> tabs_;
    CaseFileTab* openTab_ = nullptr;
    std::string currentTabName_;
    std::vector<CaseFileEntry> entries_;
    std::vector<std::unique_ptr<ScreenButton>> buttons_;
    std::string returnEntry_ = "DUMMY";
    int firstTask_ = 0;
    std::vector<std::unique_ptr<CaseFileTask>> tasks_;
};
