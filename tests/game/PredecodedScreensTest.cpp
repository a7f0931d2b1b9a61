#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/LayerManager.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/GameHUD.h"
#include "game/ui/MainMenu.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/GameDriver.h"
#include "tests/support/LayerManagerProbe.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"

namespace {

// The screens made from the demo folder: the case file, the map and the
// inventory bar at the start, the game HUD at the level manager's first
// update, and the main menu each take every picture of their layers from a
// batch decoded side by side.
TEST(PredecodedScreens, EachScreenTakesItsPicturesFromItsBatch) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    ProbeLevel::Log log;
    GameDriver game;
    ASSERT_TRUE(game.Start(scratch / "game", scratch / "user", &log, false));
    LayerManager& layers = *Game::Instance()->GetLayerManager();
    // The transition, the cursor set, the level manager's shared layers and
    // its screens: every picture the start makes a layer of.
    const long started = GameDriver::GroupPictures("GAMEMAIN") + GameDriver::GroupPictures("LEVELMANAGER") +
                         GameDriver::GroupPictures("CASEFILE") + GameDriver::GroupPictures("MAP") +
                         GameDriver::GroupPictures("INVENTORY");
    EXPECT_GE(started, 40);
    EXPECT_EQ(LayerManagerProbe::Pictures(layers).fromBatch, started);
    EXPECT_EQ(LayerManagerProbe::Pictures(layers).decodedHere, 0);

    LayerManagerProbe::PictureCounts before = LayerManagerProbe::Pictures(layers);
    GameDriver::Levels().Update(0.0f);
    const GameHUD* hud = GameDriver::Levels().GetGameHUD();
    ASSERT_NE(hud, nullptr);
    const long hudPictures =
        GameDriver::GroupPictures("GAMEHUD") + GameDriver::GroupPictures("Emitter_" + std::to_string(hud->GetRain()));
    EXPECT_GE(hudPictures, 9);
    EXPECT_EQ(LayerManagerProbe::Pictures(layers).fromBatch - before.fromBatch, hudPictures);
    EXPECT_EQ(LayerManagerProbe::Pictures(layers).decodedHere, before.decodedHere);

    before = LayerManagerProbe::Pictures(layers);
    auto menu = std::make_unique<MainMenu>(true);
    EXPECT_GE(GameDriver::GroupPictures("MAINMENU"), 6);
    EXPECT_EQ(LayerManagerProbe::Pictures(layers).fromBatch - before.fromBatch, GameDriver::GroupPictures("MAINMENU"));
    EXPECT_EQ(LayerManagerProbe::Pictures(layers).decodedHere, before.decodedHere);
}

}  // namespace
