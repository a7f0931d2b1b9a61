/*
 * Keeps the tutorial's step states and fades in one popup quad on one of two shared layers.
 * ShowTutorialPopup creates the quad at alpha 0, and RunPopupFade then raises it through the
 * shared popupQuad_, popupAlpha_ and popupShown_. Hard mode is also copied into the current
 * profile.
 */
#include "game/LevelManager.h"

#include <algorithm>

#include "engine/Layer.h"
#include "game/Profile.h"
#include "game/SceneTitles.h"
#include "game/TutorialPopups.h"

// The tutorial steps and popups, hard mode and the scene titles.

int LevelManager::GetTutorialStep(int step) const {
    // The last step answers even with the tutorial off; earlier steps then read as 0, like a step
    // out of range.
    if (step == kTutorialSteps) return steps_[kTutorialSteps - 1];
    if (step >= 1 && step < kTutorialSteps && tutorialMode_) return steps_[static_cast<size_t>(step - 1)];
    return 0;
}

void LevelManager::SetTutorialStep(int step, int state) {
    if (step == kTutorialSteps || (step >= 1 && step < kTutorialSteps && tutorialMode_)) {
        steps_[static_cast<size_t>(step - 1)] = state;
    }
}

void LevelManager::ResetOpenSteps() {
    for (int& state : steps_) {
        if (state != 2) state = 0;
    }
}

void LevelManager::ShowTutorialPopup(int popup) {
    ClearTutorialLayers();
    Layer* layer = FindSharedLayer(TutorialPopups::LayerOf(popup));
    if (!layer) return;
    // Popup 8 shows even without the tutorial.
    if (!tutorialMode_ && popup != TutorialPopups::kCount) return;
    popupQuad_ = -1;
    popupShown_ = false;
    if (const TutorialPopups::Row* row = TutorialPopups::Find(popup)) {
        popupQuad_ = layer->AddQuad(row->left, row->top, row->right, row->bottom, row->uLeft, row->vTop,
                                    row->uRight, row->vBottom, 0.0f);
    }
    // The id is still -1 when no row matches the popup; the open steps then go back to 0.
    if (popupQuad_ != -1) {
        layer->SetQuadAlpha(popupQuad_, 0.0f);
        popupAlpha_ = 0.0f;
        popupShown_ = true;
    } else {
        popupShown_ = false;
        ResetOpenSteps();
    }
}

void LevelManager::RunPopupFade(float dt) {
    if (!popupShown_) return;
    // With dt at 1 the fade takes about ten calls.
    if (popupAlpha_ < 1.0f) popupAlpha_ += 0.1f * dt;
    popupAlpha_ = std::min(popupAlpha_, 1.0f);
    // Set on both layers: only the one holding the quad changes.
    for (const char* name : {TutorialPopups::kLayer1, TutorialPopups::kLayer2}) {
        if (Layer* layer = FindSharedLayer(name)) layer->SetQuadAlpha(popupQuad_, popupAlpha_);
    }
}

void LevelManager::SetHardMode(bool on) {
    hardMode_ = on;
    Profile* profile = CurrentProfile();
    // A restoring profile is the source of this value, so nothing is written back.
    if (profile && !profile->IsRestoring()) profile->SetHardMode(on);
}

const char* LevelManager::GetSceneTitle(const char* id) const { return id ? SceneTitles::Find(id) : ""; }
