// The match scene's windows (intro, pause, hint, message, completion) and
// the callbacks of their buttons.
#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/UICanvas.h"
#include "scenes/LevelMatch.h"
#include "scenes/puzzles/Puzzle.h"

// Closes whichever window is up. Zero means no element, and the openers test window_ for it, so
// clearing the ids is what allows the next window to open.
void LevelMatch::RemoveWindowElements() {
    for (int* id : {&window_, &windowButton_, &windowText_}) {
        if (canvas_ && *id != 0) canvas_->Remove(*id);
        *id = 0;
    }
    windowOpen_ = false;
}

// Like the other openers it gives way to a window already up; an empty intro key means the scene
// has no intro.
void LevelMatch::ShowIntro() {
    if (window_ != 0 || introKey_.empty() || !canvas_) return;
    window_ = canvas_->AddWindow(97, 105, 605, 345, 0, "LARGE");
    windowButton_ = canvas_->AddButton(321, 440, 158, 45, Lookup("Close"), "MEDIUM", &LevelMatch::OnIntroClose, 0);
    windowText_ = canvas_->AddText(145, 150, 500, 200, Lookup(introKey_));
    windowOpen_ = true;
}

// In help mode the first help picture waits until the intro is out of the way; PickObject later
// swaps it for the second.
void LevelMatch::CloseIntro() {
    RemoveWindowElements();
    if (helpMode_) ShowHelpQuad(400, 20, 800, 320, 0.0f, 0.5f);
}

// May open with an object in hand, unlike the hint window, but not during help mode.
void LevelMatch::OpenMenuWindow() {
    if (window_ != 0 || helpMode_ || !canvas_) return;
    window_ = canvas_->AddWindow(232, 205, 335, 205, 0, "MEDIUM");
    windowButton_ =
        canvas_->AddButton(278, 250, 244, 45, Lookup("Resume Game"), "LARGE", &LevelMatch::OnMenuResume, 0);
    // The pause menu's second button takes the text's place.
    windowText_ =
        canvas_->AddButton(278, 310, 244, 45, Lookup("Quit to Main Menu"), "LARGE", &Puzzle::OnQuitButton, 0);
    windowOpen_ = true;
}

void LevelMatch::CloseMenu() { RemoveWindowElements(); }

// Shows the first unmatched object in file order. It is refused while something is carried, and
// with nothing left to find no window opens.
void LevelMatch::OpenHintWindow() {
    if (window_ != 0 || helpMode_ || carried_ || !canvas_) return;
    const LevelObject* first = nullptr;
    for (const auto& object : objects_) {
        if (object->active) {
            first = object.get();
            break;
        }
    }
    if (!first) return;
    window_ = canvas_->AddWindow(97, 105, 605, 345, 0, "LARGE");
    windowButton_ = canvas_->AddButton(321, 440, 158, 45, Lookup("Close"), "MEDIUM", &LevelMatch::OnHintClose, 0);
    if (Layer* hint = FindLayer("HintLayer")) {
        // The object's texture coordinates are used on the hint layer's picture, stretched to 200
        // x 200 pixels whatever the object's own size.
        hint->AddQuad(300, 180, 500, 380, first->leftU, first->topV, first->rightU, first->bottomV, 0);
    }
    windowOpen_ = true;
}

// The hint picture is a quad on a scene layer, not a canvas element, so RemoveWindowElements alone
// would leave it on the screen.
void LevelMatch::CloseHint() {
    if (Layer* hint = FindLayer("HintLayer")) hint->ClearQuads();
    RemoveWindowElements();
}

// Picks one of two layouts by the measured width of the key: 599 gives the medium window, 600 the
// large one. An empty key shows nothing.
void LevelMatch::ShowMessage(const std::string& key) {
    FontLayer* font = canvas_ ? canvas_->GetFontLayer() : nullptr;
    if (window_ != 0 || key.empty() || !font) return;
    // Sized by the key as written, not by the text the bank gives for it.
    const bool medium = font->MeasureText(key) < 600;
    if (medium) {
        window_ = canvas_->AddWindow(232, 205, 335, 205, 0, "MEDIUM");
        windowButton_ =
            canvas_->AddButton(321, 395, 158, 45, Lookup("Close"), "MEDIUM", &LevelMatch::OnMessageClose, 0);
        windowText_ = canvas_->AddText(250, 240, 300, 180, Lookup(key));
    } else {
        window_ = canvas_->AddWindow(97, 105, 605, 345, 0, "LARGE");
        windowButton_ =
            canvas_->AddButton(321, 440, 158, 45, Lookup("Close"), "MEDIUM", &LevelMatch::OnMessageClose, 0);
        windowText_ = canvas_->AddText(150, 220, 500, 200, Lookup(key));
    }
    windowOpen_ = true;
}

void LevelMatch::CloseMessage() { RemoveWindowElements(); }

// Without a completion key the scene is finished at once. With one, finished waits for
// CloseCompletion, so the player can read the text first.
void LevelMatch::Complete() {
    if (window_ != 0) return;
    if (completionKey_.empty()) {
        finished = true;
        return;
    }
    if (canvas_) {
        window_ = canvas_->AddWindow(97, 105, 605, 345, 0, "LARGE");
        windowButton_ =
            canvas_->AddButton(321, 440, 158, 45, Lookup("Close"), "MEDIUM", &LevelMatch::OnCompletionClose, 0);
        windowText_ = canvas_->AddText(150, 220, 500, 200, Lookup(completionKey_));
        Layer* well = FindLayer("WelldoneAnimationLayer1");
        Layer* done = FindLayer("WelldoneAnimationLayer2");
        // The two animations appear as a pair or not at all.
        if (well && done) {
            AddAnimation(std::make_unique<SpriteAnim>(300.0f, 120.0f, true, 2, 100, 0, well));
            AddAnimation(std::make_unique<SpriteAnim>(400.0f, 120.0f, true, 2, 100, 0, done));
        }
    }
    if (sounds_) {
        // Loaded for this window alone; CloseCompletion stops and removes it.
        completionSound_ = sounds_->Load(kCompletionSound, kEffectsChannel);
        sounds_->Play(completionSound_);
    }
    windowOpen_ = true;
}

// Ends what Complete began and marks the scene finished once the window's elements are off the
// canvas.
void LevelMatch::CloseCompletion() {
    windowOpen_ = false;
    if (canvas_) {
        RemoveWindowElements();
        finished = true;
    }
    if (sounds_ && completionSound_ != 0) {
        // Stopped before it is removed, since its id is given up here and nothing could stop it
        // afterwards.
        sounds_->Stop(completionSound_);
        sounds_->Remove(completionSound_);
    }
    completionSound_ = 0;
}

// Finds the scene a button callback is meant for. The callbacks are static and carry no scene
// pointer, so they go through the current level.
LevelMatch* LevelMatch::CurrentMatch() {
    LevelManager* levels = Game::Instance()->GetLevelManager();
    auto* match = levels ? dynamic_cast<LevelMatch*>(levels->GetCurrentLevel()) : nullptr;
    // A callback queued by another scene's button, or by a scene since gone,
    // finds no press on this one and does nothing.
    if (!match || !match->callbackQueued_) return nullptr;
    // The mark is used up here, so one press lets one callback act.
    match->callbackQueued_ = false;
    return match;
}

void LevelMatch::OnMenuButton() {
    if (LevelMatch* match = CurrentMatch()) match->OpenMenuWindow();
}

void LevelMatch::OnHintButton() {
    if (LevelMatch* match = CurrentMatch()) match->OpenHintWindow();
}

void LevelMatch::OnIntroClose() {
    if (LevelMatch* match = CurrentMatch()) match->CloseIntro();
}

void LevelMatch::OnMenuResume() {
    if (LevelMatch* match = CurrentMatch()) match->CloseMenu();
}

void LevelMatch::OnHintClose() {
    if (LevelMatch* match = CurrentMatch()) match->CloseHint();
}

void LevelMatch::OnMessageClose() {
    if (LevelMatch* match = CurrentMatch()) match->CloseMessage();
}

// The last callback of a scene that has a completion text: closing that window sets finished.
void LevelMatch::OnCompletionClose() {
    if (LevelMatch* match = CurrentMatch()) match->CloseCompletion();
}
