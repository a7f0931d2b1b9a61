#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "tests/support/InventoryScene.h"
#include "tools/demodata/VideoWriter.h"

namespace {

class Objectives : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(scene_.Ready());
        // The scenes the story rules change, beside the bar's own folder.
        const char* flags = "0000000000000000000000000000000";
        std::string text;
        for (const std::string line :
             {"Blank", "60", "70", "80", "1", "1", "1", "0", "0", "0", "(null)", "(null)", "0", "4"}) {
            text += line + "\r\n";
        }
        for (const char* name : {"06_LivingGround", "09_Drawing", "13_Bridge", "27_QuartersEntrance"}) {
            text += std::string(name) + "\r\n-1\r\n" + (name[0] == '2' ? "0" : "1") + "\r\n" + flags + "\r\n";
        }
        text += "0\r\n0\r\n0\r\n";
        ASSERT_TRUE(scene_.Folder().Write("data/Blank.upf", text));
        ASSERT_TRUE(Game::Instance()->GetProfileManager()->SelectOrCreate("Ann"));
        Bar().SetVisible(true);
        scene_.PointerAt(500, 300);  // away from every zone
    }
    InventoryHUD& Bar() { return scene_.Bar(); }
    Profile& Player() { return *Game::Instance()->GetProfileManager()->GetCurrentProfile(); }
    void WriteVideo() {
        VideoWriter::Options options;
        options.frames = 3;
        ASSERT_TRUE(scene_.Folder().Write("data/gfx/Videos/ObjectiveAdding.ogg", ""));
        ASSERT_TRUE(VideoWriter::WriteAvi((scene_.Folder() / "data/gfx/Videos/ObjectiveAdding.avi"), options,
                                          [](int, Image&) {}));
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) scene_.Update(1.0f);
    }

    InventoryScene scene_;
};

TEST_F(Objectives, AddingSilentlyOrNotAndTheRecord) {
    const FontLayer* font = Bar().GetObjectivesFont();
    ASSERT_NE(font, nullptr);
    ASSERT_TRUE(Bar().AddObjective("Open gate", "Use the key", false));
    ASSERT_TRUE(Bar().AddObjective("Find key", "Look under the mat", true));
    struct Row {
        const char* key;
        bool appearing;
        float y, alpha;
    };
    const Row rows[] = {{"Open gate", true, 400, 0}, {"Find key", false, 900, 1}};
    ASSERT_EQ(Bar().GetObjectiveCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const Objective& line = *Bar().GetObjective(i);
        SCOPED_TRACE(rows[i].key);
        EXPECT_EQ(line.key, rows[i].key);
        EXPECT_EQ(line.appearing, rows[i].appearing);
        EXPECT_FALSE(line.completed);
        EXPECT_FLOAT_EQ(line.y, rows[i].y);
        EXPECT_FLOAT_EQ(line.alpha, rows[i].alpha);
        // Centred on the width of the key the line was given.
        EXPECT_FLOAT_EQ(line.x, 512.0f - static_cast<float>(font->MeasureText(line.text)) * 0.5f);
        EXPECT_NE(line.textId, -1);
    }
    // Both are recorded in the order added; a restore records nothing.
    ASSERT_EQ(Player().GetObjectives().size(), 2u);
    EXPECT_EQ(Player().GetObjectives()[1].key, "Find key");
    EXPECT_TRUE(Bar().HasObjective("Open gate"));
    EXPECT_FALSE(Bar().HasObjective("open gate"));
    EXPECT_FALSE(Bar().IsObjectiveCompleted("Nothing"));
}

TEST_F(Objectives, TheThousandAndFirstIsRefusedAndNotRecorded) {
    for (int i = 0; i < InventoryHUD::kObjectiveCapacity; ++i) {
        ASSERT_TRUE(Bar().AddObjective(("Key" + std::to_string(i)).c_str(), "T", true)) << i;
    }
    EXPECT_FALSE(Bar().AddObjective("One too many", "T", false));
    EXPECT_EQ(Bar().GetObjectiveCount(), 1000);
    EXPECT_EQ(Player().GetObjectives().size(), 1000u);
    EXPECT_FALSE(Bar().HasObjective("One too many"));
    EXPECT_FALSE(Bar().AddObjective(nullptr, "T", true));
}

TEST_F(Objectives, CompletingNowOrByFadeOut) {
    Bar().AddObjective("A", "Text A", true);
    Bar().AddObjective("B", "Text B", true);
    Bar().AddObjective("A", "Text A again", true);
    Bar().CompleteObjective("Unknown", true);
    Bar().CompleteObjective("Unknown", false);
    EXPECT_EQ(Bar().GetObjectiveCount(), 3);

    // Now: the first line with the key goes the same call and is recorded done.
    Bar().CompleteObjective("A", true);
    ASSERT_EQ(Bar().GetObjectiveCount(), 2);
    EXPECT_EQ(Bar().GetObjective(0)->key, "B");
    EXPECT_EQ(Bar().GetObjective(1)->text, "Text A again");
    EXPECT_TRUE(Player().GetObjectives()[0].done);

    // By fade-out: every line with the key; the record waits for the fade's end.
    Bar().CompleteObjective("B", false);
    EXPECT_TRUE(Bar().IsObjectiveCompleted("B"));
    EXPECT_FALSE(Player().GetObjectives()[1].done);
    Run(200);  // 1 - 200 * 0.005 is not yet below 0 in single precision
    const bool gone = !Bar().HasObjective("B");
    if (!gone) Run(1);
    EXPECT_FALSE(Bar().HasObjective("B"));
    EXPECT_TRUE(Player().GetObjectives()[1].done);
    ASSERT_EQ(Bar().GetObjectiveCount(), 1);
    EXPECT_EQ(Bar().GetObjective(0)->key, "A");
}

TEST_F(Objectives, FadeInAndGlidePerUpdateAtDtOne) {
    Bar().SetBarEnabled(false);  // no peek: the bar stays at rest, c = 35
    ASSERT_TRUE(Bar().AddObjective("Glide", "Glide", false));
    const Objective& line = *Bar().GetObjective(0);
    // A model of the line in the same single-precision steps.
    float alpha = 0, x = line.x, y = 400;
    const float target = 838.0f - 35.0f;
    int frame = 0;
    bool settled = false;
    while (!settled && frame < 2000) {
        ++frame;
        alpha += 0.005f;
        if (alpha > 1.0f) {
            alpha = 1.0f;
            x += (200.0f - x) * 1.0f * 0.04f;
            y += (target - y) * 1.0f * 0.08f;
            settled = std::fabs(target - y) + std::fabs(200.0f - x) < 2.0f;
        }
        scene_.Update(1.0f);
        ASSERT_FLOAT_EQ(line.alpha, alpha) << frame;
        ASSERT_FLOAT_EQ(line.x, x) << frame;
        ASSERT_FLOAT_EQ(line.y, y) << frame;
        ASSERT_EQ(line.appearing, !settled) << frame;
        if (frame == 100) {
            EXPECT_FLOAT_EQ(line.y, 400.0f);  // no glide while fading in
        }
    }
    EXPECT_TRUE(settled);
    EXPECT_GT(frame, 200);
    const FontLayer* font = Bar().GetObjectivesFont();
    EXPECT_FLOAT_EQ(font->GetTextX(line.textId), x);
}

TEST_F(Objectives, CompletingALineStillAppearingEndsItsAppearing) {
    Bar().SetBarEnabled(false);
    Bar().AddObjective("Quick", "Quick", false);
    Run(50);
    Bar().CompleteObjective("Quick", false);
    const Objective& line = *Bar().GetObjective(0);
    EXPECT_FALSE(line.appearing);
    const float before = line.alpha;
    Run(1);
    EXPECT_LT(Bar().GetObjective(0)->alpha, before);  // it fades, not held
    Run(60);
    EXPECT_EQ(Bar().GetObjectiveCount(), 0);
    EXPECT_TRUE(Player().GetObjectives()[0].done);
}

TEST_F(Objectives, TheForcedPeekCollapsesTheItemBarAndClosesByItself) {
    scene_.AddBarItems(2);
    scene_.PointerAt(300, 740);
    for (int i = 0; i < 40 && Bar().GetBarState() != InventoryHUD::kOpen; ++i) scene_.Update();
    ASSERT_EQ(Bar().GetBarState(), InventoryHUD::kOpen);
    scene_.PointerAt(500, 300);
    ASSERT_EQ(Bar().GetBarState(), InventoryHUD::kOpen);

    // Without its video file the line still animates, and the bar is not held.
    Bar().AddObjective("Peek", "Peek", false);
    EXPECT_FALSE(Bar().IsObjectiveVideoShowing());
    scene_.Update();
    EXPECT_EQ(Bar().GetMode(), InventoryHUD::kObjectivesMode);
    EXPECT_EQ(Bar().GetBarState(), InventoryHUD::kOpening);
    EXPECT_FALSE(Bar().IsOpenedByHover());
    EXPECT_FLOAT_EQ(Bar().GetBarOffset(), 35.0f);  // collapsed at once; the bar rises from the next update
    scene_.Update();
    EXPECT_FLOAT_EQ(Bar().GetBarOffset(), 35.0f + 4.5f);
    // While the line appears the peek is forced again every time it closes.
    Run(400);
    EXPECT_FALSE(Bar().GetObjective(0)->appearing);
    Run(60);
    EXPECT_EQ(Bar().GetBarState(), InventoryHUD::kCollapsed);
    // Collapsed in objectives mode the listed line waits off screen.
    EXPECT_FLOAT_EQ(Bar().GetObjective(0)->y, 2000.0f);

    // A disabled bar is not forced open.
    Bar().SetBarEnabled(false);
    Bar().AddObjective("Hidden", "Hidden", false);
    Run(1);
    EXPECT_EQ(Bar().GetBarState(), InventoryHUD::kCollapsed);
}

TEST_F(Objectives, ListedLinesArePlacedWhileTheBarSlides) {
    Bar().AddObjective("First", "First", true);
    Bar().AddObjective("Second", "Second", true);
    scene_.PointerAt(700, 720);  // the objectives tab
    scene_.Update();
    ASSERT_EQ(Bar().GetBarState(), InventoryHUD::kOpening);
    // Collapsed in objectives mode they waited off screen.
    EXPECT_FLOAT_EQ(Bar().GetObjective(0)->y, 900.0f);
    scene_.Update();
    EXPECT_FLOAT_EQ(Bar().GetObjective(0)->x, 200.0f);
    EXPECT_FLOAT_EQ(Bar().GetObjective(1)->y, 838.0f + 21.0f - 39.5f);
    scene_.PointerAt(700, 650);
    Run(60);
    ASSERT_EQ(Bar().GetBarState(), InventoryHUD::kOpen);
    // The last placing was on the last opening frame, half a pixel short of 148.
    EXPECT_FLOAT_EQ(Bar().GetObjective(0)->y, 838.0f - 147.5f);
    EXPECT_FLOAT_EQ(Bar().GetObjective(1)->y, 838.0f + 21.0f - 147.5f);
    // A line deleted while open leaves the others where they are until the bar moves.
    Bar().CompleteObjective("First", true);
    Run(1);
    EXPECT_FLOAT_EQ(Bar().GetObjective(0)->y, 838.0f + 21.0f - 147.5f);
    scene_.PointerAt(700, 300);
    Run(1);
    EXPECT_EQ(Bar().GetBarState(), InventoryHUD::kClosing);
    Run(1);
    EXPECT_FLOAT_EQ(Bar().GetObjective(0)->y, 838.0f - (148.0f - 4.0f));
}

TEST_F(Objectives, AVideoThatCannotBeMadeAddsNoCover) {
    Bar().AddObjective("No video", "No video", false);
    EXPECT_EQ(Bar().GetObjectiveVideo(), nullptr);
    EXPECT_FALSE(Bar().IsObjectiveVideoShowing());
    EXPECT_FALSE(Bar().IsObjectiveVideoPlaying());
    EXPECT_EQ(Game::Instance()->GetLayerManager()->FindLayer("INVENTORY", "ObjectiveAddingVideo"), nullptr);
    EXPECT_EQ(Bar().GetVideoBackgroundLayer()->GetDepth(), 1800);
}

TEST_F(Objectives, TheVideoCoverAndSoundComeAndGoWithTheList) {
    WriteVideo();
    Bar().AddObjective("With video", "With video", false);
    VideoLayer* video = Bar().GetObjectiveVideo();
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(Bar().IsObjectiveVideoShowing());
    EXPECT_TRUE(Bar().IsObjectiveVideoPlaying());
    EXPECT_EQ(video->GetDepth(), 3000);
    EXPECT_EQ(Bar().GetVideoBackgroundLayer()->GetDepth(), 2000);
    EXPECT_NE(Bar().objectiveSoundId, -1);
    // A second request while it shows is ignored.
    Bar().AddObjective("Second", "Second", false);
    EXPECT_EQ(Bar().GetObjectiveVideo(), video);
    Run(1);
    EXPECT_FLOAT_EQ(Bar().objectiveVideoAlpha, 0.01f);

    Bar().ClearObjectives();
    EXPECT_EQ(Bar().GetObjectiveCount(), 0);
    EXPECT_EQ(Bar().GetObjectiveVideo(), nullptr);
    EXPECT_FALSE(Bar().IsObjectiveVideoShowing());
    EXPECT_EQ(Bar().objectiveSoundId, -1);
    EXPECT_EQ(Game::Instance()->GetLayerManager()->FindLayer("INVENTORY", "ObjectiveAddingVideo"), nullptr);
    // Nothing is written for lines that were simply listed.
    EXPECT_FALSE(Player().GetObjectives()[0].done);
}

TEST_F(Objectives, AFadingLineIsRecordedDoneWhenClearedOrAtShutdown) {
    Bar().AddObjective("Fading", "Fading", true);
    Bar().AddObjective("Listed", "Listed", true);
    Bar().CompleteObjective("Fading", false);
    Run(10);
    Bar().ClearObjectives();
    EXPECT_TRUE(Player().GetObjectives()[0].done);
    EXPECT_FALSE(Player().GetObjectives()[1].done);

    Bar().AddObjective("Quit", "Quit", true);
    Bar().CompleteObjective("Quit", false);
    Run(10);
    Bar().RecordFadingObjectives();  // what the shutdown calls before it saves
    EXPECT_TRUE(Player().GetObjectives()[2].done);
}

TEST_F(Objectives, RestoredSilentlyFromTheProfile) {
    Bar().AddObjective("Stale", "Stale", true);
    Profile& p = Player();
    p.AddObjective("Done one", "Done");
    p.AddObjective("Open one", "Open");
    p.SetObjectiveDone("Done one");
    const size_t records = p.GetObjectives().size();
    p.ApplyToGame();
    // Only the stored open ones, silent, without a video; nothing recorded twice.
    ASSERT_EQ(Bar().GetObjectiveCount(), 2);
    EXPECT_EQ(Bar().GetObjective(0)->key, "Stale");
    EXPECT_EQ(Bar().GetObjective(1)->key, "Open one");
    EXPECT_FALSE(Bar().GetObjective(1)->appearing);
    EXPECT_FLOAT_EQ(Bar().GetObjective(1)->alpha, 1.0f);
    EXPECT_FLOAT_EQ(Bar().GetObjective(1)->y, 900.0f);
    EXPECT_FALSE(Bar().IsObjectiveVideoShowing());
    EXPECT_EQ(p.GetObjectives().size(), records);
}

TEST_F(Objectives, StoryRulesOnSettleAndFadeOut) {
    Bar().SetBarEnabled(false);
    Profile& p = Player();
    struct Row {
        const char* key;
        bool complete;
        bool bucketUsed;
        int quarters;
        const char* scene;
        int stage;
    };
    // Stages start at the template's; the rule steps or sets them.
    const int living = p.GetLevelStage("06_LivingGround");
    const int drawing = p.GetLevelStage("09_Drawing");
    const Row rows[] = {
        {"Find Lawyer's documents", false, false, 0, "06_LivingGround", living + 1},
        {"Find Lawyer's documents", false, false, 1, "06_LivingGround", living + 1},  // not again
        {"Talk to Mrs. Edward 2", true, true, 0, "09_Drawing", drawing},  // the settle rule's key
        {"Talk to Mrs Edward 2", true, false, 0, "09_Drawing", drawing},  // the bucket is not used
        {"Talk to Mrs Edward 2", true, true, 0, "09_Drawing", 3},
    };
    InventoryItem* bucket = scene_.AddItem("BucketFilled");
    ASSERT_NE(bucket, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        bucket->SetState(1);
        p.SetLevelStage("27_QuartersEntrance", row.quarters);
        if (row.bucketUsed) {
            bucket->SetState(2);
            bucket->SetState(3);
            bucket->SetState(6);
        }
        // No current scene: the rules pass no entry.
        Bar().AddObjective(row.key, row.key, !row.complete ? false : true);
        if (row.complete) Bar().CompleteObjective(row.key, false);
        Run(600);
        EXPECT_EQ(p.GetLevelStage(row.scene), row.stage);
        Bar().ClearObjectives();
    }
}

// The physician's rule raises a stage read from the profile: at the largest
// value it stays there.
TEST_F(Objectives, ThePhysicianRuleStopsTheStageAtTheLargestValue) {
    Bar().SetBarEnabled(false);
    Profile& p = Player();
    p.SetLevelStage("06_LivingGround", 2147483647);
    Bar().AddObjective("Find Lawyer's documents", "Find Lawyer's documents", false);
    Run(600);
    EXPECT_EQ(p.GetLevelStage("06_LivingGround"), 2147483647);
}

TEST_F(Objectives, TheWheelArrivingSwapsTheObjectives) {
    Bar().AddObjective("Fix Wheel", "Fix Wheel", true);
    CaseFile* caseFile = scene_.Levels().GetCaseFile();
    ASSERT_NE(caseFile, nullptr);
    caseFile->AddTask("Fix Wheel", "Fix Wheel", false);
    InventoryItem* wheel = scene_.AddItem("Wheel");
    ASSERT_NE(wheel, nullptr);
    Bar().OnItemArrived(wheel);
    EXPECT_FALSE(Bar().HasObjective("Fix Wheel"));
    ASSERT_EQ(Bar().GetObjectiveCount(), 1);
    EXPECT_EQ(Bar().GetObjective(0)->key, "Find Miller's wife");
    EXPECT_TRUE(Bar().GetObjective(0)->appearing);
    EXPECT_EQ(Bar().GetObjective(0)->text, "Go to the farm to find miller\x92s wife");
    const auto& records = Player().GetObjectives();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_TRUE(records[0].done);
    EXPECT_EQ(records[1].key, "Find Miller's wife");
    EXPECT_EQ(Player().GetLevelFlags("13_Bridge"), "1111111111000000000000000000000");
    // The case file shows the swap at once.
    ASSERT_NE(caseFile->FindTask("Fix Wheel"), nullptr);
    EXPECT_TRUE(caseFile->FindTask("Fix Wheel")->done);
    ASSERT_NE(caseFile->FindTask("Find Miller's wife"), nullptr);
    EXPECT_EQ(caseFile->FindTask("Find Miller's wife")->text, "Go to the farm to find miller\x92s wife");
}

}  // namespace

namespace {

TEST_F(Objectives, TheReturnToTheMainMenuClearsTheListAndSavesAFadingLineDone) {
    Bar().AddObjective("Kept open", "Kept open", true);
    Bar().AddObjective("Fading", "Fading", true);
    Bar().CompleteObjective("Fading", false);
    Run(10);
    Game::Instance()->ReturnToMainMenu();
    EXPECT_EQ(Bar().GetObjectiveCount(), 0);
    // Saved with the return: read back from the player's file.
    ProfileManager& players = *Game::Instance()->GetProfileManager();
    Profile saved("Ann");
    ASSERT_TRUE(saved.Load(players.GetFolder(), ProfileManager::ProfileFileName("Ann")));
    ASSERT_EQ(saved.GetObjectives().size(), 2u);
    EXPECT_FALSE(saved.GetObjectives()[0].done);
    EXPECT_TRUE(saved.GetObjectives()[1].done);
}

}  // namespace
