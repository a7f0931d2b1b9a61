#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/SpriteAnim.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "platform/FileSystem.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "scenes/LevelAdventure.h"
#include "tools/demodata/DemoAdventureLayout.h"
#include "tools/demodata/DemoData.h"
#include "tools/headless/HeadlessRunner.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

namespace {

using Layout = DemoAdventureLayout;

const Layout::Spot& HouseSpot(const char* target) {
    for (const Layout::Spot& spot : Layout::kHouseSpots) {
        if (std::string(spot.target) == target) return spot;
    }
    return Layout::kHouseSpots[0];
}

// The x of a point over bar slot 1 while the bar is open.
int SlotOneX() {
    for (int x = 0; x < 1024; ++x) {
        if (InventoryHUD::SlotUnder(x, 720) == 1) return x + 20;
    }
    return -1;
}

// A new player's first steps in the house with the runner's frame machinery
// at 16 ms frames on the demo folder: the arrival movie (clicks ignored), an
// arrow standing in for the pointer, an examine text with its sound, the
// scissors picked, dropped where they do not fit and flying back, then used
// on the curtain: the house's second stage, saved; the pause window resumes.
TEST(AdventureWalkthrough, ANewPlayerExaminesPicksAndUsesTheScissorsInTheHouse) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoData::Generate(scratch / "game").ok);
    ASSERT_TRUE(scratch.Write("game/GameSequence.msf", "LEVEL_BEGIN File 01_House 1 LEVEL_END\r\n"));
    char cwd[4096];
    const std::string oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    {
        WorkingFolder working(scratch / "game", scratch / "user");
        ASSERT_TRUE(working.Entered());
        ProfileManager players;
        players.Init();
        ASSERT_TRUE(players.SelectOrCreate("Ann"));
        players.SaveList();
    }
    Game::DeleteGame();

    HeadlessOptions options;
    options.gameDir = scratch / "game";
    options.userDir = scratch / "user";
    options.frameMs = 16;
    options.frames = 6000;  // a bound: the script ends the run well before
    options.stateFile = scratch / "state.json";
    options.soundLog = scratch / "sounds.log";
    HeadlessRunner runner(options);

    int phase = 0, phaseFrame = 0;
    bool done = false;
    std::vector<std::string> failures;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) failures.push_back(what + " (phase " + std::to_string(phase) + ")");
    };
    const Layout::Spot& street = HouseSpot("02_Street");
    const Layout::Spot& boutique = HouseSpot("This must be Mrs. Edwards's boutique. The door is locked!");
    const Layout::Spot& curtain = HouseSpot("The curtain cord is tied in a tight knot");
    const Layout::Placement& scissorsAt = Layout::kPlacements[0];
    const int slotX = SlotOneX();
    runner.SetFrameHook([&](int frame) {
        Game* game = Game::Instance();
        LevelManager* levels = game->GetLevelManager();
        Window* window = game->GetWindow();
        auto next = [&] {
            ++phase;
            phaseFrame = frame;
        };
        auto since = [&] { return frame - phaseFrame; };
        // The pointer's move reaches the scene before the mouse stores the new
        // place, so what hovers follows one move late: a second small move
        // settles it, as a player's hand would.
        auto moveTo = [&](int at, int x, int y) {
            if (since() == at) window->InjectPointer(x - 1, y);
            if (since() == at + 1) window->InjectPointer(x, y);
        };
        auto clickAt = [&](int at, int x, int y) {
            moveTo(at - 3, x, y);
            if (since() == at) window->InjectButton(0, true);
            if (since() == at + 2) window->InjectButton(0, false);
        };
        auto scene = [&]() -> LevelAdventure* {
            return levels ? dynamic_cast<LevelAdventure*>(levels->GetCurrentLevel()) : nullptr;
        };
        auto settled = [&](const char* name) {
            return scene() && scene()->GetName() == name && !levels->IsTransitionRunning();
        };
        InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr;
        InventoryItem* scissors = bar ? bar->FindItem("Scissors") : nullptr;
        switch (phase) {
        case 0:
            while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
            if (game->GetIntroVideo()) game->GetIntroVideo()->Stop();
            next();
            break;
        case 1:
            if (game->GetMainMenu() && since() > 5) {
                game->RequestPlay();
                next();
            }
            break;
        case 2:  // the arrival movie: a click on the clock does nothing
            if (settled("01_HouseV1") && scene()->IsMovieRunning()) {
                next();
            } else if (since() > 600) {
                expect(false, "the house with its movie");
                runner.EndAfterThisFrame();
            }
            break;
        case 3:
            clickAt(3, boutique.rect.CentreX(), boutique.rect.CentreY());
            if (since() == 8) expect(scene()->GetExamineMessage() == 0, "clicks ignored during the movie");
            if (since() > 8 && !scene()->GetMovieLayer()) next();
            if (since() > 800) runner.EndAfterThisFrame();
            break;
        case 4:  // the street's arrow stands in for the pointer, its title above
            moveTo(1, street.rect.CentreX(), street.rect.CentreY());
            if (since() == 40) {
                expect(std::string(game->GetCursor()) == "HIDDEN", "the arrow hides the pointer");
                bool shown = false;
                for (int i = 0; i < scene()->GetIndicatorCount(); ++i) {
                    if (scene()->GetIndicatorHotspot(i)->target == "02_Street") {
                        shown = scene()->GetIndicator(i)->GetAlpha() > 0.5f;
                    }
                }
                expect(shown, "the street's arrow shows");
                runner.ShotAfterThisFrame(scratch / "arrow.png");
                next();
            }
            break;
        case 5:  // the boutique: its text and sound, and the task; a second click closes it
            clickAt(3, boutique.rect.CentreX(), boutique.rect.CentreY());
            if (since() == 10) {
                expect(scene()->GetExamineMessage() != 0, "the examine text shows");
                expect(levels->GetCaseFile()->HasTask("Open Boutique"), "the boutique's task");
            }
            clickAt(40, boutique.rect.CentreX(), boutique.rect.CentreY());
            if (since() == 50) {
                expect(scene()->GetExamineMessage() == 0, "a second click closes the text");
                next();
            }
            break;
        case 6:  // the scissors picked from the scene fly into the bar
            clickAt(3, scissorsAt.InkX(), scissorsAt.InkY());
            if (since() == 6) expect(scissors && scissors->state == 3, "the scissors picked");
            if (since() > 6 && scissors && scissors->state == 4 && !bar->IsItemFlying()) next();
            if (since() > 900) runner.EndAfterThisFrame();
            break;
        case 7:  // taken from the bar and dropped where nothing takes them
            moveTo(1, 300, 740);
            clickAt(60, slotX, 720);
            if (since() == 66) expect(scissors->state == 5 && bar->IsHoldingItem(), "the scissors in the hand");
            clickAt(80, 512, 330);
            if (since() == 86) expect(scissors->state == 7, "a drop that fits nowhere flies back");
            if (since() > 86 && scissors->state == 4 && !bar->IsItemFlying()) next();
            if (since() > 900) runner.EndAfterThisFrame();
            break;
        case 8:  // used on the curtain: the house's next stage
            moveTo(1, 300, 740);
            clickAt(60, slotX, 720);
            clickAt(80, curtain.rect.CentreX(), curtain.rect.CentreY());
            if (since() == 86) expect(scissors->state == 6, "the scissors used");
            if (since() > 86 && settled("01_HouseV2")) next();
            if (since() > 900) runner.EndAfterThisFrame();
            break;
        case 9: {  // the pause window, resumed
            if (since() == 5) scene()->ShowMenu();
            if (since() == 8) expect(scene()->GetPauseWindow() != 0, "the pause window");
            clickAt(20, 512, 347);  // "Resume Game": its shine runs out, then it acts
            if (since() == 150) {
                expect(scene()->GetPauseWindow() == 0 && !scene()->IsOverlayOpen(), "resumed");
                Profile* profile = game->GetProfileManager()->GetCurrentProfile();
                expect(profile && profile->GetLevelStage("01_House") == 2, "the house at stage 2");
                done = true;
                runner.EndAfterThisFrame();
            }
            break;
        }
        default: break;
        }
    });
    ASSERT_EQ(runner.Run(), 0);
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
    UserFolders::SetBaseOverride("");
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    ASSERT_TRUE(done) << "stopped in phase " << phase;

    const std::string sounds = scratch.Read("sounds.log");
    EXPECT_NE(sounds.find("./data/sfx/Hotspots/DoorLocked.ogg"), std::string::npos) << sounds;
    EXPECT_NE(sounds.find("./data/Inventory/sfx/Scissors.ogg"), std::string::npos) << sounds;
    // The saved player holds the stage and the used scissors.
    const std::string state = scratch.Read("state.json");
    EXPECT_NE(state.find("01_HouseV2"), std::string::npos) << state;
    EXPECT_TRUE(FileSystem::Exists(scratch / "arrow.png"));
}

}  // namespace
