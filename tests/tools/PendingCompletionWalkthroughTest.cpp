#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "platform/Window.h"
#include "scenes/Hotspot.h"
#include "scenes/LevelAdventure.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoAdventureLayout.h"
#include "tools/headless/HeadlessRunner.h"

// The chapter's end asked for in a scene, then the inventory bar used while
// its sound plays: nothing may take the scene away before the flow sees it
// finished and moves the sequence on.
namespace {

// What a walkthrough saw at the checks after its click.
struct Seen {
    bool ready = false;
    std::string sceneAfterClick = "<none>";
    int indexBefore = -2, indexAfterClick = -2, indexAtNext = -2;
    bool fadingAfterClick = true;
    std::string next = "<none>";
    int phase = 0;  // the phase the walk reached
};

// The demo folder whose sequence is two level entries, the runner at 16 ms
// frames past the menu; play(frame, steps, seen) runs once the first entry's
// scene is current, and the run ends once the second entry's scene is or
// after a bound.
Seen Walk(const std::string& first, const std::string& second,
          const std::function<void(FrameSteps&, Window&, Seen&)>& play,
          const std::function<void(Profile&)>& before = nullptr) {
    ScratchFolder scratch;
    char cwd[4096];
    const std::string oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    Seen seen;
    if (!DemoFolder::Write(scratch / "game") ||
        !scratch.Write("game/GameSequence.msf", "LEVEL_BEGIN File " + first + " 1 LEVEL_END\r\nLEVEL_BEGIN File " +
                                                    second + " 2 LEVEL_END\r\n") ||
        !DemoPlayer::Make(scratch / "game", scratch / "user")) {
        return seen;
    }
    Game::DeleteGame();
    HeadlessOptions options;
    options.gameDir = scratch / "game";
    options.userDir = scratch / "user";
    options.frameMs = 16;
    options.frames = 1200;  // a bound: the walk ends well before
    HeadlessRunner runner(options);
    FrameSteps steps;
    bool prepared = false;
    runner.SetFrameHook([&](int frame) {
        Game* game = Game::Instance();
        steps.At(frame);
        if (!prepared && before) {
            if (Profile* profile = game->GetProfileManager()->GetCurrentProfile()) before(*profile);
        }
        prepared = true;
        if (!steps.PastTheMenu()) return;
        LevelManager* levels = game->GetLevelManager();
        const Level* current = levels->GetCurrentLevel();
        if (steps.phase == 2) {
            if (FrameSteps::Adventure() && !levels->IsTransitionRunning() && !game->IsTransitionActive()) {
                seen.ready = true;
                steps.next();
            }
            return;
        }
        play(steps, *game->GetWindow(), seen);
        seen.phase = steps.phase;
        if (current && current->GetName() == second + "V1" && seen.indexAtNext == -2) {
            seen.next = current->GetName();
            seen.indexAtNext = game->GetSequenceIndex();
            runner.EndAfterThisFrame();
        }
    });
    const int code = runner.Run();
    EXPECT_EQ(chdir(oldCwd.c_str()), 0);
    EXPECT_EQ(code, 0);
    Game::DeleteGame();
    return seen;
}

Hotspot ChapterEnd() {
    Hotspot spot;
    spot.active = 1;
    spot.type = static_cast<int32_t>(HotspotType::Travel);
    spot.target = "ChapterEnd";
    return spot;
}

// What the checks after a click record, the frame after it.
void AfterClick(Seen& seen) {
    Game* game = Game::Instance();
    LevelManager* levels = game->GetLevelManager();
    seen.sceneAfterClick = levels->GetCurrentLevel() ? levels->GetCurrentLevel()->GetName() : "<none>";
    seen.indexAfterClick = game->GetSequenceIndex();
    seen.fadingAfterClick = levels->IsTransitionRunning();
}

// A travel item in the open bar (to the house), the chapter's end asked for,
// the bar slot clicked 5 frames later: the player stays in the lounge, and
// the sequence moves on to its next entry once the sound has played.
TEST(PendingCompletionWalkthrough, ATravelItemClickedWhileTheChapterEndsTakesThePlayerNowhere) {
    const int slotX = FrameSteps::SlotOneX();
    const Seen seen = Walk("03_MayorLounge", "02_Street", [&](FrameSteps& steps, Window& window, Seen& s) {
        InventoryHUD* bar = Game::Instance()->GetLevelManager()->GetInventoryHUD();
        switch (steps.phase) {
        case 3:
            if (steps.since() == 1) {
                InventoryItem* map = bar->FindItem("Banana");
                if (!map) return;
                map->targetScene = "01_House";
                map->hasTargetScene = true;
                map->Show();
                map->SetState(4);
            }
            steps.moveTo(&window, 2, 300, 740);  // the items tab
            if (steps.since() > 3 && bar->GetBarState() == InventoryHUD::kOpen) steps.next();
            break;
        case 4:
            steps.moveTo(&window, 1, slotX, 720);  // onto the item's slot
            if (steps.since() == 3) {
                s.indexBefore = Game::Instance()->GetSequenceIndex();
                Hotspot end = ChapterEnd();
                FrameSteps::Adventure()->OnHotspotClicked(end);
            }
            if (steps.since() == 8) window.InjectButton(0, true);  // 5 frames later
            if (steps.since() == 10) window.InjectButton(0, false);
            if (steps.since() == 9) AfterClick(s);
            break;
        default: break;
        }
    });
    ASSERT_TRUE(seen.ready);
    ASSERT_EQ(seen.phase, 4);
    EXPECT_EQ(seen.sceneAfterClick, "03_MayorLoungeV1");
    EXPECT_FALSE(seen.fadingAfterClick);
    EXPECT_EQ(seen.indexBefore, 0);
    EXPECT_EQ(seen.indexAfterClick, 0);
    EXPECT_EQ(seen.next, "02_StreetV1");
    EXPECT_EQ(seen.indexAtNext, 1);
}

// The scissors held, the chapter's end asked for, then dropped on the
// curtain they fit: they are not used (the house stays at its stage and no
// fade starts), they fly back, and the sequence moves on.
TEST(PendingCompletionWalkthrough, AnItemDroppedOnItsSpotWhileTheChapterEndsIsNotUsed) {
    const int slotX = FrameSteps::SlotOneX();
    const DemoAdventureLayout::Spot& curtain =
        DemoAdventureLayout::HouseSpot("The curtain cord is tied in a tight knot");
    int scissorsState = -1, house = -1, stored = -2;
    const Seen seen = Walk(
        "01_House", "02_Street",
        [&](FrameSteps& steps, Window& window, Seen& s) {
            Game* game = Game::Instance();
            InventoryHUD* bar = game->GetLevelManager()->GetInventoryHUD();
            InventoryItem* scissors = bar->FindItem("Scissors");
            if (!scissors) return;
            switch (steps.phase) {
            case 3:
                if (steps.since() == 1) {
                    scissors->Show();
                    scissors->SetState(4);
                }
                steps.moveTo(&window, 2, 300, 740);
                if (steps.since() > 3 && bar->GetBarState() == InventoryHUD::kOpen) steps.next();
                break;
            case 4:  // taken onto the pointer
                steps.clickAt(&window, 4, slotX, 720);
                if (steps.since() > 6 && bar->IsHoldingItem()) steps.next();  // released
                break;
            case 5:
                if (steps.since() == 1) {
                    Hotspot end = ChapterEnd();
                    FrameSteps::Adventure()->OnHotspotClicked(end);
                }
                steps.clickAt(&window, 5, curtain.rect.CentreX(), curtain.rect.CentreY());
                if (steps.since() == 6) {
                    AfterClick(s);
                    scissorsState = scissors->state;
                    Profile* profile = game->GetProfileManager()->GetCurrentProfile();
                    house = profile->GetLevelStage("01_House");
                    for (const ItemRecord& record : profile->GetItems()) {
                        if (record.name == "Scissors") stored = record.state;
                    }
                }
                break;
            default: break;
            }
        },
        // The arrival movie already seen, every hotspot on.
        [](Profile& ann) { ann.SetLevelFlags("01_House", std::string(31, '1')); });
    ASSERT_TRUE(seen.ready);
    ASSERT_EQ(seen.phase, 5);
    EXPECT_EQ(seen.sceneAfterClick, "01_HouseV1");
    EXPECT_FALSE(seen.fadingAfterClick);
    EXPECT_EQ(scissorsState, 7);  // back to the bar
    EXPECT_EQ(house, 1);
    EXPECT_NE(stored, 6);
    EXPECT_EQ(seen.next, "02_StreetV1");
    EXPECT_EQ(seen.indexAtNext, 1);
}

}  // namespace
