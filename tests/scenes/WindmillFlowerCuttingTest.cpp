/*
 * Plays the flower cutting puzzle with clicks and counted updates, and checks the order of cuts,
 * the falls, the regrowing, the win and what stays behind after unloading. The flower regions and
 * their order are tested first, without a scene. The other tests run in a fixture around
 * PuzzleScene: Enter makes the puzzle, Cut clicks a point that belongs to one flower, Update moves
 * time on, and the getters of the bed show the result. Six cuts in the order of kOrder, each
 * followed by kFall updates, solve the bed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/InventoryHUD.h"
#include "scenes/puzzles/WindmillFlowerCutting.h"
#include "scenes/puzzles/WindmillFlowerTables.h"
#include "tests/support/PuzzleScene.h"
#include "tools/demodata/DemoDataWriter.h"

namespace {

using Tables = WindmillFlowerTables;

// Regions are strict and tested in flower order, so overlaps go to the
// lower-numbered flower.
TEST(WindmillFlowerRules, AStrokeCutsTheFirstFlowerWhoseRegionHoldsIt) {
    struct Case {
        float x, y;
        int flower;
    };
    // The pairs of neighbouring points pin the borders: x 170 misses and 171 hits flower 0, while
    // 829 hits and 830 misses flower 5, so a border itself lies outside its region.
    const Case cases[] = {
        {240, 430, 0},  // 0 and 1 overlap
        {170, 430, -1}, {171, 430, 0}, {299, 549, 0}, {300, 500, 1}, {236, 371, 1}, {369, 509, 1},
        {350, 300, 2},  {291, 281, 2}, {429, 419, 2}, {430, 300, -1}, {650, 300, 3}, {645, 375, 3},
        {645, 450, 4},  {705, 425, 4},  // 4 and 5 overlap
        {800, 530, 5},  {829, 549, 5}, {830, 500, -1}, {500, 500, -1}, {500, 700, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindmillFlowerCutting::FlowerAt(c.x, c.y), c.flower) << c.x << ", " << c.y;
    }
    // The right step of each flower: the order 5, 1, 3, 4, 0, 2.
    const int order[] = {5, 1, 3, 4, 0, 2};
    for (int step = 0; step < 6; ++step) {
        // The table holds the order the other way round, a step for each flower: flower 5 carries
        // step 0 and flower 2 carries step 5.
        EXPECT_EQ(Tables::Flowers()[static_cast<size_t>(order[step])].rightAtStep, step);
    }
}

// A point of each flower's region that no other region holds.
const std::array<std::array<int, 2>, 6> kOnly = {{{200, 500}, {300, 480}, {350, 300}, {650, 300}, {700, 480},
                                                  {800, 530}}};
const int kOrder[] = {5, 1, 3, 4, 0, 2};
constexpr int kFall = 31;  // updates of a fall at dt 1: 1 - 31 x 0.033 passes 0

// Holds the scene the tests share as a fixture; gtest builds a new one for each test, so no cut or
// layer count carries over through it. The constructor flag lets a derived fixture run without the
// videos.
class FlowerInGame : public ::testing::Test {
protected:
    explicit FlowerInGame(bool withVideos = true) : scene_(withVideos) {}

    // Gives null when the scene is not ready or when the level entered is not this puzzle, so a
    // test has to check the result before using it. The second name is the scene the player comes
    // from.
    WindmillFlowerCutting* Enter() {
        if (!scene_.Ready()) return nullptr;
        return dynamic_cast<WindmillFlowerCutting*>(scene_.Enter("WindmillFlowerCutting", "20_WindmillOutsideV2"));
    }
    // Goes through a real click, so the puzzle finds the flower from the point itself. The flower
    // must be 0 to 5, as it indexes kOnly unchecked.
    void Cut(int flower) { scene_.Click(kOnly[static_cast<size_t>(flower)][0], kOnly[static_cast<size_t>(flower)][1]); }
    static SoundManager* Sounds() { return Game::Instance()->GetSoundManager(); }

    PuzzleScene scene_;
};

TEST_F(FlowerInGame, RightCutsFallInTurnAndTheSixthFallSolvesIt) {
    WindmillFlowerCutting* bed = Enter();
    ASSERT_NE(bed, nullptr);
    // The entry is kept without the V2 of the name that Enter passed.
    EXPECT_EQ(bed->GetEntry(), "20_WindmillOutside");
    ASSERT_NE(bed->GetHeadVideo(), nullptr);
    EXPECT_TRUE(bed->GetHeadVideo()->HasFrame());
    EXPECT_TRUE(Sounds()->IsPlaying(bed->GetHeadSound()));
    EXPECT_TRUE(Sounds()->IsPlaying(bed->GetCalmSound()));
    EXPECT_EQ(Sounds()->GetVolume(bed->GetCalmSound()), 50);

    for (int step = 0; step < 6; ++step) {
        const int flower = kOrder[step];
        SCOPED_TRACE(flower);
        Cut(flower);
        // The step counts at the stroke, while the win waits for the end of the fall.
        EXPECT_EQ(bed->GetStep(), step + 1);
        EXPECT_EQ(bed->GetFallingFlower(), flower);
        EXPECT_FALSE(bed->IsRegrowing());
        ASSERT_NE(bed->GetCutAnimation(), nullptr);
        int x = 0, y = 0;
        bed->GetCutAnimation()->GetPosition(&x, &y);
        EXPECT_EQ(x, static_cast<int>(Tables::Flowers()[static_cast<size_t>(flower)].homeX));
        scene_.Update(10);
        bed->GetFlower(flower)->GetPosition(&x, &y);
        // Ten updates lower the flower by 50, which is 5 for each update at dt 1.
        EXPECT_EQ(y, static_cast<int>(Tables::Flowers()[static_cast<size_t>(flower)].homeY) + 50);
        // Together with the 10 updates above this makes 30, one short of the fall: 1 - 30 x 0.033
        // leaves 0.01, so the flower still falls and even the sixth cut has not solved the bed.
        scene_.Update(kFall - 11);
        EXPECT_EQ(bed->GetFallingFlower(), flower);
        EXPECT_FALSE(bed->IsSolved());
        scene_.Update();
        EXPECT_EQ(bed->GetFallingFlower(), -1);
        // The fall alpha is one value for whichever flower falls, so it is back at 1 for the next
        // cut while the flower itself keeps 0.
        EXPECT_EQ(bed->GetFallAlpha(), 1.0f);
        EXPECT_EQ(bed->GetFlower(flower)->GetAlpha(), 0.0f);  // cut flowers stay gone
    }
    EXPECT_TRUE(bed->IsSolved());
}

TEST_F(FlowerInGame, AWrongCutOrAMissUndoesTheRunAndEveryCutFlowerRegrows) {
    WindmillFlowerCutting* bed = Enter();
    ASSERT_NE(bed, nullptr);
    struct Case {
        const char* name;
        int x, y;
        int falls;  // the flower falling after the stroke
    };
    // A wrong flower starts to fall itself and takes the place of flower 1; a miss hits nothing,
    // so flower 1 goes on falling. No update has passed since the cut of flower 1, so both falls
    // still need all of kFall.
    const Case cases[] = {{"a wrong flower", kOnly[0][0], kOnly[0][1], 0}, {"a miss", 500, 200, 1}};
    // Both cases run on the same bed, so the first has to leave it as it was found: step 0, no
    // regrow and each flower at alpha 1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cut(5);
        scene_.Update(kFall);
        Cut(1);  // step 2, flower 1 falling
        EXPECT_EQ(bed->GetStep(), 2);
        scene_.Click(c.x, c.y);
        EXPECT_EQ(bed->GetStep(), 0);
        EXPECT_TRUE(bed->IsRegrowing());
        EXPECT_EQ(bed->GetFallingFlower(), c.falls);
        // The regrow waits for the fall; its first step comes in the update
        // that ends the fall, and it takes as long.
        scene_.Update(kFall - 1);
        EXPECT_EQ(bed->GetRegrowAlpha(), 0.0f);
        scene_.Update();
        EXPECT_GT(bed->GetRegrowAlpha(), 0.0f);
        // The regrowing flowers share one alpha, which flower 5 shows here.
        EXPECT_EQ(bed->GetFlower(5)->GetAlpha(), bed->GetRegrowAlpha());
        EXPECT_EQ(bed->GetFlower(2)->GetAlpha(), 1.0f);  // never cut
        // One step of the regrow is already done, so 29 more make 30, which leaves it at about
        // 0.99; the next update completes it and sets the shared alpha back to 0.
        scene_.Update(kFall - 2);
        EXPECT_TRUE(bed->IsRegrowing());
        scene_.Update();
        EXPECT_FALSE(bed->IsRegrowing());
        EXPECT_EQ(bed->GetRegrowAlpha(), 0.0f);
        for (int flower = 0; flower < 6; ++flower) EXPECT_EQ(bed->GetFlower(flower)->GetAlpha(), 1.0f) << flower;
    }
}

TEST_F(FlowerInGame, ACutDuringAFallTakesItOverAndTheEarlierFlowerStaysHalfFaded) {
    WindmillFlowerCutting* bed = Enter();
    ASSERT_NE(bed, nullptr);
    Cut(5);
    scene_.Update(10);
    // About 0.67 after ten updates, 1 - 10 x 0.033.
    const float alpha = bed->GetFallAlpha();
    EXPECT_LT(alpha, 1.0f);
    Cut(1);
    EXPECT_EQ(bed->GetFallingFlower(), 1);
    EXPECT_EQ(bed->GetFallAlpha(), alpha);
    // The new fall goes on from the alpha of the old one, so only the remaining 21 of the 31
    // updates are needed.
    scene_.Update(kFall - 10);
    EXPECT_EQ(bed->GetFallingFlower(), -1);
    EXPECT_EQ(bed->GetStep(), 2);
    EXPECT_EQ(bed->GetFlower(5)->GetAlpha(), alpha);  // only a regrow brings it back
    EXPECT_EQ(bed->GetFlower(1)->GetAlpha(), 0.0f);
    int x = 0, y = 0;
    bed->GetFlower(5)->GetPosition(&x, &y);
    EXPECT_EQ(y, 430);  // home again at the end of the fall

    // Left mid-stroke, with a flower falling and the rest regrowing: nothing
    // stays behind.
    scene_.Click(500, 200);
    // The miss has set the step back to 0, where flower 5 is the right one, so this is a wrong
    // cut: flower 0 falls while the regrow is still unfinished.
    Cut(0);
    scene_.Update(3);
    ASSERT_NE(bed->GetMachete(), nullptr);
    ASSERT_NE(bed->GetCutAnimation(), nullptr);
    ASSERT_TRUE(bed->IsRegrowing());
    ASSERT_EQ(bed->GetFallingFlower(), 0);
    scene_.Levels().UnloadLevel();
    scene_.Update();
    EXPECT_EQ(scene_.GroupLayers("WindmillFlowerCutting"), 0);
}

TEST_F(FlowerInGame, AMissInTheLastFallUndoesTheWin) {
    WindmillFlowerCutting* bed = Enter();
    ASSERT_NE(bed, nullptr);
    for (int step = 0; step < 6; ++step) {
        Cut(kOrder[step]);
        // The sixth fall is left running, because the win is only settled when it ends; until then
        // a miss can still take it back.
        if (step < 5) scene_.Update(kFall);
    }
    EXPECT_EQ(bed->GetStep(), 6);
    scene_.Update(5);
    scene_.Click(500, 200);
    // 93 updates leave room for the 26 that remain of the fall and the 31 of the regrow after it.
    scene_.Update(kFall * 3);
    EXPECT_FALSE(bed->IsSolved());
    EXPECT_EQ(bed->GetStep(), 0);
    for (int flower = 0; flower < 6; ++flower) EXPECT_EQ(bed->GetFlower(flower)->GetAlpha(), 1.0f) << flower;
}

TEST_F(FlowerInGame, EveryStrokeSwingsTheMacheteAlsoOverTheExitArea) {
    WindmillFlowerCutting* bed = Enter();
    ASSERT_NE(bed, nullptr);
    scene_.Click(500, 200);
    ASSERT_NE(bed->GetMachete(), nullptr);
    int x = 0, y = 0;
    bed->GetMachete()->GetPosition(&x, &y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 50);
    // A stroke that hits no flower swings the machete but shows no cut.
    EXPECT_EQ(bed->GetCutAnimation(), nullptr);
    // 12 cells of 5 frames: 60 updates of 0.2 in single precision fall
    // just short of 12, so it goes in the 61st.
    scene_.Update(60);
    EXPECT_NE(bed->GetMachete(), nullptr);
    scene_.Update();
    EXPECT_EQ(bed->GetMachete(), nullptr);
    // Under the pause menu strokes are refused.
    bed->ShowMenu();
    // The machete of the first stroke is gone by now, so a null here means that this stroke made
    // none.
    scene_.Click(500, 200);
    EXPECT_EQ(bed->GetMachete(), nullptr);
    Puzzle::OnResumeButton();
    // This point lies in the exit area: the click starts the way out and still counts as a stroke.
    scene_.Click(500, 700);
    EXPECT_TRUE(scene_.Levels().IsTransitionRunning());
    ASSERT_NE(bed->GetMachete(), nullptr);
    EXPECT_EQ(bed->GetStep(), 0);
}

TEST_F(FlowerInGame, CompletionMovesTheObjectivesOnAndGoesBackToTheWindmill) {
    WindmillFlowerCutting* bed = Enter();
    ASSERT_NE(bed, nullptr);
    InventoryHUD* bar = scene_.Levels().GetInventoryHUD();
    CaseFile* caseFile = scene_.Levels().GetCaseFile();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(caseFile, nullptr);
    // The old objective has to stand in both the bar and the case file first, or there would be
    // nothing for the completion to finish.
    bar->AddObjective("Go to windmill", "Find a way to enter the windmill", true);
    caseFile->AddTask("Go to windmill", "Find a way to enter the windmill", false);
    const int stage = scene_.Stage("20_WindmillOutside");
    bed->ShowHint();
    // Accepting the skip offer completes the puzzle without a single cut.
    Puzzle::OnSkipYesButton();
    scene_.Update(301);
    Level* next = scene_.Levels().GetCurrentLevel();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetName(), "20_WindmillOutside");
    EXPECT_EQ(next->GetEntry(), "20_WindmillOutside");
    EXPECT_EQ(scene_.Stage("20_WindmillOutside"), stage + 1);

    const std::string text = DemoDataWriter::ShownText("Break down the door of the windmill to enter");
    // The bar drops the finished objective, while the case file keeps it and marks it done.
    EXPECT_FALSE(bar->HasObjective("Go to windmill"));
    ASSERT_TRUE(bar->HasObjective("BreakDoor"));
    const Objective* line = bar->GetObjective(bar->GetObjectiveCount() - 1);
    EXPECT_EQ(line->text, text);
    EXPECT_TRUE(line->appearing);
    ASSERT_NE(caseFile->FindTask("Go to windmill"), nullptr);
    EXPECT_TRUE(caseFile->FindTask("Go to windmill")->done);
    ASSERT_NE(caseFile->FindTask("BreakDoor"), nullptr);
    EXPECT_EQ(caseFile->FindTask("BreakDoor")->text, text);
    EXPECT_FALSE(caseFile->FindTask("BreakDoor")->done);
    // The profile keeps both.
    const Profile* ann = Game::Instance()->GetProfileManager()->GetCurrentProfile();
    ASSERT_NE(ann, nullptr);
    // Both start as false, so a record that is absent from the profile fails the test just as a
    // wrong one does.
    bool done = false, added = false;
    for (const ObjectiveRecord& record : ann->GetObjectives()) {
        if (record.key == "Go to windmill") done = record.done;
        if (record.key == "BreakDoor") added = record.text == text && !record.done;
    }
    EXPECT_TRUE(done);
    EXPECT_TRUE(added);
}

// A refused head layer is asked for again at every update; the puzzle never
// takes a layer it did not make.
TEST_F(FlowerInGame, ARefusedHeadLayerIsAskedForAgainUntilItIsMade) {
    ASSERT_TRUE(scene_.Ready());
    LayerManager* layers = Game::Instance()->GetLayerManager();
    // The name taken by a layer of another kind.
    ASSERT_EQ(layers->AddImageLayer("WindmillFlowerCutting", "HeadVideo",
                                    "./data/gfx/puzzles/WindmillFlowerCutting/WindmillFlowerCutting_Foreground.png"),
              0);
    WindmillFlowerCutting* bed = Enter();
    ASSERT_NE(bed, nullptr);
    // Three updates ask three times in vain. The head's sound stays silent as long as its layer is
    // not made.
    scene_.Update(3);
    EXPECT_EQ(bed->GetHeadVideo(), nullptr);
    EXPECT_FALSE(Sounds()->IsPlaying(bed->GetHeadSound()));
    // This frees the name, and the single update after it is enough for the puzzle to make its own
    // layer and start the sound.
    ASSERT_EQ(layers->RemoveLayer("WindmillFlowerCutting", "HeadVideo"), 1);
    scene_.Update();
    ASSERT_NE(bed->GetHeadVideo(), nullptr);
    EXPECT_TRUE(Sounds()->IsPlaying(bed->GetHeadSound()));
    EXPECT_EQ(layers->FindLayer("WindmillFlowerCutting", "HeadVideo"), bed->GetHeadVideo());
    scene_.Levels().UnloadLevel();
    scene_.Update();
    EXPECT_EQ(scene_.GroupLayers("WindmillFlowerCutting"), 0);
}

// Each picture missing in turn: without the flowers a stroke only swings the
// machete and the skip offer is the way out; with any other missing the bed
// is still cut in order. Nothing is left behind.
TEST_F(FlowerInGame, EachPictureMissingInTurn) {
    ASSERT_TRUE(scene_.Ready());
    LayerManager* layers = Game::Instance()->GetLayerManager();
    // Each round has to come back to this count after its unload, so layers left by one missing
    // picture cannot hide in the next round.
    const int before = layers->GetLayerCount();
    for (size_t index = 0; index < Tables::kLayerCount; ++index) {
        const std::string image = Tables::Layers()[index].image;
        SCOPED_TRACE(image);
        // Cuts the leading "./" so that the rest can be joined to the folder of the scene.
        const std::string path = scene_.Folder() / image.substr(2);
        const std::string kept = path + ".kept";
        // Renamed instead of deleted, so that the end of the round can put the picture back and
        // only one is missing at a time.
        ASSERT_EQ(std::rename(path.c_str(), kept.c_str()), 0);
        WindmillFlowerCutting* bed = Enter();
        ASSERT_NE(bed, nullptr);
        const bool flowers = index != Tables::kFlower;
        EXPECT_EQ(bed->GetFlower(0) != nullptr, flowers);
        for (int flower : kOrder) {
            Cut(flower);
            EXPECT_EQ(bed->GetMachete() != nullptr, index != Tables::kMachete);
            // The cut needs its own picture and a flower to be hit, so it is absent in the rounds
            // without either.
            EXPECT_EQ(bed->GetCutAnimation() != nullptr, flowers && index != Tables::kCut);
            scene_.Update(kFall);
        }
        EXPECT_EQ(bed->IsSolved(), flowers);
        // Without flowers no stroke finds a target, so each one counts as a miss and the step
        // stays at 0.
        EXPECT_EQ(bed->GetStep(), flowers ? 6 : 0);
        scene_.Levels().UnloadLevel();
        scene_.Update();
        EXPECT_EQ(layers->GetLayerCount(), before);
        ASSERT_EQ(std::rename(kept.c_str(), path.c_str()), 0);
    }
}

class FlowerWithoutVideo : public FlowerInGame {
protected:
    FlowerWithoutVideo() : FlowerInGame(false) {}
};

// No "Head.AVI": the wait ends at once, the head's sound stays silent and the
// bed is cut as ever.
TEST_F(FlowerWithoutVideo, TheBedPlaysOnWithoutTheHead) {
    WindmillFlowerCutting* bed = Enter();
    ASSERT_NE(bed, nullptr);
    // The layer is made even without a video file and merely has no frame, unlike a refused layer,
    // for which the getter gives null.
    ASSERT_NE(bed->GetHeadVideo(), nullptr);
    EXPECT_FALSE(bed->GetHeadVideo()->HasFrame());
    EXPECT_FALSE(Sounds()->IsPlaying(bed->GetHeadSound()));
    EXPECT_TRUE(Sounds()->IsPlaying(bed->GetCalmSound()));
    for (int flower : kOrder) {
        Cut(flower);
        scene_.Update(kFall);
    }
    EXPECT_TRUE(bed->IsSolved());
    EXPECT_FALSE(Sounds()->IsPlaying(bed->GetHeadSound()));
}

}  // namespace
