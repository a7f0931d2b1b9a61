/*
 * Takes a chapter from its file to its first playable scene. LoadChapter resets the state and sets
 * loading_; RunLoading then moves step_ on by one a call, fades a cover in and ends in
 * FinishLoading, which enters a scene or hands over to StartChapterVideo. During the video
 * RunChapterVideo fades the same cover out, so transitionAlpha_ and transitionQuad_ carry over
 * from one phase to the next. CloseChapterVideo, reached by the video's end or the skip button,
 * enters the first scene, while StopChapter breaks off either phase.
 */
#include "game/LevelManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/VideoLayer.h"
#include "game/ChapterFile.h"
#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/UICanvas.h"
#include "platform/FileSystem.h"

// A chapter: its loading screen, then the saved scene, the first scene or
// the chapter's video with its skip button.

bool LevelManager::LoadChapter(const char* path) {
    if (gameHUD_) gameHUD_->SetVisible(false);
    if (inventoryHUD_) {
        inventoryHUD_->SetVisible(false);
        inventoryHUD_->ResetItems();
    }
    ReleaseMusic();
    ReleaseAmbience();
    ChapterFile file;
    // By now the HUDs are hidden and the old music and ambience released, so a false return still
    // has those effects; loading_ and the chapter's fields keep their old values.
    if (!path || !ChapterFile::Read(path, file)) return false;

    loading_ = true;
    stepCount_ = file.stepCount;
    step_ = kLoadingStart;
    progressQuad_ = -1;
    chapterName_ = file.name;
    chapterVideo_ = file.video;
    firstScene_ = file.firstScene;
    if (ProfileManager* players = Game::Instance()->GetProfileManager()) players->SaveCurrent();
    Game::Instance()->SetCursor("HIDDEN");
    if (Layer* screen = FindSharedLayer("LoadingScreenLayer")) screen->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
    if (Layer* bar = FindSharedLayer("ProgressBarLayer")) {
        // The bar starts off the screen: RunLoading gives the quad its real place once step_ has
        // reached 0.
        progressQuad_ = bar->AddQuad(-1000, -1000, -900, -900, 0.125f, 0, 0.875f, 0.125f, 0);
    }
    if (gameHUD_) gameHUD_->SetRainVisible(false);
    return true;
}

// Returns true while steps are counted and false from the fade on, so false does not mean that
// loading has ended; loading_ tells that.
bool LevelManager::RunLoading(float dt) {
    Game::Instance()->SetCursor("HIDDEN");
    Layer* bar = FindSharedLayer("ProgressBarLayer");
    if (step_ < 0) {
        ++step_;
        // The sounds load once, on the call that brings step_ from -1 to 0.
        if (step_ == 0 && sounds_) {
            LoadMusic();
            LoadAmbience();
        }
        return true;
    }
    if (step_ < stepCount_) {
        // The right edge and the texture edge grow together, so the bar is uncovered, not
        // stretched: step 3 of 12 gives f = 0.25, a right edge of 324 and a texture edge of
        // 0.3125. A count of 0 skips this branch, so nothing is divided by 0.
        const float f = static_cast<float>(step_) / static_cast<float>(stepCount_);
        ++step_;
        if (bar) bar->SetQuad(progressQuad_, 132, 600, 132 + 768 * f, 696, 0.125f, 0, 0.125f + 0.75f * f, 0.125f, 0);
        return true;
    }
    Layer* cover = FindSharedLayer(kTransitionLayer);
    // Runs once: step_ moves past stepCount_, and later calls go straight to the fade, which takes
    // about 50 units of dt.
    if (step_ == stepCount_) {
        ++step_;
        transitionAlpha_ = 0.0f;
        if (bar) bar->SetQuad(progressQuad_, 132, 600, 900, 696, 0.125f, 0, 0.875f, 0.125f, 0);
        if (cover) {
            transitionQuad_ = cover->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
            cover->SetQuadAlpha(transitionQuad_, 0.0f);
        }
    }
    transitionAlpha_ += 0.02f * dt;
    if (transitionAlpha_ < 1.0f) {
        if (cover) cover->SetQuadAlpha(transitionQuad_, transitionAlpha_);
        return false;
    }
    FinishLoading();
    return false;
}

void LevelManager::FinishLoading() {
    loading_ = false;
    Profile* profile = CurrentProfile();
    if (profile) profile->ApplyToGame();
    for (const char* name : {"LoadingScreenLayer", "ProgressBarLayer"}) {
        if (Layer* layer = FindSharedLayer(name)) layer->ClearQuads();
    }
    progressQuad_ = 0;
    Game::Instance()->SetCursor("NORMAL");
    if (gameHUD_) gameHUD_->ResetRain();

    if (profile && !profile->GetSavedScene().empty()) {
        // Copies, because both are handed to SetSavedScene after GoToLevel has run.
        const std::string saved = profile->GetSavedScene();
        const std::string entry = profile->GetSavedEntry();
        // Without an entry scene there is nothing to fall back on, so the saved scene is tried
        // even when the check fails.
        if (CanCreateLevel(saved) || entry.empty()) {
            GoToLevel(saved.c_str(), entry.c_str(), kAtOnceMode);
        } else {
            // A saved scene that can no longer be made (its level file cut
            // short, a boxes-and-keys scene whose file is gone) resumes in the
            // scene it was entered from and stays the saved one: once its
            // file is whole again, the next start resumes there.
            std::fprintf(stderr, "morvalene: cannot make the saved scene %s; resuming in %s\n", saved.c_str(),
                         entry.c_str());
            GoToLevel(entry.c_str(), entry.c_str(), kAtOnceMode);
            profile->SetSavedScene(saved, entry);
        }
        StartMusic();
        ClearTransitionQuads();
        return;
    }
    // Reached only without a profile or a saved scene, so a resumed chapter leaves the tutorial's
    // mode and steps alone.
    if (chapterName_ == "Garden") {
        SetTutorialMode(true);
        for (int step = 1; step <= 4; ++step) SetTutorialStep(step, 0);
    }
    if (chapterVideo_ == ChapterFile::kNoVideo) {
        GoToLevel(firstScene_.c_str(), nullptr, kAtOnceMode);
        StartMusic();
        ClearTransitionQuads();
        return;
    }
    // The one way out that leaves the cover up: the video fades in from under it.
    StartChapterVideo();
}

void LevelManager::StartChapterVideo() {
    const std::string path = "./data/gfx/Videos/" + chapterVideo_;
    // The name comes from the chapter file and is joined to a path, so it is checked first; one
    // that fails never reaches AddVideoLayer.
    if (layers_ && FileSystem::IsSafeRelativeName(chapterVideo_) &&
        layers_->AddVideoLayer(kGroup, kChapterVideoLayer, path, 0, 1.0f, 0.0f, 0.0f) == 0) {
        layers_->SetLayerDepth(kGroup, kChapterVideoLayer, 1000);
        chapterVideoLayer_ = dynamic_cast<VideoLayer*>(layers_->FindLayer(kGroup, kChapterVideoLayer));
    }
    // A video that does not open at all would never end: the chapter goes on
    // as if it had none.
    if (!chapterVideoLayer_ || !chapterVideoLayer_->GetRenderer()) {
        // The layer may have been added and still lack a renderer, so it is taken out before the
        // pointer is dropped.
        if (layers_) layers_->RemoveLayer(kGroup, kChapterVideoLayer);
        chapterVideoLayer_ = nullptr;
        GoToLevel(firstScene_.c_str(), nullptr, kAtOnceMode);
        StartMusic();
        ClearTransitionQuads();
        return;
    }
    if (sounds_) {
        // The sound's name keeps the video's extension: "a.avi" plays "a.avi.ogg".
        chapterVideoSound_ = sounds_->Load((path + ".ogg").c_str(), kChapterVideoChannel);
        sounds_->Play(chapterVideoSound_);
    }
    if (skipCanvas_) {
        const StringBank* bank = Game::Instance()->GetStringBank();
        skipCanvas_->AddButton(820, 20, 158, 60, bank ? bank->Lookup("Skip Story") : "Skip Story", "MEDIUM",
                               &LevelManager::OnSkipStory, 0);
    }
}

// Call it only while chapterVideoLayer_ is set: the pointer is used without a check.
void LevelManager::RunChapterVideo(float dt) {
    transitionAlpha_ -= 0.02f * dt;
    if (transitionAlpha_ > 0.0f) {
        if (Layer* cover = FindSharedLayer(kTransitionLayer)) {
            // The alpha can still be above 1: a loading fade at 0.98 with a dt of 2 ends at 1.02,
            // and a first dt of 0.5 here leaves 1.01, drawn as 1.
            cover->SetQuadAlpha(transitionQuad_, std::min(transitionAlpha_, 1.0f));
        }
    } else {
        ClearTransitionQuads();
    }
    chapterVideoLayer_->Update(dt);
    // Must stay last, since closing sets chapterVideoLayer_ to null.
    if (chapterVideoLayer_->IsFinished()) CloseChapterVideo();
}

// The button gets this function without an object, so the manager is found through Game.
void LevelManager::OnSkipStory() {
    if (LevelManager* levels = Game::Instance()->GetLevelManager()) levels->EndChapterVideo();
}

void LevelManager::EndChapterVideo() {
    if (!chapterVideoLayer_) return;
    chapterVideoLayer_->Stop();
    CloseChapterVideo();
}

// Takes down the layer, the sound and the button but enters no scene, so StopChapter can use it
// too.
void LevelManager::RemoveChapterVideo() {
    if (layers_) layers_->RemoveLayer(kGroup, kChapterVideoLayer);
    chapterVideoLayer_ = nullptr;
    if (sounds_ && chapterVideoSound_ > 0) sounds_->Remove(chapterVideoSound_);
    chapterVideoSound_ = 0;
    if (skipCanvas_) skipCanvas_->RemoveAll();
}

void LevelManager::CloseChapterVideo() {
    RemoveChapterVideo();
    GoToLevel(firstScene_.c_str(), nullptr, kAtOnceMode);
    StartMusic();
    // Also when the video ends by itself: one shorter than the fade would
    // leave the black cover over the first scene.
    ClearTransitionQuads();
}

// Enters no scene; where to go next is left to the caller.
void LevelManager::StopChapter() {
    if (chapterVideoLayer_) {
        chapterVideoLayer_->Stop();
        RemoveChapterVideo();
    }
    if (!loading_) return;
    // A chapter left while loading would otherwise go on loading behind the
    // main menu and leave its screen's quads for the next chapter.
    loading_ = false;
    for (const char* name : {"LoadingScreenLayer", "ProgressBarLayer"}) {
        if (Layer* layer = FindSharedLayer(name)) layer->ClearQuads();
    }
    progressQuad_ = -1;
    ClearTransitionQuads();
    Game::Instance()->SetCursor("NORMAL");
}

void LevelManager::ClearTransitionQuads() {
    if (Layer* cover = FindSharedLayer(kTransitionLayer)) cover->ClearQuads();
    // The cleared layer no longer holds the quad, so its old number must not be kept.
    transitionQuad_ = -1;
}
