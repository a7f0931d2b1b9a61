/*
 * Moves the program from the logos to play through small state machines advanced by dt.
 * UpdateLogos ends by making the intro video; from then on RunFlow serves the first stage that
 * applies, in the order intro, codec window, transition, play request, menu, level, cinematic.
 * Menu, level and cinematic are swapped for the next sequence entry only in the pass where
 * UpdateTransition returns 2, with the screen fully black. The intro skip and the transition share
 * one fade layer, quad id and alpha.
 */
#include "game/Game.h"

#include <algorithm>

#include "engine/EmitterManager.h"
#include "engine/FirstFrameWait.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/VideoLayer.h"
#include "game/CinematicPlayer.h"
#include "game/LevelManager.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/MainMenu.h"
#include "game/ui/UICanvas.h"

// The flow: logos, the intro (or the missing-codec window), the main menu,
// the fade through black and the hand-over to the level manager and the
// cinematic player.

int Game::AddFullScreenQuad(Layer* layer, float alpha) {
    // A null layer gives -1, so callers can hand over the result of FindLayer unchecked.
    if (!layer) return -1;
    const int id = layer->AddQuad(0.0f, 0.0f, 1024.0f, 768.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    layer->SetQuadAlpha(id, alpha);
    return id;
}

namespace {

constexpr const char* kLogoBackgroundImage = "./data/gfx/Common/logoBackground.jpg";
constexpr const char* kLogoImage = "./data/gfx/Common/Logo.jpg";
constexpr const char* kIntroImage = "./data/gfx/Common/Intro.jpg";

}  // namespace

std::vector<std::string> Game::LogoPictures() { return {kLogoBackgroundImage, kLogoImage, kIntroImage}; }

void Game::StartLogos() {
    logoLevel_ = 0.0f;
    logoPhase_ = 1;
    if (layerManager_) {
        layerManager_->AddImageLayer("GAMEMAIN", "LogobackgroundLayer", kLogoBackgroundImage);
        layerManager_->SetLayerDepth("GAMEMAIN", "LogobackgroundLayer", 100);
        AddFullScreenQuad(layerManager_->FindLayer("GAMEMAIN", "LogobackgroundLayer"), 1.0f);
        layerManager_->AddImageLayer("GAMEMAIN", "LogoLayer1", kLogoImage);
        layerManager_->SetLayerDepth("GAMEMAIN", "LogoLayer1", 300);
        // This layer gets no quad yet; UpdateLogos adds it when the first logo has faded out, so
        // logoQuad_ refers to one logo at a time.
        layerManager_->AddImageLayer("GAMEMAIN", "LogoLayer2", kIntroImage);
        layerManager_->SetLayerDepth("GAMEMAIN", "LogoLayer2", 300);
        logoQuad_ = AddFullScreenQuad(layerManager_->FindLayer("GAMEMAIN", "LogoLayer1"), 0.0f);
    }
    if (soundManager_) {
        logoSound_ = soundManager_->Load("./data/sfx/Background/Logos.ogg", 3);
        soundManager_->Play(logoSound_);
    }
    SetCursor("HIDDEN");
}

// Phases 1 and 2 raise and lower the first logo, 3 and 4 the second. The level runs up to 3 but
// the alpha is clamped to 1, which gives the hold: at dt 1 a logo is opaque after about 67 calls
// and stays so until the level, turned back at about 200 calls, falls below 1 again. Calls must
// stop once AreLogosOver is true, as another one would run the closing branch again.
void Game::UpdateLogos(float dt) {
    const float step = 0.015f * dt;
    switch (logoPhase_) {
    case 1:
        logoLevel_ += step;
        if (logoLevel_ > 3.0f) logoPhase_ = 2;
        break;
    case 2:
        logoLevel_ -= step;
        if (logoLevel_ < 0.0f) {
            logoLevel_ = 0.0f;
            logoPhase_ = 3;
            if (layerManager_) {
                layerManager_->RemoveLayer("GAMEMAIN", "LogoLayer1");
                logoQuad_ = AddFullScreenQuad(layerManager_->FindLayer("GAMEMAIN", "LogoLayer2"), 0.0f);
            }
        }
        break;
    case 3:
        logoLevel_ += step;
        if (logoLevel_ > 3.0f) logoPhase_ = 4;
        break;
    default:
        logoLevel_ -= step;
        if (logoLevel_ < 0.0f) {
            if (layerManager_) {
                layerManager_->RemoveLayer("GAMEMAIN", "LogobackgroundLayer");
                layerManager_->RemoveLayer("GAMEMAIN", "LogoLayer1");
                layerManager_->RemoveLayer("GAMEMAIN", "LogoLayer2");
            }
            // Made before the wait for the first video frame, because ShowCodecWindow puts its
            // window on this canvas if that wait fails.
            skipCanvas_ = std::make_unique<UICanvas>(layerManager_.get());
            skipCanvas_->Init("GAMEMAIN", "SkipCanvas", "./data/gfx/Common/UI/LevelUI.png",
                              "./data/gfx/Common/Fonts/ClueFont.png", 3100, 512, 512);
            if (layerManager_ &&
                layerManager_->AddVideoLayer("GAMEMAIN", "IntroMovieLayer", "./data/gfx/Videos/Intro.avi", 0, 1.0f,
                                             0.0f, 0.0f) == 0) {
                layerManager_->SetLayerDepth("GAMEMAIN", "IntroMovieLayer", 3000);
                introVideo_ = dynamic_cast<VideoLayer*>(layerManager_->FindLayer("GAMEMAIN", "IntroMovieLayer"));
            }
            WaitForIntroFrame();
            SetCursor("NORMAL");
            // The logo layers are gone by now, so the alpha update below has nothing left to set.
            return;
        }
        break;
    }
    // Chosen after the switch, so the pass that moves from phase 2 to 3 already addresses the
    // second logo's new quad, at level 0.
    const char* logo = logoPhase_ <= 2 ? "LogoLayer1" : "LogoLayer2";
    if (Layer* layer = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", logo) : nullptr) {
        layer->SetQuadAlpha(logoQuad_, std::clamp(logoLevel_, 0.0f, 1.0f));
    }
}

void Game::WaitForIntroFrame() {
    if (!FirstFrameWait::Wait(introVideo_)) ShowCodecWindow();
}

void Game::ShowCodecWindow() {
    if (introVideo_) {
        introVideo_->Stop();
        // The layer manager owns the video, so the pointer is dropped before its layer is removed.
        // A null introVideo_ also lets RunFlow get past its intro branch to the codecWindow_
        // check.
        introVideo_ = nullptr;
    }
    if (layerManager_) layerManager_->RemoveLayer("GAMEMAIN", "IntroMovieLayer");
    if (soundManager_) soundManager_->Remove(logoSound_);
    logoSound_ = 0;
    codecWindow_ = true;
    if (!skipCanvas_) return;
    skipCanvas_->RemoveAll();
    skipCanvas_->AddWindow(128, 100, 768, 468, 0, "LARGE");
    skipCanvas_->AddButton(818, 100, 100, 100, "", "CLOSE", &Game::OnCodecWindowClose, 0);
    // The game decodes its videos itself, so this shows only when the intro
    // cannot be played at all; it sends nobody to download anything.
    const char* message =
        "This game requires MS MPEG4 V2 codec for running videos. The intro video could not be played.";
    skipCanvas_->AddText(185, 230, 600, 200, stringBank_ ? stringBank_->Lookup(message) : message);
}

void Game::OnCodecWindowClose() { Instance()->running_ = false; }

// Only sets the fade up; RunFlow raises the alpha and calls EndIntro when it passes 1. Reusing the
// transition's quad and alpha works because RunFlow returns from its intro branch before it
// reaches UpdateTransition.
void Game::StartIntroSkip() {
    if (!introVideo_) return;
    introSkipping_ = true;
    Layer* fade = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", "TransitionBackgroundLayer") : nullptr;
    transitionQuad_ = AddFullScreenQuad(fade, 0.0f);
    transitionAlpha_ = 0.0f;
}

// Reached from RunFlow both when the video finishes and when the skip fade is complete. The fade
// quads go before the menu opens, since a black quad left there would still cover the screen.
void Game::EndIntro() {
    if (introVideo_) introVideo_->Stop();
    if (layerManager_) layerManager_->RemoveLayer("GAMEMAIN", "IntroMovieLayer");
    introVideo_ = nullptr;
    // Either way the intro ends, the skip fade is cleared with it.
    if (Layer* fade = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", "TransitionBackgroundLayer") : nullptr) {
        fade->ClearQuads();
    }
    introSkipping_ = false;
    transitionAlpha_ = 0.0f;
    if (soundManager_) soundManager_->Remove(logoSound_);
    logoSound_ = 0;
    if (skipCanvas_) {
        skipCanvas_->RemoveAll();
        skipCanvas_->Release();
        skipCanvas_.reset();
    }
    OpenMainMenu(false);
    PlayMenuMusic();
}

void Game::StartMenuMusic() {
    if (!soundManager_) return;
    // Never two copies: a copy left looping would play on in the game.
    StopMenuMusic();
    // The music starts silent and is heard as the master volume is raised again.
    soundManager_->SetMasterVolume(0.0f);
    menuMusic_ = soundManager_->Load("./data/sfx/Background/MainMenu.ogg", 1);
    soundManager_->PlayLooping(menuMusic_);
}

void Game::PlayMenuMusic() { StartMenuMusic(); }

void Game::StopMenuMusic() {
    if (!soundManager_ || menuMusic_ == 0) return;
    soundManager_->Stop(menuMusic_);
    soundManager_->Remove(menuMusic_);
    // Zero stands for no music loaded, so a repeated stop returns early instead of removing the
    // same sound twice.
    menuMusic_ = 0;
}

// Only records the wish. RunFlow starts the transition in a later step and swaps the menu for the
// entry once the screen is black.
void Game::RequestPlay() {
    playRequested_ = true;
    if (Layer* fade = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", "TransitionBackgroundLayer") : nullptr) {
        fade->ClearQuads();
    }
}

void Game::StartTransition() {
    Layer* fade = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", "TransitionBackgroundLayer") : nullptr;
    if (fade) transitionQuad_ = AddFullScreenQuad(fade, 0.0f);
    transitionAlpha_ = 0.0f;
    transitionActive_ = true;
    transitionState_ = 1;
    SetCursor("HIDDEN");
}

// Returns -1 when idle, otherwise the state after this step: 1 darkening, 2 black, 3 brightening,
// 4 done. At dt 1 darkening takes about 20 calls and lowers the master volume by about 0.2;
// brightening takes about 10. State 2 is returned by one call per transition, so a caller that
// misses it loses the moment for its swap.
int Game::UpdateTransition(float dt) {
    if (!transitionActive_) return -1;
    const bool software = layerManager_ && !layerManager_->IsHardware();
    const float master = soundManager_ ? soundManager_->GetMasterVolume() : 1.0f;
    Layer* fade = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", "TransitionBackgroundLayer") : nullptr;
    switch (transitionState_) {
    case 1:
        if (soundManager_) soundManager_->SetMasterVolume(master - 0.01f * dt);
        transitionAlpha_ += 0.05f * dt;
        // Without hardware drawing there is no gradual fade: the first call goes straight to black
        // and returns 2.
        if (software) transitionAlpha_ = 1.0f;
        if (transitionAlpha_ >= 1.0f) {
            transitionAlpha_ = 1.0f;
            transitionState_ = 2;
        }
        break;
    case 2:
        // The alpha stays at 1 for this call, so the new content gets one pass under full black
        // before brightening begins.
        transitionState_ = 3;
        break;
    case 3:
        if (soundManager_) soundManager_->SetMasterVolume(master + 0.015f * dt);
        transitionAlpha_ -= 0.1f * dt;
        if (software) transitionAlpha_ = 0.0f;
        if (transitionAlpha_ <= 0.0f) {
            transitionAlpha_ = 0.0f;
            transitionState_ = 4;
        }
        break;
    default:
        // The volume falls and rises at different rates, so it is set to full here rather than
        // left wherever the steps ended.
        if (soundManager_) soundManager_->SetMasterVolume(1.0f);
        if (fade) fade->ClearQuads();
        SetCursor("NORMAL");
        transitionAlpha_ = 0.0f;
        transitionActive_ = false;
        return 4;
    }
    if (fade) fade->SetQuadAlpha(transitionQuad_, std::min(transitionAlpha_, 1.0f));
    return transitionState_;
}

// Objectives are cleared and the profile saved while the level is still loaded; only then is the
// level or cinematic taken down and the menu opened. If neither is active, the menu object is left
// as it is.
void Game::ReturnToMainMenu() {
    // A second return while the menu shows keeps the music it plays (and the
    // volume its fade-in raised).
    const bool menuPlaying = mainMenu_ && menuMusic_ != 0;
    // Cleared before the save, so a line fading out after completion is saved done.
    if (InventoryHUD* bar = levelManager_ ? levelManager_->GetInventoryHUD() : nullptr) bar->ClearObjectives();
    if (profileManager_) profileManager_->SaveCurrent();
    if (emitterManager_) emitterManager_->StopAll();
    GameHUD* hud = levelManager_ ? levelManager_->GetGameHUD() : nullptr;
    if (emitterManager_ && hud) emitterManager_->Remove(hud->GetRain(), true);
    InventoryHUD* bar = levelManager_ ? levelManager_->GetInventoryHUD() : nullptr;
    if (bar) bar->ResetItems();
    // A missing scene counts as well, because RunFlow comes here for exactly that case and the
    // level may not report itself active.
    if (levelManager_ && (levelManager_->IsActive() || levelManager_->IsSceneMissing())) {
        levelManager_->UnloadLevel();
        if (hud) hud->SetVisible(false);
        if (bar) bar->SetVisible(false);
        OpenMainMenu(false);
    } else if (cinematicPlayer_ && cinematicPlayer_->IsActive()) {
        cinematicPlayer_->Stop();
        OpenMainMenu(false);
    }
    if (hud) hud->GetCanvas()->RemoveMessages();
    // Uses the value read at the top, since OpenMainMenu may have made a menu in the meantime and
    // testing mainMenu_ here would no longer tell the two cases apart.
    if (!menuPlaying) StartMenuMusic();
}

void Game::RebuildInterface() {
    if (levelManager_) levelManager_->RebuildHUDs();
    if (mainMenu_) {
        CloseMainMenu();
        OpenMainMenu(false);
    }
}

// Each stage that holds the game returns early, so the order of the checks is the order of
// priority. The local state is 0 when no transition runs, and the swaps below depend on it being
// 2.
void Game::RunFlow(float dt) {
    if (introVideo_) {
        if (introVideo_->IsFinished()) {
            EndIntro();
            return;
        }
        introVideo_->Update(dt);
        if (introSkipping_) {
            // At dt 1 the skip fade takes about 50 passes, and the volume drops by the same step,
            // so sound starting at full volume is gone as the screen turns black.
            const float step = 0.02f * dt;
            if (soundManager_) soundManager_->SetMasterVolume(soundManager_->GetMasterVolume() - step);
            transitionAlpha_ += step;
            if (transitionAlpha_ > 1.0f) {
                EndIntro();
            } else if (Layer* fade = layerManager_->FindLayer("GAMEMAIN", "TransitionBackgroundLayer")) {
                fade->SetQuadAlpha(transitionQuad_, transitionAlpha_);
            }
        }
        return;
    }
    // The missing-codec window holds the game until it is closed.
    if (codecWindow_) return;

    int state = 0;
    if (transitionActive_) state = UpdateTransition(dt);
    // While the screen darkens, the menu, level or cinematic underneath is not updated and stays
    // frozen.
    if (state == 1) return;

    // A request takes several passes: the first starts the transition, the darkening ones return
    // above, and the one with state 2 swaps the content. If another transition is still
    // brightening, the request waits until that one is over.
    if (playRequested_) {
        if (state == 2) {
            StopMenuMusic();
            CloseMainMenu();
            // With 12 entries, indexes 0 to 11 are played directly; -1 (nothing chosen yet) and 12
            // or more are left to AdvanceSequence.
            if (sequenceIndex_ == -1 || sequenceIndex_ >= GetEntryCount()) {
                AdvanceSequence();
            } else {
                PlayCurrentEntry();
            }
            // Cleared in the same pass as the swap; otherwise the request would start a second
            // transition as soon as this one ended.
            playRequested_ = false;
        } else if (!transitionActive_) {
            StartTransition();
            return;
        }
    }

    // An open menu takes the whole pass, so no level or cinematic runs behind it.
    if (mainMenu_) {
        MenuUpdate(dt);
        return;
    }
    // A scene asked for could not be made and none is left to stay in: nothing
    // would show and nothing could leave it.
    if (levelManager_ && levelManager_->IsSceneMissing()) {
        ReturnToMainMenu();
        return;
    }
    if (levelManager_ && levelManager_->IsActive()) {
        levelManager_->Update(dt);
        // A finished level stays loaded until the screen is black. The first pass that sees it
        // finished starts the transition; the pass with state 2 unloads it before AdvanceSequence,
        // so the old level is gone when the next entry starts.
        if (levelManager_->IsFinished()) {
            if (state == 2) {
                levelManager_->UnloadLevel();
                AdvanceSequence();
            } else if (!transitionActive_) {
                StartTransition();
            }
        }
    } else if (cinematicPlayer_ && cinematicPlayer_->IsActive()) {
        cinematicPlayer_->Update(dt);
        // The same two steps as for a level, with Stop in place of UnloadLevel.
        if (cinematicPlayer_->IsFinished()) {
            if (state == 2) {
                cinematicPlayer_->Stop();
                AdvanceSequence();
            } else if (!transitionActive_) {
                StartTransition();
            }
        }
    }
}

void Game::OpenMainMenu(bool sequenceOver) {
    // Destroys the old menu first; the assignment alone would build the new one while the old one
    // still existed.
    mainMenu_.reset();
    mainMenu_ = std::make_unique<MainMenu>(sequenceOver);
}

void Game::CloseMainMenu() { mainMenu_.reset(); }

void Game::MenuUpdate(float dt) {
    if (mainMenu_) mainMenu_->Update(dt);
}
