/*
 * Lists the picture paths a scene will soon need, so that Predecode can pass them to the layer
 * manager ahead of time. A missing level manager, bar or item shortens the list instead of
 * failing.
 */
#include "scenes/ScenePictures.h"

#include "engine/LayerManager.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "platform/FileSystem.h"
#include "scenes/AdventureScriptTables.h"
#include "scenes/LevelFile.h"

std::shared_ptr<PictureBatch> ScenePictures::Predecode(LayerManager* layers, const std::vector<std::string>& paths) {
    return layers ? layers->PredecodeImages(paths) : nullptr;
}

std::vector<std::string> ScenePictures::InFolder(const std::string& folder,
                                                 std::initializer_list<std::string> names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        std::string path;
        if (LevelFile::JoinFolder(folder, name, path)) paths.push_back(path);
    }
    return paths;
}

std::vector<std::string> ScenePictures::OfAdventure(const LevelFile& file, const std::string& folder) {
    std::vector<std::string> paths =
        InFolder(folder, {file.backgroundImage, file.hidingImage, file.backAnimationImage});
    LevelManager* levels = Game::Instance()->GetLevelManager();
    const InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr;
    for (const ItemPlacement& placement : file.itemPlacements) {
        // Stays null without a bar or when the bar does not know the key, and the placement is
        // then skipped.
        const InventoryItem* item = bar ? bar->FindItem(placement.itemKey.c_str()) : nullptr;
        // An item that already has a layer is left out, as its picture needs no further decoding.
        // The image name is added as it stands, not joined to the level folder.
        if (item && (item->state == 1 || item->state == 2) && !item->GetLayer() &&
            FileSystem::IsSafeRelativeName(item->imageFile)) {
            paths.push_back(item->imageFile);
        }
    }
    for (const ConstructionExtraRow* row : AdventureScriptTables::ConstructionExtrasFor(file.sceneName)) {
        if (row->kind == ConstructionExtraRow::Kind::Sprite && row->image) paths.emplace_back(row->image);
    }
    return paths;
}
