/*
 * Runs the case-file screen, where entries and tasks revealed during play are listed under tabs.
 * The constructor makes the layers, reads the entries file and builds buttons and tabs from one
 * table. Added or changed tasks and entries are also recorded in the current profile, except
 * during a restore. A press goes from OnLeftButton through Click to OpenTab, to the open tab's
 * TurnPage or to a level change. openTab_ is set only while a tab is drawn, whereas
 * currentTabName_ survives Leave so that Enter can reopen the same tab.
 */
#include "game/ui/CaseFile.h"

#include <algorithm>
#include <iterator>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/ScreenButton.h"
#include "platform/FileSystem.h"
#include "platform/RefusedFiles.h"

namespace {

constexpr const char* kFileBase = "FileBase";
constexpr const char* kFileElements = "FileElements";
constexpr const char* kTabBase = "TabBase";
constexpr const char* kStrike = "StrikeThrough";
constexpr const char* kHeadingLayer = "EntryHeadingLayer";
constexpr const char* kTextLayer = "EntryTextLayer";
constexpr int kTutorialStep = 7;
constexpr int kStepDone = 2;

struct ScreenLayer {
    const char* name;
    const char* image;
    int depth;
    // True makes a font layer with 512 by 512 given as its size; false makes a plain image layer.
    bool font;
};

// The constructor and the destructor both walk this table, so a layer added here is also removed.
// The names are the keys FindLayer is asked for later.
const ScreenLayer kLayers[] = {
    {kFileBase, "./data/gfx/CaseFile/FileBase.png", 500, false},
    {kFileElements, "./data/gfx/CaseFile/FileElements.png", 1000, false},
    {kTabBase, "./data/gfx/CaseFile/TabBase.png", 1200, false},
    {kStrike, "./data/gfx/CaseFile/Strike.png", 3300, false},
    {kHeadingLayer, "./data/gfx/Common/Fonts/CaseFileHeadingFont.png", 3200, true},
    {kTextLayer, "./data/gfx/Common/Fonts/CaseFileNormalFont.png", 3200, true},
};

// The buttons in list order; the first nine open the tab of their row.
struct ButtonRow {
    int id;
    const char* tab;  // null: not a tab button
    const char* picture;
    int left, top, right, bottom;
    float u0, v0, u1, v1;
    int kind;
    // The sound Click plays through PlaySfx before it acts on the button.
    int effect;
};

// Ids 1 to 3 belong to ButtonId, so the tab buttons start at 4. The rectangles are screen
// positions and the u and v values pick a part of the FileElements sheet. Tabs are created in the
// order of these rows.
const ButtonRow kButtons[] = {
    {4, "SUMMARY", "./data/gfx/CaseFile/Summary.png", 50, 20, 250, 120, 0.0f, 0.0f, 0.195f, 0.13f, 3, 13},
    {5, "POSTMORTEM", "./data/gfx/CaseFile/PostMortem.png", 250, 20, 450, 120, 0.195f, 0.0f, 0.39f, 0.13f, 3, 13},
    {6, "OBSERVATIONS", "./data/gfx/CaseFile/Observations.png", 450, 20, 650, 120, 0.39f, 0.0f, 0.586f, 0.13f, 3,
     13},
    {7, "ACTIVETASKS", "./data/gfx/CaseFile/ActiveTasks.png", 650, 20, 850, 120, 0.586f, 0.0f, 0.78f, 0.13f, 3, 13},
    {8, "MRSEDWARD", "./data/gfx/CaseFile/MrsEdward.png", 900, 100, 1000, 220, 0.0f, 0.26f, 0.0976f, 0.416f, 2, 14},
    {9, "BUTLER", "./data/gfx/CaseFile/Butler.png", 900, 220, 1000, 340, 0.0976f, 0.26f, 0.195f, 0.416f, 2, 14},
    {10, "SECRETARY", "./data/gfx/CaseFile/Secretary.png", 900, 340, 1000, 460, 0.195f, 0.26f, 0.293f, 0.416f, 2,
     14},
    {11, "MAID", "./data/gfx/CaseFile/Maid.png", 900, 460, 1000, 580, 0.293f, 0.26f, 0.39f, 0.416f, 2, 14},
    {12, "PHYSICIAN", "./data/gfx/CaseFile/Physician.png", 900, 580, 1000, 700, 0.39f, 0.26f, 0.488f, 0.416f, 2, 14},
    {CaseFile::kPreviousPage, nullptr, nullptr, 400, 680, 500, 740, 0.488f, 0.26f, 0.586f, 0.338f, 1, 14},
    {CaseFile::kNextPage, nullptr, nullptr, 524, 680, 624, 740, 0.586f, 0.26f, 0.683f, 0.338f, 1, 13},
    {CaseFile::kClose, nullptr, nullptr, 920, 10, 1020, 70, 0.683f, 0.26f, 0.78f, 0.338f, 1, 9},
};

const ButtonRow* FindRow(int id) {
    for (const ButtonRow& row : kButtons) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

LevelManager* Levels() { return Game::Instance()->GetLevelManager(); }

// The profile to record into: none while it is being restored.
Profile* RecordingProfile() {
    // Null also stands for a restore in progress, so AddTask, SetTaskDone, AddEntry and FlagEntry
    // still change the screen's own lists then, but write nothing back to the profile.
    ProfileManager* players = Game::Instance()->GetProfileManager();
    Profile* profile = players ? players->GetCurrentProfile() : nullptr;
    return profile && !profile->IsRestoring() ? profile : nullptr;
}

void SetBarEnabled(bool enabled) {
    if (LevelManager* levels = Levels()) {
        if (InventoryHUD* bar = levels->GetInventoryHUD()) bar->SetBarEnabled(enabled);
    }
}

// Null becomes an empty string, and a longer text keeps its first capacity characters: 300
// characters with a capacity of 255 keep 255.
std::string Capped(const char* text, size_t capacity) {
    std::string out = text ? text : "";
    if (out.size() > capacity) out.resize(capacity);
    return out;
}

}  // namespace

CaseFile::CaseFile() : layers_(Game::Instance()->GetLayerManager()) {
    kind = static_cast<int32_t>(LevelKind::Persistent);
    SetName(kGroup);
    entry = "DUMMY";
    if (layers_) {
        std::vector<std::string> pictures;
        for (const ScreenLayer& layer : kLayers) pictures.emplace_back(layer.image);
        // Held in a local so that the result lives until the loop below has made its layers.
        const auto batch = layers_->PredecodeImages(pictures);
        for (const ScreenLayer& layer : kLayers) {
            const int made = layer.font ? layers_->AddFontLayer(kGroup, layer.name, layer.image, 512, 512)
                                        : layers_->AddImageLayer(kGroup, layer.name, layer.image);
            // Zero means the layer was made; a depth is set only then.
            if (made == 0) layers_->SetLayerDepth(kGroup, layer.name, layer.depth);
        }
    }
    // Only these two layers get a fixed full-screen quad. FileElements is filled by the buttons,
    // and the strike and font layers stay empty until a page is drawn.
    AddFullScreenQuad(kFileBase);
    AddFullScreenQuad(kTabBase);
    LoadEntries();
    // Without a layer manager this is null, yet the buttons and tabs are still made, so the lists
    // keep working with nothing drawn.
    Layer* elements = layers_ ? layers_->FindLayer(kGroup, kFileElements) : nullptr;
    for (const ButtonRow& row : kButtons) {
        buttons_.push_back(std::make_unique<ScreenButton>(elements, row.id, row.kind, row.left, row.top, row.right,
                                                          row.bottom, row.u0, row.v0, row.u1, row.v1));
    }
    for (const ButtonRow& row : kButtons) {
        if (row.tab) tabs_.push_back(std::make_unique<CaseFileTab>(this, row.tab, row.picture));
    }
}

CaseFile::~CaseFile() {
    // A game made again replaces the layer manager first: the old layers
    // went with it.
    if (layers_ != Game::Instance()->GetLayerManager()) layers_ = nullptr;
    // Close asks this object for its layers, so layers_ has to be settled first: a replaced
    // manager is seen as null and left alone. With live layers it must run before the loop at the
    // end removes the font and strike layers it clears.
    if (openTab_) openTab_->Close();
    openTab_ = nullptr;
    if (layers_) {
        // The buttons' quads are taken off while their layer still exists. After a manager change
        // that layer is gone, so the step is skipped and the buttons are just destroyed.
        for (auto& button : buttons_) button->RemoveQuad();
    }
    buttons_.clear();
    if (!layers_) return;
    for (const ScreenLayer& layer : kLayers) layers_->RemoveLayer(kGroup, layer.name);
}

// Covers the 1024 by 768 screen with the whole picture. It adds to what the layer holds, so a
// rebuild must clear the layer first.
void CaseFile::AddFullScreenQuad(const char* name) {
    if (Layer* layer = layers_ ? layers_->FindLayer(kGroup, name) : nullptr) {
        layer->AddQuad(0.0f, 0.0f, 1024.0f, 768.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    }
}

// The layer is looked up on each call, so no pointer goes stale when layers are replaced. Null
// means no manager, no such layer or one that is not a font layer, and callers test for it.
FontLayer* CaseFile::GetHeadingFont() const {
    return layers_ ? dynamic_cast<FontLayer*>(layers_->FindLayer(kGroup, kHeadingLayer)) : nullptr;
}

FontLayer* CaseFile::GetTextFont() const {
    return layers_ ? dynamic_cast<FontLayer*>(layers_->FindLayer(kGroup, kTextLayer)) : nullptr;
}

Layer* CaseFile::GetStrikeLayer() const { return layers_ ? layers_->FindLayer(kGroup, kStrike) : nullptr; }

// The five tokens are id, picture, tab, heading and text. "a p.png MAID NONE Hello_there
// END_OF_ENTRIES" gives one entry listed under MAID with the text "Hello there".
std::vector<CaseFileEntry> CaseFile::ReadEntries(const std::string& text, std::string* why) {
    // Keeps the first reason only, so why must come in empty to receive one.
    auto tell = [why](const std::string& what) {
        if (why && why->empty()) *why = what;
    };
    std::vector<CaseFileEntry> entries;
    size_t at = 0;
    // The next whitespace-separated token (as the C runtime's "%s" takes
    // them); false at the end of the text.
    static constexpr const char* kSpaces = " \t\n\v\f\r";
    auto next = [&](std::string& token) {
        const size_t start = text.find_first_not_of(kSpaces, at);
        if (start == std::string::npos) {
            at = text.size();
            return false;
        }
        // The last token may have no space after it; the search then gives npos, which min turns
        // into the text's length.
        at = std::min(text.find_first_of(kSpaces, start), text.size());
        token.assign(text, start, at - start);
        return true;
    };
    std::string id;
    // The capacity is tested first, so a full list reads no further token. The end token counts
    // only in the place of an id; as any later field it is an ordinary word.
    while (entries.size() < kEntryCapacity && next(id) && id != kEndToken) {
        CaseFileEntry entry;
        entry.id = id;
        if (!next(entry.picture) || !next(entry.tab) || !next(entry.heading) || !next(entry.text)) {
            tell("the last entry, " + entry.id.substr(0, kTokenCapacity) + ", is cut short; dropped");
            break;
        }
        // Checked after all five tokens are read, so that skipping an entry leaves the reading
        // position at the next entry's id. Stopping at the first long word would shift every field
        // after it.
        const bool fits = entry.id.size() <= kTokenCapacity && entry.picture.size() <= kTokenCapacity &&
                          entry.tab.size() <= kTokenCapacity && entry.heading.size() <= kTokenCapacity &&
                          entry.text.size() <= kTextTokenCapacity;
        if (!fits) {
            tell("entry " + entry.id.substr(0, kTokenCapacity) + " has a word longer than its field; skipped");
            continue;
        }
        // A token cannot hold a space, so the file writes '_' for one. Only the text is converted;
        // a heading keeps its underscores.
        std::replace(entry.text.begin(), entry.text.end(), '_', ' ');
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The old list goes first, so a failed read leaves no entries at all and AddEntry then refuses
// every id.
void CaseFile::LoadEntries() {
    entries_.clear();
    std::string text;
    if (!FileSystem::ReadText(kEntriesFile, FileKind{"a case-file entries file", kMaxEntriesFileBytes}, text)) return;
    std::string why;
    entries_ = ReadEntries(text, &why);
    if (!why.empty()) RefusedFiles::Report(kEntriesFile, why);
}

// The first of several entries with the same id wins. The pointer is good only until LoadEntries
// replaces the list.
const CaseFileEntry* CaseFile::FindEntry(const std::string& id) const {
    for (const CaseFileEntry& candidate : entries_) {
        if (candidate.id == id) return &candidate;
    }
    return nullptr;
}

CaseFileTab* CaseFile::FindTab(const std::string& name) const {
    for (const auto& tab : tabs_) {
        if (tab->GetName() == name) return tab.get();
    }
    return nullptr;
}

ScreenButton* CaseFile::FindButton(int id) const {
    for (const auto& button : buttons_) {
        if (button->GetId() == id) return button.get();
    }
    return nullptr;
}

void CaseFile::SetReturnEntry(const char* name) { returnEntry_ = name ? Capped(name, kEntryCapacity) : "NULL"; }

// Returns 1 when the task is added and -1 when the list is full or the id is taken. The id is
// capped before the duplicate test, so two ids with the same first 255 characters count as one
// task.
int CaseFile::AddTask(const char* id, const char* text, bool notify) {
    const std::string key = Capped(id, kTokenCapacity);
    if (tasks_.size() >= kTaskCapacity || HasTask(key.c_str())) return -1;
    auto task = std::make_unique<CaseFileTask>();
    task->id = key;
    task->text = Capped(text, kTaskTextCapacity);
    // Recorded before push_back, because task is null once it has been moved into the list.
    if (Profile* profile = RecordingProfile()) profile->AddTask(task->id, task->text);
    tasks_.push_back(std::move(task));
    if (notify) {
        LevelManager* levels = Levels();
        // Type 2 selects the new-task wording; 1 would announce a new entry. The HUD drops the
        // notice when its ribbon is busy.
        if (GameHUD* hud = levels ? levels->GetGameHUD() : nullptr) hud->ShowCaseFileNotice(2);
    }
    return 1;
}

int CaseFile::SetTaskDone(const char* id, bool done) {
    CaseFileTask* task = FindTask(id);
    if (!task) return 0;
    task->done = done;
    // The profile only knows "done", so even done = false records it.
    if (Profile* profile = RecordingProfile()) profile->SetTaskDone(task->id);
    return 1;
}

// The null test must come first, since comparing a std::string with a null pointer is undefined.
bool CaseFile::HasTask(const char* id) const {
    return id && std::any_of(tasks_.begin(), tasks_.end(), [&](const auto& task) { return task->id == id; });
}

CaseFileTask* CaseFile::FindTask(const char* id) {
    if (!id) return nullptr;
    for (auto& task : tasks_) {
        if (task->id == id) return task.get();
    }
    return nullptr;
}

int CaseFile::GetOpenTaskIds(std::vector<std::string>& out, int capacity) const {
    out.clear();
    for (const auto& task : tasks_) {
        // The size is cast to int so that a negative capacity gives an empty list; compared as
        // unsigned it would turn into a huge limit.
        if (static_cast<int>(out.size()) >= capacity) break;
        if (!task->done) out.push_back(task->id);
    }
    return static_cast<int>(out.size());
}

// Only this list is emptied; nothing is told to the profile.
void CaseFile::ClearTasks() {
    tasks_.clear();
    // An emptied list starts on its first page, whoever fills it next.
    firstTask_ = 0;
}

// Returns 0 when the id is not in the entries file, its tab does not exist, or the tab lists it
// already or is full. The profile is told last, so it records only entries a tab accepted. The tab
// becomes the current one for the next Enter; a page already on screen is not redrawn.
int CaseFile::AddEntry(const char* id) {
    const CaseFileEntry* found = id ? FindEntry(id) : nullptr;
    if (!found) return 0;
    CaseFileTab* tab = FindTab(found->tab);
    if (!tab || !tab->AddEntry(found->id)) return 0;
    currentTabName_ = tab->GetName();
    if (Profile* profile = RecordingProfile()) profile->AddCaseEntry(found->id);
    return 1;
}

// Only an entry some tab already lists can be flagged; otherwise 0 is returned and nothing is
// recorded.
int CaseFile::FlagEntry(const char* id) {
    if (!id) return 0;
    for (auto& tab : tabs_) {
        if (ListedEntry* listed = tab->FindListed(id)) {
            listed->flagged = true;
            if (Profile* profile = RecordingProfile()) profile->FlagCaseEntry(listed->id);
            return 1;
        }
    }
    return 0;
}

// The tabs keep their current entry's id, now unlisted; ShowPage then starts at index 0 and
// TurnPage returns 0. The screen is not redrawn here.
void CaseFile::ResetEntries() {
    for (auto& tab : tabs_) tab->ClearEntries();
}

// The name is not checked here. Enter falls back to SUMMARY when no tab bears it.
void CaseFile::SetCurrentTab(const char* name) { currentTabName_ = Capped(name, kTokenCapacity); }

// An unknown or null name returns 0 and leaves the open tab as it was. Opening the tab that is
// already open closes it first, which makes this the way to redraw it.
int CaseFile::OpenTab(const char* name) {
    CaseFileTab* tab = name ? FindTab(name) : nullptr;
    if (!tab) return 0;
    // All tabs draw on the same font and strike layers, and Close clears them. Closing after Open
    // would wipe the new page.
    if (openTab_) openTab_->Close();
    tab->Open();
    const bool tasks = tab->GetName() == kTasksTab;
    // A page holds two entries, so fewer than three need no page buttons. SUMMARY and POSTMORTEM
    // go without them however many entries they list.
    const bool few = tab->GetEntries().size() < 3 || tab->GetName() == "SUMMARY" || tab->GetName() == "POSTMORTEM";
    for (auto& button : buttons_) {
        const bool page = button->GetId() == kNextPage || button->GetId() == kPreviousPage;
        // With two entries under MAID the page buttons are off, with three they are on, and on the
        // task tab they are on whatever it holds.
        button->SetEnabled(!page || tasks || !few);
    }
    currentTabName_ = tab->GetName();
    openTab_ = tab;
    // Must follow Open, whose ShowPage clears the text and strike layers the tasks are written on.
    if (tasks) ShowTasks();
    return 1;
}

// Clears the strike quads but not the old text, so it relies on OpenTab having emptied the text
// layer just before.
void CaseFile::ShowTasks() {
    Layer* strike = GetStrikeLayer();
    if (strike) strike->ClearQuads();
    FontLayer* font = GetTextFont();
    // With 20 tasks and firstTask_ at 18 this is 20, so two rows are drawn; with 18 tasks the same
    // page draws none.
    const int last = std::min(firstTask_ + kTasksPerPage, static_cast<int>(tasks_.size()));
    for (int j = firstTask_; j < last; ++j) {
        // Rows are 31.5 apart: the first is at 133 and the eighteenth at 668.5.
        const float top = 133.0f + 31.5f * static_cast<float>(j - firstTask_);
        const CaseFileTask& task = *tasks_[static_cast<size_t>(j)];
        if (font) font->AddText(100.0f, top, task.text);
        if (task.done && strike) strike->AddQuad(0.0f, top, 1024.0f, top + 32.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    }
}

// Hover is worked out anew on each update from the pointer's position, which is why OnMouseMove
// has nothing to do. Without a mouse no button is hovered.
int CaseFile::Update(float dt) {
    const Mouse* mouse = Game::Instance()->GetMouse();
    const int x = mouse ? mouse->GetX() : -1;
    const int y = mouse ? mouse->GetY() : -1;
    for (auto& button : buttons_) {
        button->SetHover(mouse && button->Contains(x, y));
        button->Update(dt);
    }
    return 1;
}

void CaseFile::OnMouseMove(Mouse* /*mouse*/, int /*dx*/, int /*dy*/) {}

void CaseFile::OnLeftButton(Mouse* mouse, int pressed) {
    // A release comes with pressed at zero and is ignored, so one click acts once.
    if (!mouse || !pressed) return;
    // Every button under the pointer acts, the hidden page buttons too.
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->Contains(mouse->GetX(), mouse->GetY())) Click(*buttons_[i]);
    }
}

void CaseFile::Click(const ScreenButton& button) {
    LevelManager* levels = Levels();
    const ButtonRow* row = FindRow(button.GetId());
    if (levels && row) levels->PlaySfx(row->effect);
    switch (button.GetId()) {
        case kClose: {
            const std::string back = Profile::CutVersion(returnEntry_);
            // The screen is not hidden here: closing the tab and giving the inventory bar back are
            // left to Leave.
            if (levels) levels->GoToLevel(Profile::CutVersion(entry).c_str(), back.c_str(), LevelManager::kFadeMode);
            return;
        }
        case kNextPage:
        case kPreviousPage: {
            if (!openTab_) return;
            const bool forward = button.GetId() == kNextPage;
            // The other tabs keep their page in their own current entry and redraw themselves;
            // only the task list pages through firstTask_.
            if (openTab_->GetName() != kTasksTab) {
                openTab_->TurnPage(forward);
                return;
            }
            const int count = static_cast<int>(tasks_.size());
            if (forward) {
                // Stepping too far is undone. With 20 tasks, 0 goes to 18 and stays, as 18 / 18 is
                // not above 20 / 18; the next press gives 36 / 18 = 2 against 1 and falls back to
                // 18.
                firstTask_ += kTasksPerPage;
                // 18 tasks still turn to an empty second page, as they always did.
                if (firstTask_ / kTasksPerPage > count / kTasksPerPage) firstTask_ -= kTasksPerPage;
            } else {
                firstTask_ = std::max(firstTask_ - kTasksPerPage, 0);
            }
            // Reopening the tab clears the old rows and then prints the tasks from the new
            // firstTask_.
            OpenTab(kTasksTab);
            return;
        }
        default:
            if (row && row->tab) OpenTab(row->tab);
    }
}

// Leaves out the font and strike layers, which closing a tab empties, and the tab's own pictures,
// which it removes.
void CaseFile::SetScreenVisible(bool visible) {
    if (!layers_) return;
    for (const char* name : {kFileBase, kFileElements, kTabBase}) layers_->SetLayerVisible(kGroup, name, visible);
}

void CaseFile::Enter() {
    open_ = true;
    SetScreenVisible(true);
    // The name is empty until an entry is added or a tab is set or opened, so an untouched case
    // file matches no tab here and opens on SUMMARY below.
    OpenTab(currentTabName_.c_str());
    if (!openTab_) OpenTab("SUMMARY");
    SetBarEnabled(false);
    if (LevelManager* levels = Levels()) {
        // Zero is no popup's number, so this asks for none to be shown.
        levels->ShowTutorialPopup(0);
        levels->SetTutorialStep(kTutorialStep, kStepDone);
    }
}

void CaseFile::Leave() {
    // Only a screen that was shown gives the bar back: the level manager
    // leaves both while it is still being made, before the Game holds it.
    const bool wasOpen = open_;
    open_ = false;
    if (openTab_) openTab_->Close();
    // Cleared so that Enter's fallback to SUMMARY can tell whether its first OpenTab worked, and
    // so that page buttons do nothing while no tab is open.
    openTab_ = nullptr;
    SetScreenVisible(false);
    if (wasOpen) SetBarEnabled(true);
}

// Restores the two full-screen quads only. Each layer is cleared first, or a second quad would
// pile up on the old one.
void CaseFile::RebuildQuads() {
    for (const char* name : {kFileBase, kTabBase}) {
        if (Layer* layer = layers_ ? layers_->FindLayer(kGroup, name) : nullptr) layer->ClearQuads();
        AddFullScreenQuad(name);
    }
}
