#include <gtest/gtest.h>

#include <string>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "scenes/LevelAdventure.h"
#include "tests/support/AdventureScene.h"

namespace {

// A scene version with a background and, when named, an initial movie.
LevelFile Scene(const std::string& movie = "") {
    LevelFile file;
    file.backgroundImage = "Background.png";
    file.initialMovie = movie;
    return file;
}

std::string Folder(const std::string& base, int stage) {
    const std::string v = base + "V" + std::to_string(stage);
    return "./data/levels/" + base + "/" + v + "/";
}

// A profile's text with one item record in place of the template's none.
std::string WithItemRecord(std::string text, const std::string& key, int state) {
    // The name, the options, the counters and the saved scene come first, one
    // a line; the 13th line is the item count.
    size_t at = 0;
    for (int line = 0; line < 12 && at != std::string::npos; ++line) {
        at = text.find("\r\n", at);
        if (at != std::string::npos) at += 2;
    }
    const size_t end = at == std::string::npos ? at : text.find("\r\n", at);
    if (end == std::string::npos || text.compare(at, end - at, "0") != 0) return "";
    text.replace(at, end - at, "1\r\n" + key + "\r\n" + std::to_string(state));
    return text;
}

class AdventureScriptsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(game_.Ready()); }

    void Write(const std::string& base, int stage, const std::string& movie = "", const std::string& item = "") {
        game_.WritePicture(Folder(base, stage) + "Background.png");
        if (!movie.empty()) {
            game_.WriteVideo(Folder(base, stage) + movie, 3);
            game_.WriteSound(Folder(base, stage) + movie + ".ogg", 0.2);
        }
        LevelFile file = Scene(movie);
        if (!item.empty()) file.itemPlacements.push_back({item, 100, 100, 512, 384});
        game_.WriteLevel(base, stage, file);
    }

    AdventureScene game_;
};

// The house's rows at construction: its fireplace video and its pendulum,
// each on a layer of the scene's own group; without their files, neither.
TEST_F(AdventureScriptsTest, TheHouseMakesItsFireplaceAndPendulum) {
    Write("01_House", 1);
    {
        LevelAdventure* bare = game_.Enter("01_House");
        ASSERT_NE(bare, nullptr);
        EXPECT_EQ(bare->GetVideoCount(), 0);
        EXPECT_EQ(bare->GetSpriteCount(), 0);
    }
    game_.WriteVideo("./data/levels/01_House/Animations/Fire.AVI", 30);
    game_.WritePicture("./data/levels/01_House/Animations/Pendulum.png");
    LevelAdventure* scene = game_.Enter("01_House", "03_MayorLounge");
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetVideoCount(), 1);
    LayerManager* layers = Game::Instance()->GetLayerManager();
    EXPECT_NE(layers->FindLayer(scene->GetLayerGroup(), "Fireplace"), nullptr);
    EXPECT_EQ(layers->FindLayer(scene->GetLayerGroup(), "Fireplace")->GetDepth(), 1800);
    ASSERT_NE(layers->FindLayer(scene->GetLayerGroup(), "LevelAnimation1"), nullptr);
    EXPECT_EQ(layers->FindLayer(scene->GetLayerGroup(), "LevelAnimation1")->GetDepth(), 1000);
    EXPECT_EQ(scene->GetSpriteCount(), 1);
}

// Entering "01_HouseV1" in the tutorial shows popup 1 once.
TEST_F(AdventureScriptsTest, TheTutorialsFirstPopupShowsOnEnteringTheHouse) {
    Write("01_House", 1);
    LevelManager& levels = game_.Levels();
    levels.SetTutorialMode(true);
    ASSERT_EQ(levels.GetTutorialStep(1), 0);
    ASSERT_NE(game_.Enter("01_House"), nullptr);
    EXPECT_EQ(levels.GetTutorialStep(1), 1);
    // Not again once shown.
    levels.SetTutorialStep(1, 2);
    ASSERT_NE(game_.Enter("01_House", "03_MayorLounge"), nullptr);
    EXPECT_EQ(levels.GetTutorialStep(1), 2);
}

// "02_StreetV3" hands the wool over once its movie has gone; a scene without
// such a row leaves the item where it lies.
TEST_F(AdventureScriptsTest, TheStreetsMovieEndsByHandingTheWoolOver) {
    InventoryItem* wool = game_.AddItem("Wool2");
    ASSERT_NE(wool, nullptr);
    game_.Player().SetLevelStage("02_Street", 3);
    ASSERT_EQ(game_.Player().GetLevelStage("02_Street"), 3);
    game_.Player().SetLevelFlags("02_Street", "1111111111011111111111111111111");
    // The wool lies in the street.
    Write("02_Street", 3, "Intro.avi", "Wool2");
    LevelAdventure* scene = game_.Enter("02_Street", "01_House");
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->IsMovieRunning());
    EXPECT_EQ(wool->state, 2);
    for (int i = 0; i < 400 && scene->GetMovieLayer(); ++i) game_.Update();
    ASSERT_EQ(scene->GetMovieLayer(), nullptr);
    EXPECT_EQ(wool->state, 3);
    EXPECT_TRUE(wool->flyToDisplayPoint);
    EXPECT_FLOAT_EQ(wool->left, 256.0f);
}

// The owl's popup hands the feather over once its movie has gone and raises
// the bridge. The hand-over takes the feather only while it lies in a scene:
// one already picked, in the bar or used stays as it is, unmarked, silent.
TEST_F(AdventureScriptsTest, AnAfterMovieHandOverTakesTheItemOnlyWhileItLiesInAScene) {
    struct Case {
        int state;
        bool handedOver;
    };
    const Case cases[] = {{2, true}, {0, false}, {1, false}, {3, false}, {4, false}, {6, false}};
    InventoryItem* feather = game_.AddItem("OwlFeather");
    ASSERT_NE(feather, nullptr);
    const std::string start = game_.Player().Format();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // The profile's record mirrors the item's state; only the placement
        // of the scene's file puts a defined feather into the scene (state 2).
        ASSERT_TRUE(game_.Player().Parse(WithItemRecord(start, "OwlFeather", c.state)));
        Write("13_Bridge_OwlPopup", 1, "Intro.avi", c.state == 2 ? "OwlFeather" : "");
        feather->SetState(1);
        if (c.state == 0) feather->state = 0;  // the key kept, so that the row still finds it
        if (c.state == 3) feather->SetState(2);
        if (c.state > 2) feather->SetState(c.state);
        feather->flyToDisplayPoint = false;
        const int bridge = game_.Player().GetLevelStage("13_Bridge");
        LevelAdventure* scene = game_.Enter("13_Bridge_OwlPopup", "13_Bridge");
        ASSERT_NE(scene, nullptr);
        ASSERT_TRUE(scene->IsMovieRunning());
        ASSERT_EQ(feather->state, c.state);
        game_.Sounds().events.clear();
        for (int i = 0; i < 400 && scene->GetMovieLayer(); ++i) game_.Update();
        ASSERT_EQ(scene->GetMovieLayer(), nullptr);

        EXPECT_EQ(game_.Player().GetLevelStage("13_Bridge"), bridge + 1);
        EXPECT_EQ(game_.Player().GetItems().at(0).state, c.handedOver ? 4 : c.state);
        EXPECT_EQ(feather->flyToDisplayPoint, c.handedOver);
        EXPECT_EQ(feather->GetEmitterId() != -1, c.handedOver);
        EXPECT_EQ(game_.Sounds().Count("play ./data/sfx/Common/ItemCollect.ogg 3"), c.handedOver ? 1 : 0);
        if (c.handedOver) {
            EXPECT_EQ(feather->state, 3);
            EXPECT_FLOAT_EQ(feather->left, 256.0f);
        } else if (c.state != 3) {
            EXPECT_EQ(feather->state, c.state);  // a picked one flies on to the bar by itself
        }
        feather->StopParticles();
    }
}

// The owl's popup raises the bridge's stage as read from the profile: at the
// largest value it stays there.
TEST_F(AdventureScriptsTest, TheOwlsPopupLeavesABridgeAtTheLargestStageThere) {
    game_.Player().SetLevelStage("13_Bridge", 2147483647);
    ASSERT_EQ(game_.Player().GetLevelStage("13_Bridge"), 2147483647);
    Write("13_Bridge_OwlPopup", 1, "Intro.avi");
    LevelAdventure* scene = game_.Enter("13_Bridge_OwlPopup", "13_Bridge");
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(scene->IsMovieRunning());
    for (int i = 0; i < 400 && scene->GetMovieLayer(); ++i) game_.Update();
    ASSERT_EQ(scene->GetMovieLayer(), nullptr);
    EXPECT_EQ(game_.Player().GetLevelStage("13_Bridge"), 2147483647);
}

}  // namespace
