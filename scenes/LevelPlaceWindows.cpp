/*
 * Puts up and takes down the place scene's intro, pause and skip windows on the HUD canvas.
 * Opening one records its kind in window_ and its canvas ids in windowElements_, where a nonzero
 * first id means a window is up. The static callbacks here find their scene again through
 * CurrentPlace and do nothing unless it still shows the kind they serve. Closing removes the
 * elements and resets both fields.
 */
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/StringBank.h"
#include "game/ui/GameHUD.h"
#include "game/ui/UICanvas.h"
#include "scenes/LevelPlace.h"
#include "scenes/puzzles/Puzzle.h"

namespace {

constexpr const char* kSkipText = "Sorry, no hints are available for this level. Do you want to skip this level instead?";

}  // namespace

UICanvas* LevelPlace::HUDCanvas() {
    LevelManager* levels = Game::Instance()->GetLevelManager();
    GameHUD* hud = levels ? levels->GetGameHUD() : nullptr;
    return hud ? hud->GetCanvas() : nullptr;
}

// Falls back to the key itself when there is no string bank or it returns null, so an English
// caption used as key still shows as text.
std::string LevelPlace::Lookup(const char* key) {
    const StringBank* strings = Game::Instance()->GetStringBank();
    const char* text = strings ? strings->Lookup(key) : key;
    return text ? text : key;
}

// A missing level manager feeds null to the cast, so it ends in the same null result as a level of
// another type.
LevelPlace* LevelPlace::CurrentPlace(WindowKind window) {
    LevelManager* levels = Game::Instance()->GetLevelManager();
    auto* place = dynamic_cast<LevelPlace*>(levels ? levels->GetCurrentLevel() : nullptr);
    if (!place || place->window_ != window || !place->IsWindowUp()) return nullptr;
    return place;
}

// Zeroes the ids even when the canvas is gone, otherwise IsWindowUp would stay true. Unused
// entries are 0 and skipped, so a second call does nothing.
void LevelPlace::RemoveWindowElements() {
    UICanvas* canvas = HUDCanvas();
    for (int& id : windowElements_) {
        if (canvas && id > 0) canvas->Remove(id);
        id = 0;
    }
    window_ = WindowKind::None;
}

void LevelPlace::ShowIntro() {
    UICanvas* canvas = HUDCanvas();
    if (IsWindowUp() || introTextKey_.empty() || !canvas) return;
    window_ = WindowKind::Intro;
    windowElements_[0] = canvas->AddWindow(97, 105, 605, 345, 0, "LARGE");
    windowElements_[1] = canvas->AddButton(321, 440, 158, 45, Lookup("Close"), "MEDIUM", &OnMenuResume, 0);
    windowElements_[2] = canvas->AddText(145, 150, 500, 200, Lookup(introTextKey_.c_str()));
}

void LevelPlace::ShowMenu() { OpenMenuWindow(); }

void LevelPlace::ShowHint() { OpenHintWindow(); }

void LevelPlace::OpenMenuWindow() {
    UICanvas* canvas = HUDCanvas();
    // Refusing while a window is up also keeps its ids from being overwritten, which would leave
    // its elements on the canvas with nothing to remove them by.
    if (Refused() || !canvas) return;
    window_ = WindowKind::Pause;
    windowElements_[0] = canvas->AddWindow(300, 234, 425, 300, 0, "MEDIUM");
    windowElements_[1] = canvas->AddButton(362, 317, 300, 60, Lookup("Resume Game"), "LARGE", &OnMenuResume, 0);
    windowElements_[2] =
        canvas->AddButton(362, 400, 300, 60, Lookup("Quit to Main Menu"), "LARGE", &Puzzle::OnQuitButton, 0);
}

void LevelPlace::OpenHintWindow() {
    UICanvas* canvas = HUDCanvas();
    if (Refused() || !canvas) return;
    window_ = WindowKind::Skip;
    windowElements_[0] = canvas->AddWindow(210, 212, 605, 345, 0, "LARGE");
    windowElements_[1] = canvas->AddText(275, 330, 450, 300, Lookup(kSkipText));
    windowElements_[2] = canvas->AddButton(300, 430, 200, 60, Lookup("Yes"), "MEDIUM", &OnSkipYes, 0);
    windowElements_[3] = canvas->AddButton(550, 430, 200, 60, Lookup("No"), "MEDIUM", &OnSkipNo, 0);
}

void LevelPlace::CloseMenu() { RemoveWindowElements(); }

void LevelPlace::CloseSkipDialog() { RemoveWindowElements(); }

// Serves both the intro's Close and the pause window's Resume button; window_ holds one kind, so
// at most one branch closes anything.
void LevelPlace::OnMenuResume() {
    if (LevelPlace* place = CurrentPlace(WindowKind::Intro)) {
        place->CloseMenu();
    } else if (LevelPlace* paused = CurrentPlace(WindowKind::Pause)) {
        paused->CloseMenu();
    }
}

void LevelPlace::OnSkipYes() {
    LevelPlace* place = CurrentPlace(WindowKind::Skip);
    if (!place) return;
    // Close before completing, so that Complete starts with no window up.
    place->CloseSkipDialog();
    place->Complete();
}

void LevelPlace::OnSkipNo() {
    if (LevelPlace* place = CurrentPlace(WindowKind::Skip)) place->CloseSkipDialog();
}
