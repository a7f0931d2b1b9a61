#pragma once

#include <string>
#include <vector>

class CaseFile;

// One journal entry of the entries file.
struct CaseFileEntry {
    std::string id;
    std::string picture;
    std::string tab;
    std::string heading;  // "NONE" for none
    std::string text;     // '_' already turned back into spaces
};

// An entry id a tab lists, and the flag the story sets on it.
struct ListedEntry {
    std::string id;
    bool flagged = false;
};

// One tab of the case file: its picture and the entries the story revealed
// under it, shown two to a page.
class CaseFileTab {
public:
    static constexpr size_t kEntryCapacity = 100;

    CaseFileTab(CaseFile* owner, const std::string& name, const std::string& picture);

    // False when the id is listed already or the list is full.
    bool AddEntry(const std::string& id);
    // -1 when not listed.
    int IndexOf(const std::string& id) const;
    ListedEntry* FindListed(const std::string& id);
    void ClearEntries() { entries_.clear(); }

    void Open();
    void ShowPage();
    // 0 when the tab lists nothing.
    int TurnPage(bool forward);
    void Close();

    const std::string& GetName() const { return name_; }
    const std::string& GetPicture() const { return picture_; }
    const std::string& GetCurrentEntry() const { return currentEntry_; }
    const std::string& GetShownEntryA() const { return shownEntryA_; }
    const std::string& GetShownEntryB() const { return shownEntryB_; }
    const std::vector<ListedEntry>& GetEntries() const { return entries_; }
    bool IsLoaded() const { return loaded_; }
    // The group of the entries' picture layers: "CASEFILETAB_" and the name.
    std::string EntryGroup() const { return "CASEFILETAB_" + name_; }

private:
    void RemoveShownPictures();
    void ShowEntry(int index, int depth, float top);

    CaseFile* owner_;
    std::string name_;
    std::string picture_;
    std::string shownEntryA_;
    std::string shownEntryB_;
    bool loaded_ = false;
    std::vector<ListedEntry> entries_;
    std::string currentEntry_;
};
