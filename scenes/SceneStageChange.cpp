/*
 * Turns one story change into one profile call: raising a stage or unlocking a level.
 */
#include "scenes/SceneStageChange.h"

#include "game/Profile.h"

void SceneStageChange::Apply(Profile* profile) const {
    if (!profile || !scene) return;
    switch (kind) {
    case Kind::Raise: profile->RaiseLevelStage(scene, steps); break;
    case Kind::Open: profile->UnlockLevel(scene); break;
    }
}
