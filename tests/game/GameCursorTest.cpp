#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Application.h"
#include "game/Game.h"
#include "platform/UserFolders.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

namespace {

// The demo folder as the working directory, with a started game in it.
class GameCursorTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DemoFolder::Write(scratch_ / "game"));
        folder_ = std::make_unique<WorkingFolder>(scratch_ / "game", scratch_ / "user");
        ASSERT_TRUE(folder_->Entered());
        app_ = std::make_unique<Application>();
        ASSERT_TRUE(app_->CreateGameWindow(320, 240));
        game_ = Game::Instance();
    }
    void TearDown() override {
        if (game_) game_->Shutdown();
        Game::DeleteGame();
        app_.reset();
        folder_.reset();
    }

    Layer* FindLayer(const char* name) { return game_->GetLayerManager()->FindLayer("GAMEMAIN", name); }
    // Screen x of the first vertex of the layer's first quad.
    float FirstQuadX(const char* name) {
        Layer* layer = FindLayer(name);
        if (!layer || layer->GetSlotCount() == 0) return -99999.0f;
        const LayerVertex* v = layer->FindQuadVertices(layer->GetSlot(0).id);
        return v ? v[0].x : -99999.0f;
    }
    const LayerVertex* CursorVertices() {
        Layer* layer = FindLayer("CursorLayer");
        return layer->FindQuadVertices(layer->GetSlot(0).id);
    }

    ScratchFolder scratch_;
    std::unique_ptr<WorkingFolder> folder_;
    std::unique_ptr<Application> app_;
    Game* game_ = nullptr;
};

TEST_F(GameCursorTest, CreatesItsLayersAndHidesItselfForTheLogos) {
    EXPECT_STREQ(game_->GetCursor(), "HIDDEN");
    for (const char* name : {"CursorLayer", "ArrowLeftLayer", "ArrowForwardLayer", "InvestigateAnimLayer"}) {
        ASSERT_NE(FindLayer(name), nullptr) << name;
        EXPECT_EQ(FindLayer(name)->GetDepth(), 10000) << name;
    }
    EXPECT_EQ(FindLayer("PickAnimLayer")->GetDepth(), 9999);
    EXPECT_EQ(FindLayer("PickedAnimLayer")->GetSlotCount(), 0);
    EXPECT_EQ(FindLayer("CursorLayer")->GetSlotCount(), 1);
}

TEST_F(GameCursorTest, StatesPickTheirCellAndTheirAnimation) {
    game_->SetCursor("DISABLED");
    game_->UpdateCursor(1.0f);
    const LayerVertex* v = CursorVertices();
    EXPECT_FLOAT_EQ(v[0].u, 0.125f);
    EXPECT_FLOAT_EQ(v[4].u, 0.25f);
    EXPECT_FLOAT_EQ(v[4].v, 0.1667f);
    EXPECT_GT(v[0].x, -1.0f);  // the static cell follows the pointer

    game_->SetCursor("TRAVEL_EAST");
    game_->UpdateCursor(1.0f);
    EXPECT_GT(FirstQuadX("ArrowLeftLayer"), -500.0f);
    EXPECT_LT(CursorVertices()[0].x, -500.0f);  // parked while the animation shows

    // Switching hides the arrow in the same call; the pick shows on update.
    game_->SetCursor("PICK");
    EXPECT_LT(FirstQuadX("ArrowLeftLayer"), -500.0f);
    game_->UpdateCursor(1.0f);
    EXPECT_GT(FirstQuadX("PickAnimLayer"), -500.0f);

    // A name outside the table keeps the last cell and shows no animation.
    game_->SetCursor("NO_SUCH_STATE");
    EXPECT_STREQ(game_->GetCursor(), "NO_SUCH_STATE");
    EXPECT_LT(FirstQuadX("PickAnimLayer"), -500.0f);
    game_->UpdateCursor(1.0f);
    v = CursorVertices();
    EXPECT_FLOAT_EQ(v[0].u, 0.125f);
    EXPECT_FLOAT_EQ(v[0].v, 0.3334f);
    EXPECT_GT(v[0].x, -1.0f);
}

TEST_F(GameCursorTest, CursorOptionOffParksTheCellAndMovesNoAnimation) {
    game_->SetGameCursor(false);
    game_->SetCursor("INVESTIGATE");
    game_->UpdateCursor(1.0f);
    EXPECT_LT(CursorVertices()[0].x, -500.0f);
    EXPECT_LT(FirstQuadX("InvestigateAnimLayer"), -500.0f);
    // The state takes effect once the option is back on.
    game_->SetGameCursor(true);
    game_->UpdateCursor(1.0f);
    EXPECT_GT(FirstQuadX("InvestigateAnimLayer"), -500.0f);
}

}  // namespace
