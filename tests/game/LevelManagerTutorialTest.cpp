/*
 * Drives a level manager through its tutorial state: numbered steps, popups drawn as quads in two
 * layers, and the resets that a scene switch or a clearing popup number brings. Hard mode and the
 * table of scene titles follow. The tests change manager_ from the fixture but look for the popups
 * in the layers of the running Game, so both must be up first. A step holds 0 when open, 1 when
 * shown and 2 when done, and the resets depend on that difference. The last test also uses the
 * Game's own level manager, because restoring a profile works on that one.
 */
#include "tests/game/LevelManagerTest.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Game.h"
#include "game/Profile.h"
#include "game/SceneTitles.h"

// The tutorial steps and popups, hard mode and the scene titles.

namespace {

// LiveQuads below uses its argument unchecked, so the layer named here has to exist.
Layer* TutorialLayer(const char* name) { return Game::Instance()->GetLayerManager()->FindLayer("LEVELMANAGER", name); }

// A removed quad still counts as a slot, so the slot count alone would not show that a popup was
// cleared.
int LiveQuads(const Layer* layer) { return layer->GetSlotCount() - layer->GetRemovedCount(); }

TEST_F(LevelManagerTest, TutorialStepsReadAndWriteByModeAndNumber) {
    for (bool on : {true, false}) {
        for (int step = 0; step <= 9; ++step) {
            SCOPED_TRACE(testing::Message() << "tutorial " << on << " step " << step);
            // The clearing needs the tutorial on, since writes to steps 1 to 7 are dropped without
            // it. If it were left out, the 2 stored in the round with the tutorial on and step 3
            // would still be there in the round with it off and look like a write that got
            // through.
            manager_->SetTutorialMode(true);
            for (int s = 1; s <= 8; ++s) manager_->SetTutorialStep(s, 0);
            manager_->SetTutorialMode(on);
            // Steps 0 and 9 lie just outside the range: the write is dropped and the read gives 0
            // in both modes.
            manager_->SetTutorialStep(step, 2);
            // Step 8 is written and read always, 1 to 7 only with the tutorial on.
            const bool kept = step == 8 || (on && step >= 1 && step <= 7);
            EXPECT_EQ(manager_->GetTutorialStep(step), kept ? 2 : 0);
            // With the tutorial off, steps 1 to 7 read 0 whatever is stored, so the read above
            // cannot tell a dropped write from a hidden one. Turning the tutorial on shows the
            // stored value.
            manager_->SetTutorialMode(true);
            EXPECT_EQ(manager_->GetTutorialStep(step), kept ? 2 : 0);  // nothing was stored behind it
        }
    }
    // What was stored with the tutorial on stays behind a closed tutorial.
    manager_->SetTutorialStep(3, 1);
    manager_->SetTutorialMode(false);
    EXPECT_EQ(manager_->GetTutorialStep(3), 0);
    manager_->SetTutorialMode(true);
    EXPECT_EQ(manager_->GetTutorialStep(3), 1);
}

TEST_F(LevelManagerTest, TutorialPopupsShowAtTheirPlacesAndFadeIn) {
    // Each popup is 512 x 384 and shows one quarter of its layer's texture, with u and v as the
    // quarter's upper left corner. Popup 7 is the third on TutorialLayer2, so it starts at u 0, v
    // 0.5.
    const struct {
        const char* layer;
        float left, top, right, bottom, u, v;
    } popups[8] = {
        {"TutorialLayer", 440, 150, 952, 534, 0, 0},      {"TutorialLayer", 60, 180, 572, 564, 0.5f, 0},
        {"TutorialLayer", 225, 345, 737, 729, 0, 0.5f},   {"TutorialLayer", 512, 30, 1024, 414, 0.5f, 0.5f},
        {"TutorialLayer2", 100, 170, 612, 554, 0, 0},     {"TutorialLayer2", 480, 350, 992, 734, 0.5f, 0},
        {"TutorialLayer2", 0, 290, 512, 674, 0, 0.5f},    {"TutorialLayer2", 430, 0, 942, 384, 0.5f, 0.5f},
    };
    // With the tutorial off only popup 8 would show.
    manager_->SetTutorialMode(true);
    for (int popup = 1; popup <= 8; ++popup) {
        SCOPED_TRACE(popup);
        const auto& p = popups[popup - 1];
        manager_->ShowTutorialPopup(popup);
        ASSERT_TRUE(manager_->IsPopupShown());
        Layer* layer = TutorialLayer(p.layer);
        // The previous popup is still up when the next is shown. Going from 4 to 5 changes the
        // layer, so the empty other layer proves that the old quad went too.
        Layer* other = TutorialLayer(popup > 4 ? "TutorialLayer" : "TutorialLayer2");
        EXPECT_EQ(LiveQuads(layer), 1);
        EXPECT_EQ(LiveQuads(other), 0);
        const LayerVertex* quad = layer->FindQuadVertices(manager_->GetPopupQuad());
        ASSERT_NE(quad, nullptr);
        // The extremes over all six vertices give the rectangle without relying on the order of
        // the corners.
        float minX = quad[0].x, minY = quad[0].y, maxX = quad[0].x, maxY = quad[0].y, minU = quad[0].u, minV = quad[0].v;
        for (int i = 0; i < 6; ++i) {
            minX = std::min(minX, quad[i].x);
            maxX = std::max(maxX, quad[i].x);
            minY = std::min(minY, quad[i].y);
            maxY = std::max(maxY, quad[i].y);
            minU = std::min(minU, quad[i].u);
            minV = std::min(minV, quad[i].v);
        }
        // The corner may lie up to half a pixel off, but a shift moves both edges alike, so width
        // and height are compared closely.
        EXPECT_NEAR(minX, p.left, 0.5f);
        EXPECT_NEAR(minY, p.top, 0.5f);
        EXPECT_FLOAT_EQ(maxX - minX, p.right - p.left);
        EXPECT_FLOAT_EQ(maxY - minY, p.bottom - p.top);
        EXPECT_FLOAT_EQ(minU, p.u);
        EXPECT_FLOAT_EQ(minV, p.v);
        // The top byte of the colour is the alpha: the popup starts fully transparent.
        EXPECT_EQ(quad[0].colour >> 24, 0u);
        // 0.1 a dt unit up to 1.
        int updates = 0;
        // The limit of 20 ends the loop if the fade never reaches 1.
        while (manager_->GetPopupAlpha() < 1.0f && updates < 20) {
            manager_->Update(1.0f);
            ++updates;
        }
        // Ten additions of 0.1 may end just below 1 in floating point, so an eleventh update is
        // allowed. The alpha must then be exactly 1, with no overshoot.
        EXPECT_GE(updates, 10);
        EXPECT_LE(updates, 11);
        EXPECT_EQ(manager_->GetPopupAlpha(), 1.0f);
        EXPECT_EQ(layer->FindQuadVertices(manager_->GetPopupQuad())[0].colour >> 24, 255u);
    }
}

// The clearing numbers: with the tutorial on they put every step not done
// back to 0; with it off popup 8 still shows and any other number only clears.
TEST_F(LevelManagerTest, ClearingPopupsResetOpenStepsOnlyWithTheTutorial) {
    // Each case starts from 1, 2 and 1 in steps 1, 2 and 8. With the tutorial on, steps 1 and 8
    // fall back to 0 and the done step 2 stays. With it off nothing is reset: steps 1 and 2 read 0
    // only because they are hidden, and step 8 still reads 1.
    const struct {
        bool on;
        int popup;
        bool shown;
        int step1, step2, step8;  // after: step 1 was shown, 2 done, 8 shown
    } cases[] = {
        {true, 0, false, 0, 2, 0},  {true, 9, false, 0, 2, 0},  {true, -1, false, 0, 2, 0},
        {false, 0, false, 0, 0, 1}, {false, 5, false, 0, 0, 1}, {false, 8, true, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " popup " << c.popup);
        manager_->SetTutorialMode(true);
        manager_->SetTutorialStep(1, 1);
        manager_->SetTutorialStep(2, 2);
        manager_->SetTutorialStep(8, 1);
        // Popup 3 gives the call under test something to clear. It has to be shown before the mode
        // changes, and it lies on the layer that popup 8 does not use.
        manager_->ShowTutorialPopup(3);
        ASSERT_EQ(LiveQuads(TutorialLayer("TutorialLayer")), 1);
        manager_->SetTutorialMode(c.on);
        manager_->ShowTutorialPopup(c.popup);
        EXPECT_EQ(LiveQuads(TutorialLayer("TutorialLayer")), 0);
        EXPECT_EQ(LiveQuads(TutorialLayer("TutorialLayer2")), c.shown ? 1 : 0);
        // With the tutorial off and nothing shown, only the layers are checked, not this flag.
        if (c.on || c.shown) {
            EXPECT_EQ(manager_->IsPopupShown(), c.shown);
        }
        EXPECT_EQ(manager_->GetTutorialStep(1), c.step1);
        EXPECT_EQ(manager_->GetTutorialStep(2), c.step2);
        EXPECT_EQ(manager_->GetTutorialStep(8), c.step8);
    }
}

// The switch treats step 2 differently: shown, it becomes done (1 to 2), while steps 1 and 8 go
// from 1 back to 0. Step 3, already done, keeps its 2.
TEST_F(LevelManagerTest, SceneSwitchMarksStepTwoDoneAndResetsShownSteps) {
    WriteScene("01_House");
    manager_->SetTutorialMode(true);
    manager_->SetTutorialStep(1, 1);
    manager_->SetTutorialStep(2, 1);
    manager_->SetTutorialStep(3, 2);
    manager_->SetTutorialStep(8, 1);
    manager_->ShowTutorialPopup(6);
    Enter("01_House");
    EXPECT_EQ(manager_->GetTutorialStep(1), 0);
    EXPECT_EQ(manager_->GetTutorialStep(2), 2);
    EXPECT_EQ(manager_->GetTutorialStep(3), 2);
    EXPECT_EQ(manager_->GetTutorialStep(8), 0);
    EXPECT_FALSE(manager_->IsPopupShown());
    EXPECT_EQ(LiveQuads(TutorialLayer("TutorialLayer2")), 0);
    // Without the tutorial the switch only clears the popups.
    manager_->SetTutorialStep(8, 1);
    manager_->SetTutorialMode(false);
    // Popup 8 is the one that shows without the tutorial, so the switch has a quad to remove here.
    manager_->ShowTutorialPopup(8);
    Enter("01_House");
    EXPECT_EQ(manager_->GetTutorialStep(8), 1);
    EXPECT_EQ(LiveQuads(TutorialLayer("TutorialLayer2")), 0);
}

TEST(SceneTitlesTable, EveryIdGivesItsTitleAndOtherTextsNone) {
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"01_House", "Home"}, {"02_Street", "Street"}, {"03_MayorLounge", "Mayor's House"},
        {"04_MayorHallway", "Hallway"}, {"05_MagicRoom", "Secret Room"}, {"06_TownSquare", "Townsquare"},
        {"07_Shop", "Shop"}, {"08_Crossroad1", "Crossroad"}, {"09_CarnivalGate", "Carnival Entrance"},
        {"10_CarnivalStalls", "Carnival"}, {"11_CarnivalArena", "The Arena"}, {"12_CarnivalWagon", "Fortune teller"},
        {"avi_Mayor1.AVI", "Talk to the mayor"}, {"avi_Mayor2.AVI", "Talk to the mayor"},
        {"avi_Mayor3.AVI", "Talk to the mayor"}, {"avi_Shopkeeper1.AVI", "Talk to the shopkeeper"},
        {"avi_Clown1.AVI", "Talk to the clown"}, {"avi_Clown2.AVI", "Talk to the clown"},
        {"avi_Zulaikha1.AVI", "Talk to Zulaikha"}, {"avi_Zulaikha2.AVI", "Talk to Zulaikha"},
        {"avi_Zulaikha3.AVI", "Talk to Zulaikha"}, {"13_Bridge", "Bridge"}, {"14_HutsPath", "Huts"},
        {"15_Blacksmith", "Blacksmith's hut"}, {"16_Woodcutter", "Woodcutter's hut"},
        {"17_Crossroad2", "Crossroad 2"}, {"18_MillerFarm", "Miller's farm"}, {"19_MillerHouse", "Miller's house"},
        {"20_WindmillOutside", "Windmill"}, {"20_WindmillOutside2", "Windmill"},
        {"21_WindmillInside", "Inside Windmill"}, {"22_GraveyardGate", "Graveyard"}, {"23_Graves", "Graves"},
        {"25_TombEntrance", "Tomb"}, {"26_TombInside", "Amelia's Tomb"},
        {"avi_Blacksmith1.AVI", "Talk to the blacksmith"}, {"avi_Blacksmith2.AVI", "Talk to the blacksmith"},
        {"avi_Kid1.AVI", "Talk to the kid"}, {"avi_Mayor4.AVI", "Talk to the mayor"},
        {"avi_Mayor5.AVI", "Talk to the mayor"}, {"avi_Mayor6.AVI", "Talk to the mayor"},
        {"avi_Miller1.AVI", "Talk to the miller"}, {"avi_Miller2.AVI", "Talk to the miller"},
        {"avi_MillerWife1.AVI", "Talk to miller's wife"}, {"avi_Zulaikha4.AVI", "Stalls"},
        {"avi_Zulaikha5.AVI", "Talk to Zulaikha"}, {"avi_Zulaikha6.AVI", "Talk to Zulaikha"},
        {"avi_MrsEdward2.AVI", "Talk to Mrs. Edward"}, {"avi_MrsEdward3.AVI", "Talk to Mrs. Edward"},
        {"avi_Physician1.AVI", "Talk to the physician"}, {"avi_Physician2.AVI", "Talk to the physician"},
        {"avi_Secretary2.AVI", "Talk to the secretary"},
    };
    // Equal sizes keep the index passed to At in range, and together with the check of each id
    // they fix the order of the table as well as its contents.
    ASSERT_EQ(rows.size(), static_cast<size_t>(SceneTitles::kCount));
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(SceneTitles::At(static_cast<int>(i)).id, rows[i].first) << i;
        EXPECT_STREQ(SceneTitles::Find(rows[i].first), rows[i].second.c_str()) << rows[i].first;
    }
    // Ids are exact base names.
    for (const char* id : {"01_HouseV1", "01_house", "avi_zulaikha4.AVI", "avi_Zulaikha4.avi", "", "Home"}) {
        // An unknown id gives an empty string and not null, which this comparison would tell
        // apart.
        EXPECT_STREQ(SceneTitles::Find(id), "") << id;
    }
}

TEST_F(LevelManagerTest, HardModeGoesIntoTheProfileAndTheRestoreSetsItBack) {
    EXPECT_STREQ(manager_->GetSceneTitle("avi_Zulaikha4.AVI"), "Stalls");
    EXPECT_STREQ(manager_->GetSceneTitle(nullptr), "");
    Profile* profile = CurrentProfile();
    ASSERT_NE(profile, nullptr);
    manager_->SetHardMode(true);
    EXPECT_TRUE(manager_->IsHardMode());
    EXPECT_TRUE(profile->IsHardMode());
    manager_->SetHardMode(false);
    EXPECT_FALSE(profile->IsHardMode());

    // The restore works on the Game's own level manager: tutorial off, every
    // step 0, hard mode from the profile.
    LevelManager* levels = Game::Instance()->GetLevelManager();
    // The manager is first put in the state opposite to the expected one, tutorial on and every
    // step done, so that the restore has something to undo.
    levels->SetTutorialMode(true);
    for (int step = 1; step <= 8; ++step) levels->SetTutorialStep(step, 2);
    profile->SetHardMode(true);
    profile->ApplyToGame();
    EXPECT_FALSE(levels->IsTutorialMode());
    EXPECT_TRUE(levels->IsHardMode());
    EXPECT_FALSE(profile->IsRestoring());
    // Steps 1 to 7 read 0 while the tutorial is off, so it must be on to show that the restore
    // really cleared them.
    levels->SetTutorialMode(true);
    for (int step = 1; step <= 8; ++step) EXPECT_EQ(levels->GetTutorialStep(step), 0) << step;
}

}  // namespace
