#include "scenes/AdventureScripts.h"

#include <array>

#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "scenes/LevelAdventure.h"

namespace {

// One video of a scene version: a call of LevelAdventure::AddVideo.
struct VideoRow {
    const char* scene;
    const char* layer;
    const char* avi;
    int x;
    int y;
    int depth;
};

// An item handed over on entering or after the movie.
struct HandOverRow {
    const char* scene;
    const char* item;
};

// The story's rows are not written yet.
constexpr std::array<VideoRow, 0> kSceneVideos{};
constexpr std::array<VideoRow, 0> kIdleVideos{};
constexpr std::array<HandOverRow, 0> kEntryHandOvers{};
constexpr std::array<HandOverRow, 0> kMovieHandOvers{};

void AddVideos(LevelAdventure& scene, const auto& rows) {
    for (const VideoRow& row : rows) {
        if (scene.GetName() == row.scene) scene.AddVideo(row.layer, row.avi, row.x, row.y, true, row.depth);
    }
}

InventoryItem* FindItem(const char* key) {
    LevelManager* levels = Game::Instance()->GetLevelManager();
    InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr;
    return bar ? bar->FindItem(key) : nullptr;
}

}  // namespace

void AdventureScripts::AddSceneVideos(LevelAdventure& scene) { AddVideos(scene, kSceneVideos); }

void AdventureScripts::AddIdleCharacterVideo(LevelAdventure& scene) { AddVideos(scene, kIdleVideos); }

void AdventureScripts::OnConstruct(LevelAdventure&) {}

void AdventureScripts::OnEnter(LevelAdventure& scene) {
    // Only an item still lying in a scene is handed over on entering.
    for (const HandOverRow& row : kEntryHandOvers) {
        InventoryItem* item = scene.GetName() == row.scene ? FindItem(row.item) : nullptr;
        if (!item || item->state != static_cast<int>(InventoryItemState::InScene)) continue;
        item->Show();
        scene.HandOverItem(*item);
    }
}

void AdventureScripts::OnMovieEnded(LevelAdventure& scene) {
    for (const HandOverRow& row : kMovieHandOvers) {
        InventoryItem* item = scene.GetName() == row.scene ? FindItem(row.item) : nullptr;
        if (item) scene.HandOverItem(*item);
    }
}
