/*
 * Carries out the adventure tables at the scene's hooks: videos and idle character, construction,
 * entry and the end of the initial movie. Each hook looks up the rows for the scene's own name,
 * tests their conditions against the current inventory, profile or tutorial steps, and acts
 * through the scene or the level manager. No state is kept here; what stops an action from
 * repeating is the item state, objective, tutorial step or stage stored elsewhere.
 */
#include "scenes/AdventureScripts.h"

#include <memory>

#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "scenes/AdventureScriptTables.h"
#include "scenes/Hotspot.h"
#include "scenes/LevelAdventure.h"

// The rows live in AdventureScriptTables; this walks them at the scene's hooks.

namespace {

// The Game instance must exist before any hook runs. The manager it returns may be null, and
// callers test for that.
LevelManager* Levels() { return Game::Instance()->GetLevelManager(); }

InventoryHUD* Bar() {
    LevelManager* levels = Levels();
    return levels ? levels->GetInventoryHUD() : nullptr;
}

CaseFile* Tasks() {
    LevelManager* levels = Levels();
    return levels ? levels->GetCaseFile() : nullptr;
}

Profile* CurrentProfile() {
    ProfileManager* players = Game::Instance()->GetProfileManager();
    return players ? players->GetCurrentProfile() : nullptr;
}

InventoryItem* FindItem(const char* key) {
    InventoryHUD* bar = Bar();
    return bar && key ? bar->FindItem(key) : nullptr;
}

// Only an item still lying in a scene is handed over: one already picked, in
// the bar or used would come back as picked in the profile.
InventoryItem* ItemInScene(const char* key) {
    InventoryItem* item = FindItem(key);
    return item && item->state == static_cast<int>(InventoryItemState::InScene) ? item : nullptr;
}

void RunTutorialRow(const EntryActionRow& row) {
    LevelManager* levels = Levels();
    if (!levels) return;
    if (!AdventureScriptTables::TutorialDue(row, [levels](int step) { return levels->GetTutorialStep(step); })) return;
    levels->ShowTutorialPopup(row.step);
    // Marking the step 1 after showing it is what keeps a StepTest::None popup from coming back,
    // and later rows of the same entry already see the new value.
    levels->SetTutorialStep(row.step, 1);
}

void RetargetBackArrow(LevelAdventure& scene) {
    for (int i = 0; i < scene.GetHotspotCount(); ++i) {
        Hotspot* hotspot = scene.GetHotspot(i);
        if (hotspot && hotspot->type == static_cast<int>(HotspotType::Travel)) {
            hotspot->target = scene.GetEntry();
            // Stops at the first Travel hotspot so that the scene's other exits keep their
            // targets.
            return;
        }
    }
}

}  // namespace

void AdventureScripts::AddSceneVideos(LevelAdventure& scene) {
    const InventoryHUD* bar = Bar();
    for (const AmbientVideoRow* row : AdventureScriptTables::AmbientVideosFor(scene.GetName())) {
        // The condition item is read at this moment, so the film reflects the bar as it stands
        // when the videos are added.
        scene.AddVideo(row->layer, AdventureScriptTables::VideoPath(*row, bar), row->x, row->y, true, row->depth);
    }
}

void AdventureScripts::AddIdleCharacterVideo(LevelAdventure& scene) {
    const Profile* profile = CurrentProfile();
    for (const IdleCharacterRow* row : AdventureScriptTables::IdleCharactersFor(scene.GetName())) {
        // A failed condition moves on to the next row instead of ending the search.
        if (!AdventureScriptTables::IdleConditionHolds(*row, profile)) continue;
        scene.AddVideo(row->layer, row->path, row->x, row->y, true, AdventureScriptTables::kVideoDepth);
        return;  // one idle character a scene
    }
}

void AdventureScripts::OnConstruct(LevelAdventure& scene) {
    for (const ConstructionExtraRow* row : AdventureScriptTables::ConstructionExtrasFor(scene.GetName())) {
        if (row->kind == ConstructionExtraRow::Kind::Sprite) {
            Layer* layer = scene.AddImageLayer(row->layer, row->image, row->depth);
            // Without a layer the sprite has nothing to draw on, so just this row is dropped. The
            // scene takes ownership of the sprite, which holds the layer by plain pointer.
            if (!layer) continue;
            scene.AddSprite(std::make_unique<SpriteAnim>(static_cast<float>(row->x), static_cast<float>(row->y), true,
                                                         row->ticksPerFrame, row->cellSize, row->randomDelay, layer));
        } else {
            InventoryHUD* bar = Bar();
            // Keeps a rebuilt scene from applying the change again. Without a bar the question
            // cannot be asked and the change is still applied.
            if (bar && bar->HasObjective(row->unlessObjective)) continue;
            row->objectives.Apply(bar, Tasks());
        }
    }
}

void AdventureScripts::OnEnter(LevelAdventure& scene) {
    for (const EntryActionRow* row : AdventureScriptTables::EntryActionsFor(scene.GetName())) {
        switch (row->kind) {
        case EntryActionRow::Kind::TutorialPopup: RunTutorialRow(*row); break;
        case EntryActionRow::Kind::PersistentMessage:
            if (AdventureScriptTables::MessageDue(*row, CurrentProfile())) {
                // Zero seconds makes the message persistent, in contrast to the timed one after a
                // movie.
                scene.ReplaceIntroMessage(ObjectiveChange::Text(row->textKey), 0);
            }
            break;
        case EntryActionRow::Kind::RetargetBackArrow: RetargetBackArrow(scene); break;
        case EntryActionRow::Kind::HandOver:
            if (InventoryItem* item = ItemInScene(row->item)) {
                // The item is made visible before its flight to the bar starts.
                item->Show();
                scene.HandOverItem(*item);
            }
            break;
        }
    }
}

void AdventureScripts::OnMovieEnded(LevelAdventure& scene) {
    for (const AfterMovieRow* row : AdventureScriptTables::AfterMovieActionsFor(scene.GetName())) {
        switch (row->kind) {
        case AfterMovieRow::Kind::GoToLevel:
            // Without a level manager the jump is skipped. The loop goes on afterwards, so a later
            // row for this scene would still run.
            if (LevelManager* levels = Levels()) levels->GoToLevel(row->level, row->entry, row->mode);
            break;
        case AfterMovieRow::Kind::Objectives: row->objectives.Apply(Bar(), Tasks()); break;
        case AfterMovieRow::Kind::TimedMessage:
            scene.ReplaceIntroMessage(ObjectiveChange::Text(row->textKey), static_cast<float>(row->seconds));
            break;
        case AfterMovieRow::Kind::HandOver:
            // Not shown first, unlike on entering.
            if (InventoryItem* item = ItemInScene(row->item)) scene.HandOverItem(*item);
            break;
        case AfterMovieRow::Kind::Stage: row->stage.Apply(CurrentProfile()); break;
        }
    }
}
