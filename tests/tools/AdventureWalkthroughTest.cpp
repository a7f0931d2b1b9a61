#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/SpriteAnim.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UIMessage.h"
#include "platform/FileSystem.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "scenes/AdventureItemRuleRows.h"
#include "scenes/LevelAdventure.h"
#include "tests/support/DemoFolder.h"
#include "tools/demodata/DemoAdventureLayout.h"
#include "tools/demodata/DemoAmbientSection.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tools/headless/HeadlessRunner.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/HeadlessRun.h"
#include "tests/support/RunnerLegs.h"
#include "tests/support/ScratchFolder.h"

namespace {

using Layout = DemoAdventureLayout;

// A player "Ann" made in the user folder, and the demo game in "game" whose
// sequence is the one level entry given.
void MakeGame(const ScratchFolder& scratch, const std::string& sequence) {
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    ASSERT_TRUE(scratch.Write("game/GameSequence.msf", sequence));
    ASSERT_TRUE(DemoPlayer::Make(scratch / "game", scratch / "user"));
}

// The text of a message on the game HUD's canvas, or "" when none shows.
std::string ShownMessage(int id) {
    LevelManager* levels = Game::Instance()->GetLevelManager();
    GameHUD* hud = levels ? levels->GetGameHUD() : nullptr;
    const auto* message = hud && hud->GetCanvas() ? dynamic_cast<UIMessage*>(hud->GetCanvas()->Find(id)) : nullptr;
    return message ? message->GetShownText() : "";
}

// A new player's first steps in the house with the runner's frame machinery
// at 16 ms frames on the demo folder: the arrival movie (clicks ignored), an
// arrow standing in for the pointer, an examine text with its sound, the
// scissors picked, dropped where nothing takes them and flying back, dropped
// on the sewing box (a key's) and refused, then used on the curtain: the
// house's second stage, saved; the pause window resumes.
TEST(AdventureWalkthrough, ANewPlayerExaminesPicksAndUsesTheScissorsInTheHouse) {
    ScratchFolder scratch;
    char cwd[4096];
    const std::string oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    MakeGame(scratch, "LEVEL_BEGIN File 01_House 1 LEVEL_END\r\n");
    Game::DeleteGame();

    HeadlessOptions options;
    options.gameDir = scratch / "game";
    options.userDir = scratch / "user";
    options.frameMs = 16;
    options.frames = 6000;  // a bound: the script ends the run well before
    options.stateFile = scratch / "state.json";
    options.soundLog = scratch / "sounds.log";
    HeadlessRunner runner(options);

    FrameSteps steps;
    int& phase = steps.phase;
    bool done = false;
    std::vector<std::string> failures;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) failures.push_back(what + " (phase " + std::to_string(phase) + ")");
    };
    const Layout::Spot& street = Layout::HouseSpot("02_Street");
    const Layout::Spot& boutique = Layout::HouseSpot("This must be Mrs. Edwards's boutique. The door is locked!");
    const Layout::Spot& curtain = Layout::HouseSpot("The curtain cord is tied in a tight knot");
    const Layout::Spot& sewingBox = Layout::HouseSpot("The sewing box is locked");
    const Layout::Placement& scissorsAt = Layout::kPlacements[0];
    const int slotX = FrameSteps::SlotOneX();
    int refusedAt = -1;
    std::string refusal;
    runner.SetFrameHook([&](int frame) {
        Game* game = Game::Instance();
        LevelManager* levels = game->GetLevelManager();
        Window* window = game->GetWindow();
        steps.At(frame);
        auto next = [&] { steps.next(); };
        auto since = [&] { return steps.since(); };
        auto moveTo = [&](int at, int x, int y) { steps.moveTo(window, at, x, y); };
        auto clickAt = [&](int at, int x, int y) { steps.clickAt(window, at, x, y); };
        auto scene = &FrameSteps::Adventure;
        auto settled = &FrameSteps::Settled;
        InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr;
        InventoryItem* scissors = bar ? bar->FindItem("Scissors") : nullptr;
        if (!steps.PastTheMenu()) return;
        switch (phase) {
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
        case 8:  // dropped on the sewing box, which wants a key: refused, and back
            moveTo(1, 300, 740);
            clickAt(60, slotX, 720);
            clickAt(80, sewingBox.rect.CentreX(), sewingBox.rect.CentreY());
            if (since() == 80) refusedAt = frame;
            if (since() == 86) {
                expect(scissors->state == 7, "the refused scissors fly back");
                refusal = ShownMessage(scene()->GetExamineMessage());
            }
            if (since() > 86 && scissors->state == 4 && !bar->IsItemFlying()) next();
            if (since() > 900) runner.EndAfterThisFrame();
            break;
        case 9:  // used on the curtain: the house's next stage
            moveTo(1, 300, 740);
            clickAt(60, slotX, 720);
            clickAt(80, curtain.rect.CentreX(), curtain.rect.CentreY());
            if (since() == 86) expect(scissors->state == 6, "the scissors used");
            if (since() > 86 && settled("01_HouseV2")) next();
            if (since() > 900) runner.EndAfterThisFrame();
            break;
        case 10: {  // the pause window, resumed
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
    // The sewing box's refusal: one of the six texts, and the bar's effect 11
    // as the scissors turn back.
    const auto& refusals = AdventureItemRuleRows::RefusalKeys();
    EXPECT_TRUE(std::any_of(refusals.begin(), refusals.end(),
                            [&](const char* key) { return refusal.rfind(key, 0) == 0; }))
        << "'" << refusal << "'";
    EXPECT_NE(sounds.find(std::to_string(refusedAt) + " play ./data/sfx/Common/ItemWrongDrop.ogg "), std::string::npos)
        << refusedAt << "\n" << sounds;
    // The saved player holds the stage and the used scissors.
    const std::string state = scratch.Read("state.json");
    EXPECT_NE(state.find("01_HouseV2"), std::string::npos) << state;
    EXPECT_TRUE(FileSystem::Exists(scratch / "arrow.png"));
}

// The golden rings: one in the street, one in the lounge; the second joins
// the first in the bar ("2/2"), and the pair on the mantelpiece's hollows
// raises the lounge to its second stage. Then the end scene (reached by the
// level manager, the chain's travel refusals lying between): "ChapterEnd"
// plays once however often it is pressed, and the main menu returns.
TEST(AdventureWalkthrough, TheRingsOpenTheLoungesSecondStageAndChapterEndReturnsToTheMenu) {
    ScratchFolder scratch;
    char cwd[4096];
    const std::string oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    MakeGame(scratch, "LEVEL_BEGIN File 02_Street 1 LEVEL_END\r\n");
    Game::DeleteGame();

    HeadlessOptions options;
    options.gameDir = scratch / "game";
    options.userDir = scratch / "user";
    options.frameMs = 16;
    options.frames = 6000;
    options.stateFile = scratch / "state.json";
    options.soundLog = scratch / "sounds.log";
    HeadlessRunner runner(options);

    FrameSteps steps;
    bool done = false;
    auto expect = [&](bool ok, const std::string& what) { steps.Expect(ok, what); };
    const Layout::Placement& ring1 = Layout::kPlacements[1];
    const Layout::Placement& ring2 = Layout::kPlacements[2];
    const Layout::Spot& hollows = Layout::kRingsSpot;
    const int slotX = FrameSteps::SlotOneX();
    runner.SetFrameHook([&](int frame) {
        steps.At(frame);
        Game* game = Game::Instance();
        LevelManager* levels = game->GetLevelManager();
        Window* window = game->GetWindow();
        auto settled = &FrameSteps::Settled;
        auto timeout = [&](int frames) {
            if (steps.TimedOut(frames)) runner.EndAfterThisFrame();
        };
        InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr;
        InventoryItem* first = bar ? bar->FindItem("GoldenRing1") : nullptr;
        InventoryItem* second = bar ? bar->FindItem("GoldenRing2") : nullptr;
        if (!steps.PastTheMenu()) return;
        switch (steps.phase) {
        case 2:
            if (settled("02_StreetV1")) steps.next();
            timeout(600);
            break;
        case 3:  // the street's ring, alone in its group
            steps.clickAt(window, 3, ring1.InkX(), ring1.InkY());
            if (steps.since() > 6 && first && first->state == 4 && !bar->IsItemFlying()) {
                expect(first->groupCount == 1 && first->groupTotal == 2, "one ring of two");
                steps.next();
            }
            timeout(900);
            break;
        case 4:  // on to the lounge by the street's right-hand link
            steps.clickAt(window, 10, 964, 400);
            if (settled("03_MayorLoungeV1")) steps.next();
            timeout(900);
            break;
        case 5:  // the second ring joins the first
            steps.clickAt(window, 3, ring2.InkX(), ring2.InkY());
            if (steps.since() > 6 && second && second->state == 6 && !bar->IsItemFlying()) {
                expect(first && first->groupCount == 2 && first->groupTotal == 2, "both rings: 2/2");
                steps.moveTo(window, steps.since(), 300, 740);
                steps.next();
            }
            timeout(900);
            break;
        case 6:  // the pair taken from the bar onto the hollows
            if (steps.since() == 50) runner.ShotAfterThisFrame(scratch / "rings.png");
            steps.clickAt(window, 60, slotX, 720);
            steps.clickAt(window, 80, hollows.rect.CentreX(), hollows.rect.CentreY());
            if (steps.since() > 86 && settled("03_MayorLoungeV2")) {
                Profile* profile = game->GetProfileManager()->GetCurrentProfile();
                expect(profile && profile->GetLevelStage("03_MayorLounge") == 2, "the lounge at stage 2");
                expect(first && first->state == 6, "the rings used");
                steps.next();
            }
            timeout(900);
            break;
        case 7:
            if (steps.since() == 5) levels->GoToLevel("EndLevel", "03_MayorLoungeV2", LevelManager::kFadeMode);
            if (steps.since() > 5 && settled("EndLevelV1")) steps.next();
            timeout(600);
            break;
        case 8:  // pressed twice, played once; the menu when it has played
            steps.clickAt(window, 10, 212, 360);
            steps.clickAt(window, 20, 212, 360);
            if (steps.since() > 20 && game->GetMainMenu()) {
                done = true;
                runner.EndAfterThisFrame();
            }
            timeout(1500);
            break;
        default: break;
        }
    });
    ASSERT_EQ(runner.Run(), 0);
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
    UserFolders::SetBaseOverride("");
    for (const std::string& failure : steps.failures) ADD_FAILURE() << failure;
    ASSERT_TRUE(done) << "stopped in phase " << steps.phase;

    const std::string sounds = scratch.Read("sounds.log");
    const std::string play = " play ./data/sfx/Common/ChapterEnd.ogg ";
    size_t plays = 0;
    for (size_t at = sounds.find(play); at != std::string::npos; at = sounds.find(play, at + 1)) ++plays;
    EXPECT_EQ(plays, 1u) << sounds;
    EXPECT_NE(sounds.find("./data/Inventory/sfx/GoldenRingsGroup.ogg"), std::string::npos) << sounds;
    const std::string state = scratch.Read("state.json");
    EXPECT_NE(state.find("GoldenRing1"), std::string::npos) << state;
    EXPECT_TRUE(FileSystem::Exists(scratch / "rings.png"));
}

// The pause window's other button, through the runner program at 100 ms
// frames: the logos end near frame 135, the intro is skipped at 140 and
// "Start Game" clicked at 171; the house's arrival movie has run by 230.
// The HUD's MENU button opens the pause window, "Quit to Main Menu" leaves
// the scene for the menu with its music and without the game's bars.
TEST(AdventureWalkthrough, ThePauseWindowQuitsFromTheHouseToTheMainMenu) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    ASSERT_TRUE(scratch.Write("game/GameSequence.msf", "LEVEL_BEGIN File 01_House 1 LEVEL_END\r\n"));
    constexpr int kMenu = 240, kQuit = 260;
    const std::string input = RunnerLegs::Press(140) + RunnerLegs::Click(171, 140, 730) +
                              RunnerLegs::Move(173, 600, 300) + RunnerLegs::Click(kMenu, 60, 750) +
                              RunnerLegs::Click(kQuit, 512, 430);
    RunnerLegs legs(scratch / "legs");
    std::vector<RunnerLegs::Leg> runs = {
        {"paused", scratch / "game", input, kQuit - 2},
        {"quit", scratch / "game", input, kQuit + 40},
        {"again", scratch / "game", input, kQuit + 40},
    };
    ASSERT_TRUE(legs.Run(runs));
    for (const RunnerLegs::Leg& run : runs) ASSERT_EQ(run.status, 0) << run.name << ": " << run.output;

    const std::string paused = legs.Read("paused", "state.json");
    EXPECT_NE(paused.find("\"scene\": {\"name\": \"01_HouseV1\""), std::string::npos) << paused;
    EXPECT_NE(paused.find("\"hud\": {\"visible\": true"), std::string::npos) << paused;
    // A button acts on the frame after its release.
    EXPECT_EQ(legs.SoundFrames("paused", "play", "./data/sfx/Common/WindowOpen.ogg"), std::vector<int>{kMenu + 2})
        << legs.Read("paused", "sounds.log");

    const std::string quit = legs.Read("quit", "state.json");
    for (const char* part : {"\"mainMenu\": true", "\"scene\": null", "\"hud\": {\"visible\": false",
                             "\"inventory\": {\"visible\": false"}) {
        EXPECT_NE(quit.find(part), std::string::npos) << part << "\n" << quit;
    }
    // The menu's music starts again after the quit.
    const std::vector<int> music = legs.SoundFrames("quit", "loop", "./data/sfx/Background/MainMenu.ogg");
    ASSERT_FALSE(music.empty()) << legs.Read("quit", "sounds.log");
    EXPECT_GT(music.back(), kQuit);
    EXPECT_LT(music.back(), kQuit + 40);

    // The same input gives the same run; only the player's folder differs.
    EXPECT_EQ(legs.Read("quit", "sounds.log"), legs.Read("again", "sounds.log"));
    auto withoutFolder = [&](const std::string& leg) {
        std::string state = legs.Read(leg, "state.json");
        const size_t at = state.find("\"profileFolder\"");
        if (at != std::string::npos) state.erase(at, state.find('\n', at) - at);
        return state;
    };
    EXPECT_EQ(withoutFolder("quit"), withoutFolder("again"));
}

// Texels of the shot inside the rectangle that pass the colour test.
int CountTexels(const Image& shot, int left, int top, int right, int bottom, bool (*test)(int r, int g, int b)) {
    int count = 0;
    for (int y = std::max(0, top); y < std::min(shot.height, bottom); ++y) {
        for (int x = std::max(0, left); x < std::min(shot.width, right); ++x) {
            const uint32_t t = shot.texels[static_cast<size_t>(y) * static_cast<size_t>(shot.width) + x];
            count += test(static_cast<int>(t >> 16 & 0xFF), static_cast<int>(t >> 8 & 0xFF), static_cast<int>(t & 0xFF));
        }
    }
    return count;
}

// Where an ambient video centred at (512 + x, 384 + y) covers the screen.
struct Placed {
    int left, top, right, bottom;
};
Placed VideoAt(int x, int y, DemoAmbientSection::Size size) {
    const int cx = 512 + x, cy = 384 + y;
    return {cx - size.width / 2, cy - size.height / 2, cx + size.width / 2, cy + size.height / 2};
}

// The house's fireplace and pendulum and the lounge's clock and idle mayor,
// through the runner program at 100 ms frames: the state dump lists their
// layers shown (and the caption of the mayor's talk under the pointer), and the shot shows their colours where the scripts put them
// (the backdrops have none of those colours). The same input gives the same
// run.
TEST(AdventureWalkthrough, TheHouseAndTheLoungeShowTheirFireClockPendulumAndMayor) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "house"));
    ASSERT_TRUE(scratch.Write("house/GameSequence.msf", "LEVEL_BEGIN File 01_House 1 LEVEL_END\r\n"));
    std::error_code copied;
    std::filesystem::copy(scratch / "house", scratch / "lounge", std::filesystem::copy_options::recursive, copied);
    ASSERT_FALSE(copied) << copied.message();
    ASSERT_TRUE(scratch.Write("lounge/GameSequence.msf", "LEVEL_BEGIN File 03_MayorLounge 1 LEVEL_END\r\n"));
    constexpr int kHouseEnd = 235, kLoungeEnd = 205;
    const std::string input = RunnerLegs::Press(140) + RunnerLegs::Click(171, 140, 730) + RunnerLegs::Move(173, 1000, 700);
    // In the lounge the pointer comes to rest on the mayor's talk.
    const std::string talk = input + RunnerLegs::Move(195, 250, 525) + RunnerLegs::Move(196, 251, 525);
    RunnerLegs legs(scratch / "legs");
    std::vector<RunnerLegs::Leg> runs = {
        {"house", scratch / "house", input, kHouseEnd, {kHouseEnd - 1}},
        {"lounge", scratch / "lounge", talk, kLoungeEnd, {kLoungeEnd - 1}},
        {"again", scratch / "lounge", talk, kLoungeEnd, {kLoungeEnd - 1}},
    };
    ASSERT_TRUE(legs.Run(runs));
    for (const RunnerLegs::Leg& run : runs) ASSERT_EQ(run.status, 0) << run.name << ": " << run.output;

    // Layers are named with the scene's group in front.
    auto shown = [](const std::string& video) {
        return "{\"name\": \"" + video + "\", \"depth\": 1800, \"visible\": true, \"hasFrame\": true}";
    };
    const std::string house = legs.Read("house", "state.json");
    EXPECT_NE(house.find("\"scene\": {\"name\": \"01_HouseV1\""), std::string::npos) << house;
    EXPECT_NE(house.find("\"videos\": [" + shown("01_HouseV1_Fireplace") + "]"), std::string::npos) << house;
    EXPECT_NE(house.find("{\"layer\": \"01_HouseV1_LevelAnimation1\", \"active\": true"), std::string::npos) << house;
    EXPECT_NE(house.find("\"moviePlaying\": false, \"movieEndings\": 1"), std::string::npos) << house;
    const std::string lounge = legs.Read("lounge", "state.json");
    EXPECT_NE(lounge.find("\"scene\": {\"name\": \"03_MayorLoungeV1\""), std::string::npos) << lounge;
    EXPECT_NE(lounge.find("\"videos\": [" + shown("03_MayorLoungeV1_GateBG") + ", " + shown("03_MayorLoungeV1_MayorIdle") + "]"), std::string::npos)
        << lounge;
    EXPECT_NE(lounge.find("\"captions\": [\"" + DemoDataWriter::ShownText("Talk to the mayor") + "\"]"), std::string::npos)
        << lounge;

    auto flame = [](int r, int g, int b) { return r > 200 && g > 60 && g < 210 && b < 90; };
    auto gold = [](int r, int g, int b) { return r > 200 && g > 150 && b < 110; };
    auto coat = [](int r, int g, int b) { return r < 70 && g < 90 && b > 90; };
    const Image houseShot = HeadlessRun::Picture(legs.At("house", std::to_string(kHouseEnd - 1) + ".png"));
    const Image loungeShot = HeadlessRun::Picture(legs.At("lounge", std::to_string(kLoungeEnd - 1) + ".png"));
    ASSERT_EQ(houseShot.width, 1024);
    ASSERT_EQ(loungeShot.width, 1024);
    const Placed fire = VideoAt(67, -4, DemoAmbientSection::kFireSize);
    const Placed clock = VideoAt(208, -100, DemoAmbientSection::kLoungePendulumSize);
    const Placed mayor = VideoAt(-48, 68, DemoAmbientSection::kMayorIdleSize);
    EXPECT_GT(CountTexels(houseShot, fire.left, fire.top, fire.right, fire.bottom, flame), 500);
    EXPECT_GT(CountTexels(houseShot, 17, 276, 17 + 128, 276 + 128, gold), 100);  // the pendulum's bob
    EXPECT_GT(CountTexels(loungeShot, clock.left, clock.top, clock.right, clock.bottom, gold), 100);
    EXPECT_GT(CountTexels(loungeShot, mayor.left, mayor.top, mayor.right, mayor.bottom, coat), 2000);

    EXPECT_EQ(legs.Read("lounge", "sounds.log"), legs.Read("again", "sounds.log"));
    const Image again = HeadlessRun::Picture(legs.At("again", std::to_string(kLoungeEnd - 1) + ".png"));
    EXPECT_EQ(HeadlessRun::DifferingTexels(loungeShot, again, 0, 0, 1024, 768), 0);
}

// One quick move onto the house's travel spot and a stop, through the runner
// on each device at 100 ms frames: after the arrival movie the pointer rests
// off every spot, then one move takes it onto the spot, where it stays. The
// spot's arrow fades in about the pointer, in place of the cursor, and the
// spot's caption shows.
TEST(AdventureWalkthrough, OneMoveOntoATravelSpotShowsItsArrowOnEachDevice) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    ASSERT_TRUE(scratch.Write("game/GameSequence.msf", "LEVEL_BEGIN File 01_House 1 LEVEL_END\r\n"));
    constexpr int kMove = 240, kEnd = 246;
    const std::string input = RunnerLegs::Press(140) + RunnerLegs::Click(171, 140, 730) +
                              RunnerLegs::Move(173, 1000, 700) + RunnerLegs::Move(kMove, 360, 160);
    RunnerLegs legs(scratch / "legs");
    std::vector<RunnerLegs::Leg> runs;
    for (const char* device : {"hardware", "software"}) {
        runs.emplace_back(device, scratch / "game", input, kEnd, std::vector<int>{kMove - 1, kEnd - 1}, "",
                          100, std::string("--device ") + device);
    }
    ASSERT_TRUE(legs.Run(runs));
    auto arrow = [](int r, int g, int b) { return r < 140 && g > 180 && b < 150; };  // the forward arrow's green
    for (const RunnerLegs::Leg& run : runs) {
        SCOPED_TRACE(run.name);
        ASSERT_EQ(run.status, 0) << run.output;
        const std::string state = legs.Read(run.name, "state.json");
        EXPECT_NE(state.find("\"moviePlaying\": false, \"movieEndings\": 1"), std::string::npos) << state;
        EXPECT_NE(state.find("\"captions\": [\"" + DemoDataWriter::ShownText("Hallway") + "\"]"), std::string::npos)
            << state;
        const auto around = [&](int frame) {
            const Image shot = HeadlessRun::Picture(legs.At(run.name, std::to_string(frame) + ".png"));
            return CountTexels(shot, 360 - 64, 160 - 64, 360 + 64, 160 + 64, arrow);
        };
        EXPECT_EQ(around(kMove - 1), 0);
        EXPECT_GT(around(kEnd - 1), 800);
    }
}

}  // namespace
