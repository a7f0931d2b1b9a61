#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "platform/Window.h"
#include "scenes/Hotspot.h"
#include "scenes/LevelAdventure.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/ScratchFolder.h"
#include "tools/headless/HeadlessRunner.h"

namespace {

Hotspot MainMenuSpot() {
    Hotspot spot;
    spot.active = 1;
    spot.type = static_cast<int32_t>(HotspotType::Travel);
    spot.target = "MainMenu";
    return spot;
}

std::string Current() {
    const Level* level = Game::Instance()->GetLevelManager()->GetCurrentLevel();
    return level ? level->GetName() : "<none>";
}

bool Still() { return !Game::Instance()->GetLevelManager()->IsTransitionRunning() && !Game::Instance()->IsTransitionActive(); }

// Ann picks an item, and while it flies the "MainMenu" spot takes her back to
// the menu; Bob is made there and starts the game. In his first scene the bar
// opens on the items tab and closes again, and the map and MENU open: nothing
// waits for the cut flight to land. The runner plays the demo folder at 16 ms
// frames; the hook stands in for the scene's pick and the new-player dialog.
TEST(FlightCutWalkthrough, AFlightCutByTheMainMenuLeavesTheNextPlayersHUDWorking) {
    ScratchFolder scratch;
    char cwd[4096];
    const std::string oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    ASSERT_TRUE(DemoPlayer::MakeWithSequence(scratch.Path(), "LEVEL_BEGIN File 03_MayorLounge 1 LEVEL_END\r\n"));
    Game::DeleteGame();
    // A bound: the walk ends well before.
    HeadlessRunner runner(FrameSteps::RunnerOptions(scratch.Path(), 16, 3000));
    FrameSteps steps;
    bool done = false, opened = false, menuOpened = false;
    runner.SetFrameHook([&](int frame) {
        steps.At(frame);
        if (!steps.PastTheMenu()) return;
        Game* game = Game::Instance();
        LevelManager* levels = game->GetLevelManager();
        InventoryHUD* bar = levels->GetInventoryHUD();
        Window* window = game->GetWindow();
        switch (steps.phase) {
        case 2:  // Ann's scene
            if (FrameSteps::Adventure() && Still()) steps.next();
            steps.TimedOut(600);
            break;
        case 3:
            if (steps.since() == 1) {
                InventoryItem* item = bar->GetItemCount() > 0 ? bar->GetItem(0) : nullptr;
                steps.Expect(item != nullptr, "an item to pick");
                if (!item) return;
                item->SetState(2);
                item->SetScene(Current().c_str());
                item->SetRect(400, 300, 912, 684, 0);
                item->Show();
                steps.Expect(bar->PickItem(item), "picked");
            }
            if (steps.since() == 10) {
                steps.Expect(bar->IsItemFlying(), "the item flies");
                Hotspot spot = MainMenuSpot();
                FrameSteps::Adventure()->OnHotspotClicked(spot);
                steps.next();
            }
            break;
        case 4:  // the menu: Bob is made and starts the game
            if (steps.since() == 20) {
                steps.Expect(game->GetMainMenu() != nullptr, "the main menu");
                steps.Expect(game->GetProfileManager()->SelectOrCreate("Bob"), "Bob made");
            }
            if (steps.since() == 30) {
                game->RequestPlay();
                steps.next();
            }
            break;
        case 5:
            if (FrameSteps::Adventure() && Still()) {
                steps.Expect(game->GetProfileManager()->GetCurrentProfile()->GetName() == "Bob", "Bob plays");
                steps.next();
            }
            steps.TimedOut(600);
            break;
        case 6:  // the items tab opens the bar, the scene above closes it
            steps.moveTo(window, 30, 300, 740);
            if (bar->GetBarState() == InventoryHUD::kOpen) opened = true;
            if (opened) steps.moveTo(window, 200, 500, 300);
            if (opened && steps.since() > 200 && bar->GetBarState() == InventoryHUD::kCollapsed) steps.next();
            if (steps.TimedOut(400)) {
                steps.Expect(opened, "the bar opened");
                steps.next();
            }
            break;
        case 7:  // the map button
            steps.clickAt(window, 10, 60, 690);
            if ((Current() == "MAP" && Still()) || steps.TimedOut(300)) steps.next();
            break;
        case 8:  // the map closed again (no map: nothing to close)
            steps.clickAt(window, 10, 970, 40);
            if ((FrameSteps::Adventure() && Still() && steps.since() > 12) || steps.TimedOut(300)) steps.next();
            break;
        case 9:  // MENU
            steps.clickAt(window, 10, 60, 750);
            if (FrameSteps::Adventure() && FrameSteps::Adventure()->GetPauseWindow() != 0) {
                done = menuOpened = true;
                runner.EndAfterThisFrame();
            }
            if (!done && steps.TimedOut(300)) {
                done = true;  // the run ends; the check below says what MENU did
                menuOpened = false;
                runner.EndAfterThisFrame();
            }
            break;
        default: break;
        }
    });
    const int code = runner.Run();
    EXPECT_EQ(chdir(oldCwd.c_str()), 0);
    Game::DeleteGame();
    EXPECT_EQ(code, 0);
    for (const std::string& failure : steps.failures) ADD_FAILURE() << failure;
    EXPECT_TRUE(menuOpened) << "MENU opened no pause window";
}

}  // namespace
