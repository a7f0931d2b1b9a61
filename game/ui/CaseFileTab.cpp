/*
 * Draws one tab: its own picture and a page of up to two entries, each with a picture and a text.
 * AddEntry and TurnPage move currentEntry_, and ShowPage works out the page from it after
 * RemoveShownPictures has cleared the last one. The font and strike layers belong to the owner and
 * are shared by the tabs, so one tab must be closed before another opens.
 */
#include "game/ui/CaseFileTab.h"

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/ui/CaseFile.h"
#include "platform/FileSystem.h"

namespace {

constexpr int kPictureDepth = 2800;
// ShowEntry also compares against this depth to know which of the two slots it fills, so the two
// entry depths must differ.
constexpr int kFirstEntryDepth = 2900;
constexpr int kSecondEntryDepth = 3000;

void AddFullQuad(Layer* layer, float left, float top, float right, float bottom) {
    if (layer) layer->AddQuad(left, top, right, bottom, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
}

}  // namespace

CaseFileTab::CaseFileTab(CaseFile* owner, const std::string& name, const std::string& picture)
    : owner_(owner), name_(name), picture_(picture) {}

bool CaseFileTab::AddEntry(const std::string& id) {
    if (IndexOf(id) != -1 || entries_.size() >= kEntryCapacity) return false;
    entries_.push_back({id, false});
    // The newest entry becomes current, so the next ShowPage lands on its page.
    currentEntry_ = id;
    return true;
}

int CaseFileTab::IndexOf(const std::string& id) const {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].id == id) return static_cast<int>(i);
    }
    return -1;
}

// The pointer leads into entries_, so it must not be kept across AddEntry or ClearEntries.
ListedEntry* CaseFileTab::FindListed(const std::string& id) {
    const int index = IndexOf(id);
    return index == -1 ? nullptr : &entries_[static_cast<size_t>(index)];
}

void CaseFileTab::Open() {
    LayerManager* layers = owner_->GetLayerManager();
    if (!loaded_ && layers) {
        if (layers->AddImageLayer(CaseFile::kTabGroup, name_, picture_) == 0) {
            layers->SetLayerDepth(CaseFile::kTabGroup, name_, kPictureDepth);
            AddFullQuad(layers->FindLayer(CaseFile::kTabGroup, name_), 0.0f, 0.0f, 1024.0f, 768.0f);
        }
    }
    // Set even when no picture was loaded, so another Open does not try again until Close resets
    // it.
    loaded_ = true;
    ShowPage();
}

void CaseFileTab::RemoveShownPictures() {
    if (LayerManager* layers = owner_->GetLayerManager()) {
        const std::string group = EntryGroup();
        if (!shownEntryA_.empty()) layers->RemoveLayer(group, shownEntryA_);
        if (!shownEntryB_.empty()) layers->RemoveLayer(group, shownEntryB_);
    }
    // The names are forgotten once their layers are gone, so a repeated call removes nothing
    // twice.
    shownEntryA_.clear();
    shownEntryB_.clear();
    if (FontLayer* font = owner_->GetHeadingFont()) font->Clear();
    if (FontLayer* font = owner_->GetTextFont()) font->Clear();
    if (Layer* strike = owner_->GetStrikeLayer()) strike->ClearQuads();
}

void CaseFileTab::ShowPage() {
    RemoveShownPictures();
    int first = IndexOf(currentEntry_);
    if (first < 0) first = 0;
    // Pages start at even indexes: entry 5 shows 4 and 5. With an odd count the last page's second
    // index is out of range, and ShowEntry leaves that half blank.
    if (first % 2 == 1) --first;
    ShowEntry(first, kFirstEntryDepth, 300.0f);
    ShowEntry(first + 1, kSecondEntryDepth, 500.0f);
}

void CaseFileTab::ShowEntry(int index, int depth, float top) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    const CaseFileEntry* entry = owner_->FindEntry(entries_[static_cast<size_t>(index)].id);
    if (!entry) return;
    LayerManager* layers = owner_->GetLayerManager();
    // A picture path that would leave the game folder shows no picture.
    if (layers && FileSystem::IsSafeRelativeName(entry->picture) &&
        layers->AddImageLayer(EntryGroup(), entry->id, entry->picture) == 0) {
        layers->SetLayerDepth(EntryGroup(), entry->id, depth);
        AddFullQuad(layers->FindLayer(EntryGroup(), entry->id), 40.0f, top, 890.0f, top + 200.0f);
    }
    (depth == kFirstEntryDepth ? shownEntryA_ : shownEntryB_) = entry->id;
    // "NONE" suppresses the text as well as the heading, leaving only the picture.
    if (entry->heading == "NONE") return;
    if (FontLayer* font = owner_->GetHeadingFont()) font->AddText(300.0f, top + 10.0f, entry->heading);
    if (FontLayer* font = owner_->GetTextFont()) font->AddWrappedText(300.0f, top + 20.0f, 500.0f, entry->text, false);
}

int CaseFileTab::TurnPage(bool forward) {
    if (entries_.empty()) return 0;
    int index = IndexOf(currentEntry_);
    if (index < 0) index = 0;
    // Moves one page and settles on an even index. Of four entries, index 3 forward gives 5, is
    // held to 3 and becomes 2, the same page; index 1 backward gives -1, then -2, then 0.
    int next = forward ? index + 2 : index - 2;
    const int last = static_cast<int>(entries_.size()) - 1;
    if (next > last) next = last;
    if (next % 2 != 0) next -= 1;
    if (next < 0) next = 0;
    currentEntry_ = entries_[static_cast<size_t>(next)].id;
    ShowPage();
    return 1;
}

void CaseFileTab::Close() {
    // The tab's picture goes too, so the next Open has to load it again.
    if (LayerManager* layers = owner_->GetLayerManager()) layers->RemoveLayer(CaseFile::kTabGroup, name_);
    RemoveShownPictures();
    loaded_ = false;
}
