/*
 * Opens and closes the windows of a collect scene (intro, pause, hint and completion) and carries
 * the scene from its last found object to the next level. The windows share the id slots in
 * elements_, where 0 means empty, so one can be up at a time; window_ says which it is and
 * windowOpen_ blocks clicks on the scene. Completion runs in steps: CheckCompletion applies the
 * objective rule, ShowCompletion puts up the window and the reward, and Complete records the
 * result and leaves. Button callbacks get no scene pointer, so they fetch the scene through
 * Current and check its window before acting.
 */
#include <algorithm>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "game/ui/Map.h"
#include "game/ui/UICanvas.h"
#include "scenes/CollectSceneRules.h"
#include "scenes/LevelCollect.h"

namespace {

Profile* CurrentProfile() {
    ProfileManager* players = Game::Instance()->GetProfileManager();
    return players ? players->GetCurrentProfile() : nullptr;
}

}  // namespace

// Gives null unless the current level is a collect scene, so a button callback that comes after a
// level change does nothing.
LevelCollect* LevelCollect::Current() {
    LevelManager* levels = Levels();
    Level* current = levels ? levels->GetCurrentLevel() : nullptr;
    if (!current || current->GetKind() != static_cast<int>(LevelKind::Collect)) return nullptr;
    return dynamic_cast<LevelCollect*>(current);
}

void LevelCollect::RemoveWindowElements() {
    UICanvas* canvas = HUDCanvas();
    // Slots are zeroed even without a canvas, because a leftover id would make the other windows
    // refuse to open.
    for (int& id : elements_) {
        if (canvas && id != 0) canvas->Remove(id);
        id = 0;
    }
}

void LevelCollect::CloseWindow() {
    RemoveWindowElements();
    windowOpen_ = false;
    window_ = Window::None;
}

void LevelCollect::ShowIntro() {
    if (introKey_.empty()) return;
    // Set before the canvas test, so the flag is raised even if the window cannot be built. Start
    // lowers it again.
    flags[0] = true;
    UICanvas* canvas = HUDCanvas();
    if (!canvas) return;
    elements_[0] = canvas->AddWindow(128, 100, 768, 468, 0, "LARGE");
    elements_[1] = canvas->AddButton(818, 100, 100, 100, "", "CLOSE", &LevelCollect::OnIntroClose, 0);
    elements_[2] = canvas->AddText(212, 250, 540, 200, Lookup(introKey_));
    windowOpen_ = true;
    window_ = Window::Intro;
}

void LevelCollect::Start() {
    UICanvas* canvas = HUDCanvas();
    // The intro fills slots 0 to 2 and leaves slot 3 at 0, so three slots are enough here.
    for (size_t i = 0; i < 3; ++i) {
        if (canvas && elements_[i] != 0) canvas->Remove(elements_[i]);
        elements_[i] = 0;
    }
    windowOpen_ = false;
    window_ = Window::None;
    flags[0] = false;
    LevelManager* levels = Levels();
    // Step 6 holds 2 once the player has clicked in a scene after seeing the popup. Until then
    // each Start shows it again and sets the step to 1.
    if (levels && levels->GetTutorialStep(6) != 2) {
        levels->ShowTutorialPopup(6);
        levels->SetTutorialStep(6, 1);
    }
}

void LevelCollect::ShowMenu() {
    if (std::any_of(elements_.begin(), elements_.end(), [](int id) { return id != 0; })) return;
    UICanvas* canvas = HUDCanvas();
    if (!canvas) return;
    elements_[0] = canvas->AddWindow(300, 234, 425, 300, 0, "MEDIUM");
    elements_[1] = canvas->AddButton(362, 317, 300, 60, Lookup("Resume Game"), "LARGE", &LevelCollect::OnMenuResume, 0);
    elements_[2] =
        canvas->AddButton(362, 400, 300, 60, Lookup("Quit to Main Menu"), "LARGE", &LevelCollect::OnMenuQuit, 0);
    windowOpen_ = true;
    window_ = Window::Pause;
}

void LevelCollect::ShowHint() {
    if (windowOpen_ || std::any_of(elements_.begin(), elements_.end(), [](int id) { return id != 0; })) return;
    // The hint is for the first object in list order that is still active. With none left, no
    // window opens.
    const auto first = std::find_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->active != 0; });
    UICanvas* canvas = HUDCanvas();
    if (first == objects_.end() || !canvas) return;
    const LevelObject& o = **first;
    elements_[0] = canvas->AddWindow(128, 100, 768, 468, 0, "LARGE");
    // The text goes into slot 3 and slot 2 stays empty, so a hint has to be closed with
    // CloseWindow, which clears all four slots.
    elements_[3] = canvas->AddText(470, 480, 605, 640, Lookup(o.displayKey));
    elements_[1] = canvas->AddButton(818, 100, 100, 100, "", "CLOSE", &LevelCollect::OnHintClose, 0);
    if (Layer* hint = SceneLayer("HintLayer")) {
        // Draws the object's own part of the texture, by its u and v bounds, into a 256 by 256
        // square from (384, 200) to (640, 456).
        hintQuad_ = hint->AddQuad(384, 200, 640, 456, o.leftU, o.topV, o.rightU, o.bottomV, 0);
    }
    windowOpen_ = true;
    window_ = Window::Hint;
}

void LevelCollect::OpenCaseFile() {
    LevelManager* levels = Levels();
    if (!levels || name == LevelManager::kCaseFileName) return;
    if (std::any_of(elements_.begin(), elements_.end(), [](int id) { return id != 0; })) return;
    // The return entry is stored before the level change, so that the case file has this scene's
    // entry when it opens.
    if (CaseFile* caseFile = levels->GetCaseFile()) caseFile->SetReturnEntry(entry.c_str());
    levels->GoToLevel(LevelManager::kCaseFileName, name.c_str(), LevelManager::kFadeMode);
}

void LevelCollect::OpenMap() {
    LevelManager* levels = Levels();
    if (!levels || name == LevelManager::kMapName) return;
    if (std::any_of(elements_.begin(), elements_.end(), [](int id) { return id != 0; })) return;
    if (Map* map = levels->GetMap()) map->SetReturnEntry(entry.c_str());
    levels->GoToLevel(LevelManager::kMapName, name.c_str(), LevelManager::kFadeMode);
}

// Does nothing while an object is active; an empty object list counts as complete. It has to be
// called again if an objective video is playing, since it then returns before the window is shown.
// Repeated calls do no harm: the rule skips a completed objective and ShowCompletion works once.
void LevelCollect::CheckCompletion() {
    if (std::any_of(objects_.begin(), objects_.end(), [](const auto& o) { return o->active != 0; })) return;
    // Blocks scene clicks from here on, including the time before the completion window appears.
    windowOpen_ = true;
    RunCompletionRules();
    LevelManager* levels = Levels();
    InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr;
    if (bar && bar->IsObjectiveVideoPlaying()) return;
    if (bar) bar->SetBarEnabled(false);
    ShowCompletion();
}

void LevelCollect::RunCompletionRules() {
    if (!rule_ || !rule_->completionObjective) return;
    LevelManager* levels = Levels();
    InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr;
    const char* key = rule_->completionObjective;
    if (!bar || !bar->HasObjective(key) || bar->IsObjectiveCompleted(key)) return;
    bar->SetBarEnabled(true);
    bar->CompleteObjective(key, false);
    // levels cannot be null here, because bar was obtained through it.
    if (CaseFile* caseFile = levels->GetCaseFile()) caseFile->SetTaskDone(key, true);
}

void LevelCollect::ShowCompletion() {
    // If another window is up, this returns before completionShown_ is set, so a later call can
    // still show the completion.
    if (completionShown_ || std::any_of(elements_.begin(), elements_.end(), [](int id) { return id != 0; })) return;
    completionShown_ = true;
    flags[1] = true;
    if (UICanvas* canvas = HUDCanvas()) {
        elements_[0] = canvas->AddWindow(128, 100, 768, 468, 0, "LARGE");
        elements_[1] = canvas->AddButton(818, 100, 100, 100, "", "CLOSE", &LevelCollect::OnCompletionClose, 0);
        if (completionKey_.empty()) {
            const std::string text = Lookup("Important item found, adding to inventory!");
            FontLayer* font = canvas->GetFontLayer();
            // Centres the line on x 512, the middle of the 1024 wide screen: a text 400 wide
            // starts at 312. Without a font the width is unknown and 290 is used.
            const int x = font ? 512 - font->MeasureText(text) / 2 : 290;
            elements_[2] = canvas->AddText(x, 290, 650, 200, text);
        } else {
            elements_[2] = canvas->AddText(212, 290, 540, 300, Lookup(completionKey_));
        }
        window_ = Window::Completion;
    }
    Layer* well = SharedLayer("WelldoneAnimationLayer1");
    Layer* done = SharedLayer("WelldoneAnimationLayer2");
    if (well && done && static_cast<int>(clickAnims_.size()) < kClickAnimLimit) {
        clickAnims_.push_back(std::make_unique<SpriteAnim>(370.0f, 160.0f, true, 3, 128, 0, well));
        clickAnims_.push_back(std::make_unique<SpriteAnim>(498.0f, 160.0f, true, 3, 128, 0, done));
    }
    if (SoundManager* sounds = Sounds()) {
        // The previous sound is removed before its id is overwritten, as the id would otherwise be
        // lost.
        sounds->Remove(completionSound_);
        completionSound_ = sounds->Load(kWelldoneSound, kEffectsChannel);
        sounds->Play(completionSound_);
    }
    windowOpen_ = true;
    LevelManager* levels = Levels();
    InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr;
    // The reward is looked up by name and simply left out if the bar has no such item. State 2
    // goes with the display here; Complete moves the item on to state 3.
    if (InventoryItem* item = bar ? bar->FindItem(rewardItem_.c_str()) : nullptr) {
        item->SetState(2);
        item->SetRect(256, 256, 768, 640, 0);
        item->Show();
    }
}

void LevelCollect::ReleaseCompletionSound() {
    if (SoundManager* sounds = Sounds()) {
        sounds->Stop(completionSound_);
        sounds->Remove(completionSound_);
    }
    completionSound_ = 0;
}

void LevelCollect::Complete() {
    // The close button, a click anywhere on the window and TakeReward all lead here, so the guard
    // keeps the level and the reward from being recorded twice.
    if (completed_) return;
    completed_ = true;
    LevelManager* levels = Levels();
    Profile* profile = CurrentProfile();
    if (profile) profile->CompleteLevel(name);
    InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr;
    if (InventoryItem* item = bar ? bar->FindItem(rewardItem_.c_str()) : nullptr) {
        if (profile) profile->MarkItemPicked(item->key);
        item->SetState(3);
        item->hover = 0.0f;
        item->flyToDisplayPoint = true;
        item->StartParticles(3, kStarParticles);
        levels->PlaySfx(10);
    }
    flags[1] = false;
    UICanvas* canvas = HUDCanvas();
    for (size_t i = 0; i < 3; ++i) {
        if (canvas && elements_[i] != 0) canvas->Remove(elements_[i]);
        elements_[i] = 0;
    }
    // windowOpen_ is left true, so OnLeftButton ignores further clicks on the finished scene.
    window_ = Window::None;
    // The clean-up below still uses members of this scene, so it relies on the scene outliving
    // this call.
    if (levels && !entry.empty()) levels->GoToLevel(entry.c_str(), "NULL", LevelManager::kAtOnceMode);
    clickAnims_.clear();
    Layer* well = SharedLayer("WelldoneAnimationLayer1");
    Layer* done = SharedLayer("WelldoneAnimationLayer2");
    if (well && done) {
        well->ClearQuads();
        done->ClearQuads();
    }
    ReleaseCompletionSound();
    completionKey_.clear();
}

void LevelCollect::TakeReward() { Complete(); }

void LevelCollect::OnMenuResume() {
    LevelCollect* scene = Current();
    if (scene && scene->window_ == Window::Pause) scene->CloseWindow();
}

void LevelCollect::OnMenuQuit() {
    LevelCollect* scene = Current();
    if (!scene || scene->window_ != Window::Pause) return;
    scene->CloseWindow();
    // Levels() needs no null test, since Current found the scene through it.
    Levels()->ShowHolUi(false);
    Game::Instance()->ReturnToMainMenu();
}

void LevelCollect::OnIntroClose() {
    LevelCollect* scene = Current();
    if (scene && scene->IsIntroOpen()) scene->Start();
}

void LevelCollect::OnCompletionClose() {
    LevelCollect* scene = Current();
    if (scene && scene->IsCompletionOpen()) scene->Complete();
}

void LevelCollect::OnHintClose() {
    LevelCollect* scene = Current();
    if (!scene || scene->window_ != Window::Hint) return;
    if (Layer* hint = scene->SceneLayer("HintLayer")) hint->ClearQuads();
    scene->hintQuad_ = -1;
    scene->CloseWindow();
    // The recharge starts when the hint is closed, not when it is opened, so reading time does not
    // count towards it.
    if (GameHUD* hud = Levels()->GetGameHUD()) hud->StartHintRecharge();
}
