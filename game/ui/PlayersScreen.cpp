/*
 * Shows the players as rows 46 pixels apart and keeps one row number as the selection. Open draws
 * the pictures and names and selects the current player; HitRow turns a press into a row and moves
 * the highlight there. SelectHighlighted and DeleteHighlighted turn the row back into a name
 * through SelectedName, which reads the manager's list afresh, so a row number is only as good as
 * the order of that list.
 */
#include "game/ui/PlayersScreen.h"

#include <vector>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/MainMenu.h"

namespace {

constexpr const char* kHighlightImage = "./data/gfx/MainMenu/ProfileHighlight.png";
constexpr const char* kBaseImage = "./data/gfx/MainMenu/ProfileBase.png";
constexpr int kHighlightDepth = 430;
constexpr int kBaseDepth = 431;
constexpr int kRowStep = 46;

}  // namespace

void PlayersScreen::Open() {
    selectedRow_ = -1;
    MainMenu::AddMenuLayer(kHighlightLayer, kHighlightImage, kHighlightDepth);
    MainMenu::AddPictureQuad(MainMenu::AddMenuLayer(kBaseLayer, kBaseImage, kBaseDepth), 260.0f, 192.0f, 773.0f,
                             492.0f);
    ProfileManager* profiles = Game::Instance()->GetProfileManager();
    if (profiles == nullptr) return;
    const Profile* current = profiles->GetCurrentProfile();
    const std::vector<std::string> names = profiles->GetNames();
    FontLayer* font = dynamic_cast<FontLayer*>(MainMenu::FindMenuLayer(MainMenu::kBigFontLayer));
    for (int i = 0; i < kMaxRows && i < static_cast<int>(names.size()); ++i) {
        const std::string& name = names[static_cast<size_t>(i)];
        // A current player past the fifth row is not reached, and then no row is selected.
        if (current != nullptr && name == current->GetName()) {
            selectedRow_ = i;
            Highlight(i);
        }
        if (font != nullptr) font->AddText(340.0f, static_cast<float>(256 + kRowStep * i), name);
    }
}

void PlayersScreen::Close() {
    if (LayerManager* layers = Game::Instance()->GetLayerManager()) {
        layers->RemoveLayer(MainMenu::kGroup, kHighlightLayer);
        layers->RemoveLayer(MainMenu::kGroup, kBaseLayer);
    }
}

// Adds a quad without removing the last one, so a caller that moves the highlight clears the layer
// first. Row 2 spans y 340 to 376, around its name at 256 + 92 = 348.
void PlayersScreen::Highlight(int row) {
    MainMenu::AddPictureQuad(MainMenu::FindMenuLayer(kHighlightLayer), 287.0f,
                             static_cast<float>(248 + kRowStep * row), 742.0f,
                             static_cast<float>(284 + kRowStep * row));
}

bool PlayersScreen::HitRow(int x, int y) {
    ProfileManager* profiles = Game::Instance()->GetProfileManager();
    const int count = profiles != nullptr ? profiles->GetCount() : 0;
    // With no player the area is one pixel high and would still give row 0.
    if (count < 1) return false;
    // Three players give y 245 to 383, both ends included; y 383 gives (383 - 255) / 46 = row 2,
    // so the bottom edge does not spill into a row without a player.
    if (x < 290 || x > 745 || y < 245 || y > 245 + kRowStep * count) return false;
    // Truncates toward zero, so y 245 to 300 is row 0.
    selectedRow_ = (y - 255) / kRowStep;
    Layer* highlight = MainMenu::FindMenuLayer(kHighlightLayer);
    if (highlight == nullptr) return false;
    highlight->ClearQuads();
    Highlight(selectedRow_);
    return true;
}

bool PlayersScreen::SelectedName(std::string& name) const {
    if (selectedRow_ < 0 || selectedRow_ >= kMaxRows) return false;
    ProfileManager* profiles = Game::Instance()->GetProfileManager();
    if (profiles == nullptr) return false;
    const std::vector<std::string> names = profiles->GetNames();
    if (selectedRow_ >= static_cast<int>(names.size())) return false;
    name = names[static_cast<size_t>(selectedRow_)];
    return true;
}

// SelectedName succeeds only when there is a profile manager, so the pointer needs no second
// check.
bool PlayersScreen::SelectHighlighted() {
    std::string name;
    if (!SelectedName(name)) return false;
    // True also when the profile does not load: the row was there.
    Game::Instance()->GetProfileManager()->Select(name);
    return true;
}

bool PlayersScreen::DeleteHighlighted() {
    std::string name;
    if (!SelectedName(name)) return false;
    Game::Instance()->GetProfileManager()->Delete(name);
    // The list may have moved up, so the old number could name another player. The drawn names and
    // highlight are not touched here.
    selectedRow_ = -1;
    return true;
}
