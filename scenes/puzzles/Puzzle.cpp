/*
 * Runs what the puzzle scenes share: the exit area, two dialogs on the HUD canvas and the way from
 * solved to completed. Solved sets flags[0] and starts a clock, Update advances it, and Finish
 * tidies up and calls the virtual OnComplete, where a derived puzzle can pass its completion row
 * to Complete. A nonzero dialogWindow_ means a dialog is open, and modal_ tells derived puzzles to
 * ignore play. The button callbacks are static, so those that act on a puzzle find it through the
 * level manager.
 */
#include "scenes/puzzles/Puzzle.h"

#include <cmath>

#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/Map.h"
#include "game/ui/UICanvas.h"
#include "scenes/puzzles/PuzzleCompletions.h"

namespace {

// About three quarters of a turn, in radians.
constexpr float kArrowRotation = 4.712f;
// Turns dt into the clock's milliseconds: with dt = 1 on each update, 300 updates give 4998 and
// the 301st passes kWelldoneMs.
constexpr float kWelldoneStep = 16.66f;

}  // namespace

Puzzle::Puzzle() {
    finished = false;
    flags[0] = false;
    Layer* arrowLayer = Layers() ? Layers()->FindLayer(LevelManager::kGroup, "ArrowLeftLayer") : nullptr;
    // Placed from the exit area of construction; a later top keeps it there.
    exitArrow_ = std::make_unique<SpriteAnim>(static_cast<float>((exitLeft_ + exitRight_) / 2 - 64),
                                              static_cast<float>((exitTop_ + exitBottom_) / 2 - 100), true, 5, 128,
                                              0, arrowLayer);
    // With the default area the integer halves are 512 and 718, so the arrow was placed at (448,
    // 618).
    exitArrow_->SetRotation(kArrowRotation);
}

// The dialog's elements live on the HUD's canvas, not in this object, so they must be removed by
// id before the ids are lost.
Puzzle::~Puzzle() {
    RemoveDialogElements();
    welldone1_.reset();
    welldone2_.reset();
    exitArrow_.reset();
    if (SoundManager* sounds = Sounds()) sounds->Remove(welldoneSound_);
}

LayerManager* Puzzle::Layers() { return Game::Instance()->GetLayerManager(); }
SoundManager* Puzzle::Sounds() { return Game::Instance()->GetSoundManager(); }
LevelManager* Puzzle::Levels() { return Game::Instance()->GetLevelManager(); }

Mouse* Puzzle::PointerOf(Mouse* mouse) { return mouse ? mouse : Game::Instance()->GetMouse(); }

// Null when the current level is not a puzzle, because the dynamic_cast fails; the callbacks then
// do nothing.
Puzzle* Puzzle::CurrentPuzzle() {
    LevelManager* levels = Levels();
    return levels ? dynamic_cast<Puzzle*>(levels->GetCurrentLevel()) : nullptr;
}

UICanvas* Puzzle::HUDCanvas() {
    LevelManager* levels = Levels();
    GameHUD* hud = levels ? levels->GetGameHUD() : nullptr;
    return hud ? hud->GetCanvas() : nullptr;
}

// The keys are the English texts themselves, so a missing bank or entry still gives something
// readable.
std::string Puzzle::Lookup(const char* key) {
    const StringBank* strings = Game::Instance()->GetStringBank();
    const char* text = strings ? strings->Lookup(key) : key;
    return text ? text : key;
}

bool Puzzle::InExitArea(int x, int y) const {
    return exitLeft_ < x && x < exitRight_ && exitTop_ < y && y < exitBottom_;
}

bool Puzzle::IsWholeTurn(float angle) {
    const float turns = angle / 6.283185f;
    // The fraction drops the sign and can sit near either end: 12.4 rad is 1.974 turns, whose
    // fraction 0.974 counts as just short of two turns. Hence both limits below.
    const float fraction = std::fabs(turns - std::trunc(turns));
    return fraction < 0.03f || fraction > 0.97f;
}

int Puzzle::Update(float dt) {
    if (welldoneRunning_) {
        if (welldone1_) welldone1_->Update(dt);
        welldoneTimer_ += dt * kWelldoneStep;
        if (welldoneTimer_ > kWelldoneMs) Finish();
    }
    // Tested after the clock, since Finish may have released this animation earlier in the same
    // update.
    if (welldone2_) welldone2_->Update(dt);
    if (exitArrowShown_) exitArrow_->Update(dt);
    return 1;
}

// Once solved, moves are ignored: the arrow keeps its last state and the cursor stays as Solved
// set it.
void Puzzle::OnMouseMove(Mouse* mouse, int, int) {
    if (IsSolved()) return;
    Mouse* pointer = PointerOf(mouse);
    if (!pointer) return;
    if (InExitArea(pointer->GetX(), pointer->GetY())) {
        exitArrowShown_ = true;
        exitArrow_->SetActive(true);
        exitArrow_->SetAlpha(1.0f);
    } else {
        exitArrowShown_ = false;
        exitArrow_->SetActive(false);
        exitArrow_->SetAlpha(0.0f);
        Game::Instance()->SetCursor("NORMAL");
    }
}

void Puzzle::OnLeftButton(Mouse* mouse, int pressed) {
    if (!pressed) return;
    // A dialog can still be open in a solved puzzle: ShowMenu and ShowHint refuse after solving,
    // but Solved does not close one that is already up.
    if (dialogWindow_ != 0) {
        // A press beside the dialog's buttons ends the solved wait at once.
        if (IsSolved()) {
            Finish();
            return;
        }
    } else if (IsSolved()) {
        return;
    }
    Mouse* pointer = PointerOf(mouse);
    // The exit area acts under an open dialog too: modal is not consulted.
    if (pointer && InExitArea(pointer->GetX(), pointer->GetY())) {
        if (LevelManager* levels = Levels()) levels->GoToLevel(entry.c_str(), nullptr, LevelManager::kFadeMode);
    }
}

void Puzzle::Enter() {
    LevelManager* levels = Levels();
    if (!levels) return;
    if (GameHUD* hud = levels->GetGameHUD()) hud->StartHintRecharge();
    // Leave enables the bar again, so an override of either method has to keep calling its base
    // version.
    if (InventoryHUD* bar = levels->GetInventoryHUD()) bar->SetBarEnabled(false);
}

void Puzzle::Leave() {
    LevelManager* levels = Levels();
    if (InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr) bar->SetBarEnabled(true);
    // Inactive, one update parks the arrow's quad off screen.
    exitArrow_->SetActive(false);
    exitArrow_->Update(1.0f);
}

void Puzzle::SetEntry(const char* value) {
    Level::SetEntry(value);
    // The cut works on the stored entry, so the base call comes first.
    entry = Profile::CutVersion(entry);
}

// Starts the solved sequence once; a repeated call must not load the sound again or restart the
// clock. OnComplete is not called here but from Finish, when the wait ends or a press cuts it
// short.
void Puzzle::Solved() {
    if (IsSolved()) return;
    modal_ = true;
    Game::Instance()->SetCursor("NORMAL");
    flags[0] = true;
    LayerManager* layers = Layers();
    Layer* well = layers ? layers->FindLayer(LevelManager::kGroup, "WelldoneAnimationLayer1") : nullptr;
    Layer* done = layers ? layers->FindLayer(LevelManager::kGroup, "WelldoneAnimationLayer2") : nullptr;
    // The two animations are made as a pair or not at all; the clock below does not depend on
    // them.
    if (well && done) {
        welldone1_ = std::make_unique<SpriteAnim>(390.0f, 225.0f, true, 2, 128, 0, well);
        welldone2_ = std::make_unique<SpriteAnim>(518.0f, 225.0f, true, 2, 128, 0, done);
    }
    if (SoundManager* sounds = Sounds()) {
        welldoneSound_ = sounds->Load(kWelldoneSound, kEffectsChannel);
        sounds->Play(welldoneSound_);
    }
    welldoneTimer_ = 0.0f;
    welldoneRunning_ = true;
}

// Ends the wait. The dialog ids are checked first because CloseDialog also clears modal_, which
// otherwise stays set after solving.
void Puzzle::Finish() {
    if (dialogWindow_ != 0 || firstButton_ != 0 || secondButton_ != 0 || dialogText_ != 0) CloseDialog();
    finished = true;
    welldoneRunning_ = false;
    welldone1_.reset();
    welldone2_.reset();
    if (SoundManager* sounds = Sounds()) sounds->Remove(welldoneSound_);
    // Zeroed so that the destructor does not hand the same id to Remove a second time.
    welldoneSound_ = 0;
    // Last, because an override may ask for a level switch; the dialog, animations and sound are
    // already released by then.
    OnComplete();
}

// Ids are zeroed even without a canvas, since a nonzero dialogWindow_ would keep both dialogs from
// opening again.
void Puzzle::RemoveDialogElements() {
    UICanvas* canvas = HUDCanvas();
    for (int* id : {&dialogWindow_, &firstButton_, &secondButton_, &dialogText_}) {
        if (canvas && *id != 0) canvas->Remove(*id);
        *id = 0;
    }
}

void Puzzle::CloseDialog() {
    RemoveDialogElements();
    modal_ = false;
}

// Closes what ShowMenu made; that menu has no text element, so dialogText_ is not touched.
void Puzzle::CloseMenu() {
    UICanvas* canvas = HUDCanvas();
    for (int* id : {&dialogWindow_, &firstButton_, &secondButton_}) {
        if (canvas && *id != 0) canvas->Remove(*id);
        *id = 0;
    }
    modal_ = false;
}

// The menu and the skip offer share dialogWindow_ and the button ids, so one cannot open over the
// other.
void Puzzle::ShowMenu() {
    if (IsSolved() || dialogWindow_ != 0) return;
    if (UICanvas* canvas = HUDCanvas()) {
        dialogWindow_ = canvas->AddWindow(300, 234, 425, 300, 0, "MEDIUM");
        firstButton_ = canvas->AddButton(362, 317, 300, 60, Lookup("Resume Game"), "LARGE", &OnResumeButton, 0);
        secondButton_ = canvas->AddButton(362, 400, 300, 60, Lookup("Quit to Main Menu"), "LARGE", &OnQuitButton, 0);
    }
    modal_ = true;
}

// Offers a skip in place of a hint. Yes goes through Solved, so a skipped puzzle completes exactly
// like a played one.
void Puzzle::ShowHint() {
    if (IsSolved() || dialogWindow_ != 0) return;
    if (UICanvas* canvas = HUDCanvas()) {
        dialogWindow_ = canvas->AddWindow(210, 212, 605, 345, 0, "LARGE");
        dialogText_ = canvas->AddText(
            275, 330, 450, 0,
            Lookup("Sorry, no hints are available for this level. Do you want to skip this level instead?"));
        firstButton_ = canvas->AddButton(300, 430, 200, 60, Lookup("Yes"), "MEDIUM", &OnSkipYesButton, 0);
        secondButton_ = canvas->AddButton(550, 430, 200, 60, Lookup("No"), "MEDIUM", &OnSkipNoButton, 0);
    }
    modal_ = true;
}

// Closing either screen comes back to a fresh puzzle with the entry kept
// here, so its exit still leads where the player came from.
void Puzzle::OpenCaseFile() {
    LevelManager* levels = Levels();
    CaseFile* caseFile = levels ? levels->GetCaseFile() : nullptr;
    if (IsSolved() || !caseFile) return;
    caseFile->SetReturnEntry(entry.c_str());
    // The puzzle's own name is passed along as the entry, while the scene behind the puzzle is
    // kept in the return entry.
    levels->GoToLevel(LevelManager::kCaseFileName, name.c_str(), LevelManager::kFadeMode);
}

void Puzzle::OpenMap() {
    LevelManager* levels = Levels();
    Map* map = levels ? levels->GetMap() : nullptr;
    if (IsSolved() || !map) return;
    map->SetReturnEntry(entry.c_str());
    levels->GoToLevel(LevelManager::kMapName, name.c_str(), LevelManager::kFadeMode);
}

void Puzzle::OnComplete() {}

void Puzzle::Complete(const PuzzleCompletion& row) {
    RaiseStages(row);
    GoOn(row);
}

void Puzzle::RaiseStages(const PuzzleCompletion& row) {
    ProfileManager* players = Game::Instance()->GetProfileManager();
    if (Profile* profile = players ? players->GetCurrentProfile() : nullptr) {
        for (const char* scene : row.raised) {
            // Rows that raise a single scene fill the second slot with null.
            if (scene) profile->RaiseLevelStage(scene, 1);
        }
    }
}

void Puzzle::GoOn(const PuzzleCompletion& row) {
    if (LevelManager* levels = Levels()) levels->GoToLevel(row.target, row.targetEntry, LevelManager::kAtOnceMode);
}

// Layers are grouped under name, so a derived constructor must set its name before it adds any. A
// nonzero result from AddImageLayer counts as failure.
Layer* Puzzle::AddLayer(const char* layerName, const char* image, int depth) {
    LayerManager* layers = Layers();
    if (!layers || layers->AddImageLayer(name, layerName, image) != 0) return nullptr;
    layers->SetLayerDepth(name, layerName, depth);
    return layers->FindLayer(name, layerName);
}

Layer* Puzzle::FindLayer(const char* layerName) const {
    LayerManager* layers = Layers();
    return layers ? layers->FindLayer(name, layerName) : nullptr;
}

void Puzzle::SetLayersVisible(const char* const* names, int count, bool visible) {
    LayerManager* layers = Layers();
    for (int i = 0; layers && i < count; ++i) layers->SetLayerVisible(name, names[i], visible);
}

void Puzzle::OnResumeButton() {
    if (Puzzle* puzzle = CurrentPuzzle()) puzzle->CloseMenu();
}

void Puzzle::OnQuitButton() { Game::Instance()->ReturnToMainMenu(); }

void Puzzle::OnSkipYesButton() {
    Puzzle* puzzle = CurrentPuzzle();
    if (!puzzle) return;
    // Must come before Solved: CloseDialog clears modal_ and Solved sets it again, so the reverse
    // order would leave the puzzle playable during the wait.
    puzzle->CloseDialog();
    puzzle->Solved();
    // The skip uses up the hint, also when the puzzle was solved already.
    LevelManager* levels = Levels();
    if (GameHUD* hud = levels ? levels->GetGameHUD() : nullptr) hud->StartHintRecharge();
}

void Puzzle::OnSkipNoButton() {
    if (Puzzle* puzzle = CurrentPuzzle()) puzzle->CloseDialog();
}
