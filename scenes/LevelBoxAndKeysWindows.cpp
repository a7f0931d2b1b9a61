// The boxes-and-keys scene's windows (intro, pause, hint, completion) and the
// callbacks of their buttons.
#include "engine/Layer.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/UICanvas.h"
#include "scenes/LevelBoxAndKeys.h"
#include "scenes/puzzles/Puzzle.h"

// Slot 0 holds the frame of each window opened below, so a nonzero id there tells that one is up,
// the hint window included, which does not set windowOpen_.
bool LevelBoxAndKeys::WindowElementUp() const { return windowElements_[0] != 0; }

// Zero marks an empty slot. The ids are zeroed even without a canvas, so WindowElementUp turns
// false and a second call removes nothing.
void LevelBoxAndKeys::RemoveWindowElements() {
    for (int& id : windowElements_) {
        if (canvas_ && id != 0) canvas_->Remove(id);
        id = 0;
    }
}

void LevelBoxAndKeys::ShowIntro() {
    if (introText_.empty() || !canvas_) return;
    windowElements_[0] = canvas_->AddWindow(97, 105, 605, 345, 0, "LARGE");
    windowElements_[1] = canvas_->AddButton(321, 440, 158, 45, "Close", "MEDIUM", &LevelBoxAndKeys::OnCloseWindow, 0);
    windowElements_[2] = canvas_->AddText(145, 150, 500, 200, introText_);
    windowOpen_ = true;
}

void LevelBoxAndKeys::OpenPauseWindow() {
    if (WindowElementUp() || opening_ || !canvas_) return;
    windowElements_[0] = canvas_->AddWindow(232, 205, 335, 205, 0, "MEDIUM");
    windowElements_[1] =
        canvas_->AddButton(278, 250, 244, 45, "Resume Game", "LARGE", &LevelBoxAndKeys::OnCloseWindow, 0);
    windowElements_[2] = canvas_->AddButton(278, 310, 244, 45, "Quit to Main Menu", "LARGE", &Puzzle::OnQuitButton, 0);
    windowOpen_ = true;
}

void LevelBoxAndKeys::OpenHintWindow() {
    // An open hint leaves windowOpen_ unset, so the flag alone would let a second hint overwrite
    // the ids of the first, whose elements could then no longer be removed.
    if (windowOpen_ || WindowElementUp() || opening_ || !canvas_) return;
    windowElements_[0] = canvas_->AddWindow(97, 105, 605, 345, 0, "LARGE");
    if (boxViewOpen_) {
        // The text goes to slot 3 and slot 2 stays zero; RemoveWindowElements skips the gap.
        windowElements_[3] = canvas_->AddText(350, 270, 605, 345, HintLine(lockLetters_.data()));
    } else {
        windowElements_[3] = canvas_->AddText(260, 270, 605, 345, kHintSearchText);
    }
    windowElements_[1] = canvas_->AddButton(321, 440, 158, 45, "Close", "MEDIUM", &LevelBoxAndKeys::OnCloseHint, 0);
    // The hint window leaves the flag alone: the scene's buttons stay live.
}

// Unlike CloseWindow, this also clears the quads on the hint layer, which RemoveWindowElements
// does not reach.
void LevelBoxAndKeys::CloseHint() {
    if (Layer* hint = FindLayer("HintLayer")) hint->ClearQuads();
    RemoveWindowElements();
    windowOpen_ = false;
}

void LevelBoxAndKeys::CloseWindow() {
    RemoveWindowElements();
    windowOpen_ = false;
}

void LevelBoxAndKeys::ShowCompletion() {
    // Once: the window, its animations and sound are not made again.
    if (completionShown_ || WindowElementUp()) return;
    // Set before the text test, so a scene without a completion text, or without a canvas,
    // finishes at once and later calls stop at the test above. A call that found another window up
    // has already returned with the flag unset, so the completion can still be shown later.
    completionShown_ = true;
    if (completionText_.empty() || !canvas_) {
        finished = true;
        return;
    }
    windowElements_[0] = canvas_->AddWindow(97, 105, 605, 345, 0, "LARGE");
    windowElements_[1] =
        canvas_->AddButton(321, 440, 158, 45, "Close", "MEDIUM", &LevelBoxAndKeys::OnCloseCompletion, 0);
    windowElements_[2] = canvas_->AddText(150, 220, 500, 200, completionText_);
    Layer* well = FindLayer("WelldoneAnimationLayer1");
    Layer* done = FindLayer("WelldoneAnimationLayer2");
    // Both layers must exist; with one missing, neither animation is added.
    if (well && done) {
        AddClickAnim("WelldoneAnimationLayer1", 300, 120, true, 2, 0);
        AddClickAnim("WelldoneAnimationLayer2", 400, 120, true, 2, 0);
    }
    if (sounds_) {
        completionSound_ = sounds_->Load(kCompletionSound, kEffectsChannel);
        sounds_->Play(completionSound_);
    }
    windowOpen_ = true;
}

// When a completion window was shown, the scene becomes finished here and not when the window
// opens. Zeroing the sound id keeps a repeated call from stopping and removing the same sound
// again.
void LevelBoxAndKeys::CloseCompletion() {
    RemoveWindowElements();
    windowOpen_ = false;
    finished = true;
    if (sounds_ && completionSound_ != 0) {
        sounds_->Stop(completionSound_);
        sounds_->Remove(completionSound_);
    }
    completionSound_ = 0;
    completionText_.clear();
}

// Takes the press as well as finding the scene: callbackQueued_ is cleared on success, so a
// callback must call this once and use the result, since a second call for the same press gets
// null. The cast also gives null when the current level is of another type.
LevelBoxAndKeys* LevelBoxAndKeys::CurrentScene() {
    LevelManager* levels = Game::Instance()->GetLevelManager();
    auto* scene = levels ? dynamic_cast<LevelBoxAndKeys*>(levels->GetCurrentLevel()) : nullptr;
    // A callback queued by another scene's button, or by a scene since gone,
    // finds no press on this one and does nothing.
    if (!scene || !scene->callbackQueued_) return nullptr;
    scene->callbackQueued_ = false;
    return scene;
}

void LevelBoxAndKeys::OnMenuButton() {
    if (LevelBoxAndKeys* scene = CurrentScene()) scene->OpenPauseWindow();
}

void LevelBoxAndKeys::OnHintButton() {
    if (LevelBoxAndKeys* scene = CurrentScene()) scene->OpenHintWindow();
}

void LevelBoxAndKeys::OnSelectAnotherBox() {
    if (LevelBoxAndKeys* scene = CurrentScene()) scene->CloseBox();
}

void LevelBoxAndKeys::OnCloseWindow() {
    if (LevelBoxAndKeys* scene = CurrentScene()) scene->CloseWindow();
}

void LevelBoxAndKeys::OnCloseCompletion() {
    if (LevelBoxAndKeys* scene = CurrentScene()) scene->CloseCompletion();
}

void LevelBoxAndKeys::OnCloseHint() {
    if (LevelBoxAndKeys* scene = CurrentScene()) scene->CloseHint();
}
