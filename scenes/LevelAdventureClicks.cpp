/*
 * Turns left clicks in an adventure scene into actions and runs the pause window, the hint picture
 * and the ways to the map and case file. A click passes the state guards, acknowledges waiting
 * tutorial steps, then goes to the hotspot under the pointer, whose type and target text choose a
 * scene change, a game command or an examine message. The pause window and the hint share one
 * overlay flag that blocks scene clicks, so opening and closing must keep that flag, the window
 * ids and the hint flag in step. Several paths can destroy the scene, so the calls that do so come
 * last.
 */
#include <string>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ProfileManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/Map.h"
#include "game/ui/UICanvas.h"
#include "platform/FileSystem.h"
#include "scenes/LevelAdventure.h"
#include "scenes/LevelFile.h"

namespace {

// This layer is looked up in the level manager's group, not the scene's own, so it is emptied of
// quads rather than removed.
constexpr const char* kHintList = "HintList";

// Examine texts that put evidence into the case file, and the entry each adds.
struct EvidenceRow {
    // Compared character for character with the hotspot's target, before any text lookup, so a
    // change of punctuation in either place breaks the match.
    const char* textKey;
    const char* entry;  // null: the boutique task instead
};

const EvidenceRow kEvidence[] = {
    {"This must be Mrs. Edwards's boutique. The door is locked!", nullptr},
    {"16th Feb, the date of the murder!! Why would Winston Mark mark this date on his calendar??",
     "08_ButlerCalendar"},
    {"This broken wedding picture tells a lot about the dire state of their marriage!", "10_BrokenFrame"},
    {"The butler has written a number in his diary. I should note it down", "15_PorchCode"},
    {"The maid has wandered off after locking her door....it seems she doesn't want her quarter to be searched",
     "18_MaidDoor"},
};

// The tutorial steps a click acknowledges, in this order.
constexpr int kClickedSteps[] = {1, 2, 3, 4, 5, 8};

}  // namespace

// Clicks -------------------------------------------------------------------------

void LevelAdventure::OnLeftButton(Mouse* mouse, int pressed) {
    // Button releases are ignored, as are clicks during the initial movie, before its after-movie
    // actions have run, and once the chapter is ending.
    if (!pressed || movieLayer_ || afterMoviePending_ || chapterEnding_) return;
    if (overlayOpen_) {
        if (hintShown_) {
            CloseHint();
            hintShown_ = false;
        }
        // With the pause window up the click stops here too: its buttons are served by the canvas
        // callbacks.
        return;
    }
    if (LevelManager* levels = Levels()) {
        // A step at 1 is waiting for a click and moves to 2 once acknowledged; steps in other
        // states are left alone.
        for (int step : kClickedSteps) {
            if (levels->GetTutorialStep(step) == 1) {
                levels->ShowTutorialPopup(0);
                levels->SetTutorialStep(step, 2);
            }
        }
        // Handled after the loop on purpose: this click sets step 8 to 1, and if step 7 came first
        // the loop would acknowledge step 8 within the same click, before the player could read
        // its popup.
        if (levels->GetTutorialStep(7) == 1) {
            levels->ShowTutorialPopup(0);
            levels->SetTutorialStep(7, 2);
            levels->ShowTutorialPopup(8);
            levels->SetTutorialStep(8, 1);
        }
    }
    const Mouse* pointer = mouse ? mouse : Game::Instance()->GetMouse();
    if (!pointer) return;
    if (Hotspot* hotspot = HotspotAt(static_cast<float>(pointer->GetX()), static_cast<float>(pointer->GetY()))) {
        OnHotspotClicked(*hotspot);  // may delete this scene
        return;
    }
    // A click beside all hotspots dismisses the examine message.
    RemoveExamineMessage();
    if (LevelManager* levels = Levels()) levels->PlaySfx(17);
}

void LevelAdventure::RemoveExamineMessage() {
    UICanvas* canvas = Canvas();
    if (canvas && examineMessage_ != 0 && canvas->Contains(examineMessage_)) {
        canvas->Remove(examineMessage_);
        examineMessage_ = 0;
    }
}

void LevelAdventure::OnHotspotClicked(Hotspot& hotspot) {
    LevelManager* levels = Levels();
    // Copied because the hotspot belongs to this scene, and a call below can delete both.
    const std::string target = hotspot.target;
    if (hotspot.type == static_cast<int>(HotspotType::Travel)) {
        if (target == "ChapterEnd") {
            if (chapterEnding_) return;
            chapterEndSound_ = sounds_ ? sounds_->Load("./data/sfx/Common/ChapterEnd.ogg", 3) : 0;
            if (chapterEndSound_ > 0) sounds_->Play(chapterEndSound_);
            // Set even when the sound failed to load, so the chapter's end never depends on audio.
            // From here on clicks, menu, hint, map and case file are refused.
            chapterEnding_ = true;
            return;
        }
        if (target == "MainMenu") {
            Game* game = Game::Instance();
            // The profile is restarted first, since nothing of this scene may be used after the
            // return to the main menu.
            if (ProfileManager* players = game->GetProfileManager()) players->RestartCurrent();
            game->ReturnToMainMenu();  // deletes this scene
            return;
        }
        struct Command {
            const char* word;
            int mode;  // 1 hard on, 2 hard off, 3 tutorial on, 4 tutorial off, 5 end the game
        };
        static const Command kCommands[] = {
            {"SET_MODE_HARD", 1},    {"GAMEEND", 5},          {"SET_MODE_NORMAL", 2},
            {"SET_TUTORIAL_ON", 3},  {"SET_TUTORIAL_OFF", 4},
        };
        // A target that matches no command word falls through and is taken as the name of the
        // scene to travel to.
        for (const Command& command : kCommands) {
            if (target != command.word) continue;
            if (command.mode == 5) {
                Game::Instance()->SetRunning(false);
                return;
            }
            if (!levels) return;
            // Modes 1 and 2 set the difficulty, 3 and 4 the tutorial. For example SET_TUTORIAL_OFF
            // has mode 4, so it skips this branch, passes false to SetTutorialMode and goes on to
            // the intro video.
            if (command.mode <= 2) {
                levels->SetHardMode(command.mode == 1);
                levels->GoToLevel("TutorialQuestionLevel", name.c_str(), LevelManager::kFadeMode);
            } else {
                levels->SetTutorialMode(command.mode == 3);
                levels->GoToLevel("avi_Intro.AVI", name.c_str(), LevelManager::kFadeMode);
            }
            return;
        }
        if (!levels) return;
        levels->PlaySfx(hotspot.subtype == 10 ? 8 : hotspot.subtype == 0 ? 9 : 4);
        // Leaving this scene marks step 1 as done whatever its state was, unlike the click loop,
        // which only moves a step that is at 1.
        if (name == "01_DrivewayV1") {
            levels->ShowTutorialPopup(0);
            levels->SetTutorialStep(1, 2);
        }
        levels->GoToLevel(target.c_str(), name.c_str(), LevelManager::kFadeMode);
        return;
    }
    if (hotspot.type == static_cast<int>(HotspotType::Link)) {
        if (!levels) return;
        levels->PlaySfx(4);
        levels->GoToLevel(target.c_str(), name.c_str(), LevelManager::kFadeMode);
        return;
    }
    if (hotspot.type != static_cast<int>(HotspotType::Examine) && hotspot.type != static_cast<int>(HotspotType::UseItem)) {
        return;
    }
    // Without a target there is no message, examine sound or evidence, but the click effect at the
    // end still plays.
    if (!target.empty()) {
        if (UICanvas* canvas = Canvas()) {
            // Clicks toggle the message: the first shows it, a second while it is up removes it, a
            // third shows it again. Contains is asked because a timed message can expire and leave
            // its old id behind; such an id counts as no message.
            if (examineMessage_ != 0 && canvas->Contains(examineMessage_)) {
                canvas->Remove(examineMessage_);
                examineMessage_ = 0;
            } else {
                examineMessage_ = canvas->ShowTimedMessage(Text(target.c_str()), 5);
            }
        }
        PlayExamineSound(hotspot);
        AddEvidence(target);
    }
    if (levels) levels->PlaySfx(7);
}

void LevelAdventure::PlayExamineSound(const Hotspot& hotspot) {
    // While one examine sound plays, further clicks play none.
    if (hotspotSound_ != -1 || !sounds_) return;
    // The name comes from level data and becomes part of a path, so it is checked before the path
    // is built.
    if (hotspot.soundName.empty() || !LevelFile::IsSafeSceneName(hotspot.soundName)) return;
    const int id = sounds_->Load(("./data/sfx/Hotspots/" + hotspot.soundName + ".ogg").c_str(), 3);
    // On a failed load the field stays -1, so a later click tries again.
    if (id <= 0) return;
    hotspotSound_ = id;
    sounds_->Play(id);
}

void LevelAdventure::AddEvidence(const std::string& target) {
    CaseFile* caseFile = Case();
    if (!caseFile) return;
    for (const EvidenceRow& row : kEvidence) {
        if (target != row.textKey) continue;
        if (!row.entry) {
            // Examining the door again must not add the task twice.
            if (!caseFile->HasTask("Open Boutique")) {
                caseFile->AddTask("Open Boutique", Text("Open boutique door").c_str(), true);
            }
        } else if (caseFile->AddEntry(row.entry) == 1) {
            // The animation plays only when AddEntry reports 1; with any other result the examine
            // click shows no new entry.
            LevelManager* levels = Levels();
            if (GameHUD* hud = levels ? levels->GetGameHUD() : nullptr) hud->PlayNewEntryAnimation();
        }
        return;
    }
}

// The pause window -----------------------------------------------------------------

void LevelAdventure::ShowOverlayItems(bool overlay) {
    InventoryHUD* bar = Bar();
    if (!bar) return;
    // The overlay passes a placeholder scene name to the bar; closing passes the real name again,
    // which brings this scene's items back.
    bar->ShowSceneItems(overlay ? kNoSceneItems : name.c_str());
    bar->SetBarEnabled(!overlay);
}

void LevelAdventure::ShowMenu() {
    // Refused while the hint shows too: its click would close the hint and
    // leave the pause window up without its overlay.
    if (chapterEnding_ || movieLayer_ || afterMoviePending_ || pauseWindow_ != 0 || hintShown_) return;
    if (UICanvas* canvas = Canvas()) {
        pauseWindow_ = canvas->AddWindow(300, 234, 425, 300, 0, "MEDIUM");
        // The callbacks are static and carry no scene pointer, so a press handled after a scene
        // change finds its target through PausedScene instead of a deleted object.
        resumeButton_ = canvas->AddButton(362, 317, 300, 60, Text("Resume Game"), "LARGE", &LevelAdventure::OnMenuResume, 0);
        quitButton_ = canvas->AddButton(362, 400, 300, 60, Text("Quit to Main Menu"), "LARGE", &LevelAdventure::OnMenuQuit, 0);
        overlayOpen_ = true;
    }
    ShowOverlayItems(true);
}

void LevelAdventure::RemovePauseWindow() {
    if (UICanvas* canvas = Canvas()) {
        // Ids of 0 are skipped, which lets CloseHint call this when no pause window was made.
        for (int id : {pauseWindow_, resumeButton_, quitButton_}) {
            if (id > 0) canvas->Remove(id);
        }
    }
    // The window id doubles as the "paused" flag that the menu, hint, map and case file test, so
    // it must return to 0.
    pauseWindow_ = 0;
    resumeButton_ = 0;
    quitButton_ = 0;
}

void LevelAdventure::CloseMenu() {
    if (Canvas()) {
        RemovePauseWindow();
        overlayOpen_ = false;
    }
    ShowOverlayItems(false);
}

namespace {

// The adventure scene a pause button belongs to: the current one, while its
// pause window is up.
LevelAdventure* PausedScene() {
    LevelManager* levels = Game::Instance()->GetLevelManager();
    Level* current = levels ? levels->GetCurrentLevel() : nullptr;
    if (!current || current->GetKind() != static_cast<int>(LevelKind::Adventure)) return nullptr;
    auto* scene = dynamic_cast<LevelAdventure*>(current);
    return scene && scene->GetPauseWindow() != 0 ? scene : nullptr;
}

}  // namespace

void LevelAdventure::OnMenuResume() {
    if (LevelAdventure* scene = PausedScene()) scene->CloseMenu();
}

void LevelAdventure::OnMenuQuit() {
    LevelAdventure* scene = PausedScene();
    if (!scene) return;
    // The overlay is undone while the scene still exists, and the scene pointer is not used after
    // the next call.
    scene->CloseMenu();
    Game::Instance()->ReturnToMainMenu();
}

// The hint ---------------------------------------------------------------------------

void LevelAdventure::ShowHint() {
    CaseFile* caseFile = Case();
    if (chapterEnding_ || movieLayer_ || afterMoviePending_ || pauseWindow_ != 0 || !Canvas() || !caseFile ||
        hintShown_) {
        return;
    }
    Layer* list = layers_ ? layers_->FindLayer(LevelManager::kGroup, kHintList) : nullptr;
    if (list) {
        list->ClearQuads();
        // The full-screen list is put up first as the fallback; it is cleared again if a task's
        // own picture loads.
        list->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
    }
    hintNames_.clear();
    caseFile->GetOpenTaskIds(hintNames_, static_cast<int>(kMaxHintNames));
    for (std::string& id : hintNames_) {
        // The shortened id is also the one used for the task lookup and the picture path below.
        if (id.size() > kHintNameWidth) id.resize(kHintNameWidth);
    }
    hintCount_ = static_cast<int>(hintNames_.size());
    // The first id that the case file still knows decides the outcome and later ones are not
    // tried. With three ids whose first is unknown and second has a picture, the second is shown
    // and hintCount_ drops from 3 to 0; if none is known, the list stays up and the count remains
    // 3.
    for (const std::string& id : hintNames_) {
        if (!caseFile->FindTask(id.c_str())) continue;
        // A task id that is no plain name loads no picture, as a missing one.
        Layer* picture = nullptr;
        if (LevelFile::IsSafeSceneName(id)) {
            picture = AddImageLayer(kHintLayer, ("./data/gfx/Common/Hints/" + id + ".png").c_str(), 1910);
        }
        if (!picture) {
            // A missing picture cancels the whole hint: the list is cleared and the overlay flags
            // stay off, so the scene remains clickable.
            CloseHint();
            return;
        }
        picture->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
        if (list) list->ClearQuads();
        hintCount_ = 0;
        break;
    }
    ShowOverlayItems(true);
    hintShown_ = true;
    overlayOpen_ = true;
}

// Also runs as the failure path of ShowHint, before a picture layer exists.
void LevelAdventure::CloseHint() {
    if (Layer* list = layers_ ? layers_->FindLayer(LevelManager::kGroup, kHintList) : nullptr) list->ClearQuads();
    RemoveOwnLayer(kHintLayer);
    RemovePauseWindow();
    ShowOverlayItems(false);
    hintShown_ = false;
    overlayOpen_ = false;
}

// The map and the case file ------------------------------------------------------------
// Refused too while the chapter ends: a fade away would lose the finished flag
// the game flow waits for.

void LevelAdventure::OpenMap() {
    LevelManager* levels = Levels();
    if (chapterEnding_ || movieLayer_ || afterMoviePending_ || pauseWindow_ != 0 || name == LevelManager::kMapName ||
        !levels) {
        return;
    }
    Map* map = levels->GetMap();
    if (!map) return;
    // The return entry is stored before the level change is requested, so the map has it when it
    // opens.
    map->SetReturnEntry(entry.c_str());
    levels->GoToLevel(LevelManager::kMapName, name.c_str(), LevelManager::kFadeMode);
}

void LevelAdventure::OpenCaseFile() {
    LevelManager* levels = Levels();
    if (chapterEnding_ || movieLayer_ || afterMoviePending_ || pauseWindow_ != 0 ||
        name == LevelManager::kCaseFileName || !levels) {
        return;
    }
    CaseFile* caseFile = levels->GetCaseFile();
    if (!caseFile) return;
    caseFile->SetReturnEntry(entry.c_str());
    levels->GoToLevel(LevelManager::kCaseFileName, name.c_str(), LevelManager::kFadeMode);
}
