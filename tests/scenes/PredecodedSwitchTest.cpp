#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "scenes/LevelAdventure.h"
#include "scenes/LevelFile.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/GameDriver.h"
#include "tests/support/LayerManagerProbe.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The layers of a group in drawing order, with their pictures and quads.
std::vector<std::string> GroupLayers(const LayerManager& layers, const std::string& group) {
    std::vector<std::string> found;
    for (int i = 0; i < layers.GetLayerCount(); ++i) {
        const Layer* layer = layers.GetLayerAt(i);
        if (layer->GetName().rfind(group + "_", 0) != 0) continue;
        found.push_back(layer->GetName() + " " + layer->GetImagePath() + " " + std::to_string(layer->GetSlotCount()));
    }
    return found;
}

// Items lying in the scene with a layer of their own.
long ItemsLaidOut(LevelManager& levels, const std::string& scene) {
    long count = 0;
    const InventoryHUD* bar = levels.GetInventoryHUD();
    for (int i = 0; bar && i < bar->GetItemCount(); ++i) {
        if (bar->GetItem(i)->GetLayer() && bar->GetItem(i)->scene == scene) ++count;
    }
    return count;
}

// Switching into the demo's scenes of every kind that loads a set of
// pictures: each picture of the scene's layers and of the items it lays out
// comes from a batch decoded side by side (what is still decoded on the spot
// are the link glows' 32 x 32 particles), and a second visit makes the same
// layers.
TEST(PredecodedSwitch, EveryPictureOfASceneSwitchComesFromItsBatch) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    ProbeLevel::Log log;
    GameDriver game;
    ASSERT_TRUE(game.Start(scratch / "game", scratch / "user", &log));
    LevelManager& levels = GameDriver::Levels();
    levels.SetSceneCreator(SceneClass::Adventure, &LevelAdventure::Create);
    LayerManager& layers = *Game::Instance()->GetLayerManager();
    Profile& profile = *Game::Instance()->GetProfileManager()->GetCurrentProfile();
    const struct {
        const char* scene;
        const char* entry;
        const char* group;
    } cases[] = {
        {"01_House", "02_Street", "01_HouseV1"},
        {"HouseHOL", "01_House", "HouseHOLV1"},
        {"PotionPuzzle", "12_CarnivalWagon", "PotionPuzzleV1"},
        {"WindmillFlowerCutting", "20_WindmillOutside", "WindmillFlowerCutting"},
        {"CanvasFlip", "05_MagicRoom", "CanvasFlip"},
        {"DuckSmash", "10_CarnivalStalls", "DuckSmash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        std::vector<std::string> visits[2];
        for (std::vector<std::string>& visit : visits) {
            // Each visit a first one: the house plays its movie again.
            profile.SetLevelFlags(LevelFile::BaseName(c.group), std::string(Profile::kStateTextCapacity, '0'));
            const LayerManagerProbe::PictureCounts before = LayerManagerProbe::Pictures(layers);
            levels.GoToLevel(c.scene, c.entry, LevelManager::kAtOnceMode);
            levels.Update(1.0f);
            ASSERT_NE(levels.GetCurrentLevel(), nullptr);
            EXPECT_EQ(levels.GetCurrentLevel()->GetName(), c.group);
            const LayerManagerProbe::PictureCounts after = LayerManagerProbe::Pictures(layers);
            const long shown = GameDriver::GroupPictures(c.group) + ItemsLaidOut(levels, c.group);
            EXPECT_GT(shown, 0);
            EXPECT_EQ(after.fromBatch - before.fromBatch, shown);
            visit = GroupLayers(layers, c.group);
            levels.UnloadLevel();
            levels.Update(1.0f);
        }
        EXPECT_FALSE(visits[0].empty());
        EXPECT_EQ(visits[0], visits[1]);
    }
}

}  // namespace
