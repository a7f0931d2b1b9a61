#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "game/ui/Map.h"
#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "scenes/LevelAdventure.h"
#include "tests/support/DemoFolder.h"
#include "tools/demodata/DemoAdventureLayout.h"
#include "tools/demodata/DemoCaseFileSection.h"
#include "tools/headless/HeadlessRunner.h"
#include "tests/support/DemoChapterStart.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"

namespace {

Image LoadShot(const std::string& path) {
    std::vector<uint8_t> bytes;
    Image image;
    if (FileSystem::ReadBinary(path, bytes)) ImageDecoder::Decode(bytes.data(), bytes.size(), image);
    return image;
}

uint32_t Pixel(const Image& image, int x, int y) {
    return image.texels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
}

// The phases of a probe walk through the runner's frame hook, and its first
// three: the probes registered and the logos and intro passed, "Start Game"
// from the menu, then the house (a probe) asked for with the entry "start".
struct ProbeWalk {
    int phase = 0, phaseFrame = 0;
    void Next(int frame) {
        ++phase;
        phaseFrame = frame;
    }
    // True while the frame belongs to the first three phases.
    bool IntoTheHouse(int frame, ProbeLevel::Log& log) {
        Game* game = Game::Instance();
        LevelManager* levels = game->GetLevelManager();
        switch (phase) {
        case 0:
            ProbeLevel::RegisterAll(*levels, &log);
            while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
            if (game->GetIntroVideo()) game->GetIntroVideo()->Stop();
            Next(frame);
            return true;
        case 1:
            if (game->GetMainMenu() && frame - phaseFrame > 5) {
                game->RequestPlay();
                Next(frame);
            }
            return true;
        case 2:  // stands in for the chapter's loading, then the house
            if (!game->GetMainMenu() && !game->IsTransitionActive()) {
                levels->Update(0.0f);
                levels->GoToLevel("01_House", "start", 1);
                Next(frame);
            }
            return true;
        default: return false;
        }
    }
};

// The probe walks: the demo folder with the player "Ann", the runner on it
// at 16 ms frames, and the way back to where the test started.
class CaseFileWalkthrough : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[4096];
        oldCwd_ = getcwd(cwd, sizeof cwd) ? cwd : ".";
        ASSERT_TRUE(DemoPlayer::MakeWithDemo(scratch_ / "game", scratch_ / "user"));
    }
    HeadlessOptions Options() const {
        HeadlessOptions options;
        options.gameDir = scratch_ / "game";
        options.userDir = scratch_ / "user";
        options.frameMs = 16;
        options.frames = 3000;  // a bound: the hooks end the runs well before
        return options;
    }
    void Leave() {
        Game::DeleteGame();
        ASSERT_EQ(chdir(oldCwd_.c_str()), 0);
        UserFolders::SetBaseOverride("");
    }

    ScratchFolder scratch_;
    std::string oldCwd_;
    ProbeLevel::Log log_;
    ProbeWalk walk_;
};

// A player's walk through the journal and the map with the runner's frame
// machinery at 16 ms frames on the demo folder. A probe stands in for
// "01_House"; the hook adds the entry and the task its examine clicks would.
TEST_F(CaseFileWalkthrough, TheJournalAndTheMapOpenFromTheHouseAndCloseBackToIt) {
    HeadlessOptions options = Options();
    options.stateFile = scratch_ / "state.json";
    HeadlessRunner runner(options);

    int& phase = walk_.phase;
    bool done = false;
    std::vector<std::string> failures;
    std::string journalState, mapState;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) failures.push_back(what);
    };
    runner.SetFrameHook([&](int frame) {
        if (walk_.IntoTheHouse(frame, log_)) return;
        LevelManager* levels = Game::Instance()->GetLevelManager();
        Window* window = Game::Instance()->GetWindow();
        auto next = [&] { walk_.Next(frame); };
        auto since = [&] { return frame - walk_.phaseFrame; };
        auto clickAt = [&](int at, int x, int y) {
            if (since() == at - 1) window->InjectPointer(x, y);
            if (since() == at) window->InjectButton(0, true);
            if (since() == at + 2) window->InjectButton(0, false);
        };
        auto current = [&] { return levels->GetCurrentLevel() ? levels->GetCurrentLevel()->GetName() : ""; };
        switch (phase) {
        case 3:  // the examine clicks add the entry and the task
            if (since() == 5) {
                CaseFile* file = levels->GetCaseFile();
                expect(file->AddEntry(DemoCaseFileSection::kCalendarEntry) == 1, "entry added");
                expect(file->AddTask("Open Boutique", "Open the boutique", true) == 1, "task added");
                expect(levels->GetGameHUD()->GetRibbonKind() == GameHUD::kCaseFileNotice, "task ribbon");
            }
            if (since() == 60) {  // the journal hotspot
                levels->GetCaseFile()->SetReturnEntry("start");
                levels->GoToLevel("CASEFILE", "01_House", 2);
            }
            if (since() > 60 && current() == "CASEFILE" && !levels->IsTransitionRunning()) next();
            break;
        case 4:
            if (since() == 2) {
                runner.ShotAfterThisFrame(scratch_ / "journal.png");
                journalState = runner.StateJson();
            }
            clickAt(10, 750, 70);  // "ACTIVETASKS"
            if (since() == 20) runner.ShotAfterThisFrame(scratch_ / "tasks.png");
            clickAt(30, 970, 40);  // close
            if (since() > 30 && current() == "01_House" && !levels->IsTransitionRunning()) {
                expect(levels->GetCurrentLevel()->GetEntry() == "start", "back at the opener's entry");
                levels->GetMap()->SetReturnEntry("start");
                levels->GoToLevel("MAP", "01_House", 2);
                next();
            }
            break;
        case 5:
            if (current() == "MAP" && !levels->IsTransitionRunning()) {
                mapState = runner.StateJson();
                runner.ShotAfterThisFrame(scratch_ / "map.png");
                next();
            }
            break;
        case 6:
            clickAt(5, 970, 40);
            if (since() > 5 && current() == "01_House" && !levels->IsTransitionRunning()) {
                done = true;
                runner.EndAfterThisFrame();
            }
            break;
        default: break;
        }
    });
    ASSERT_EQ(runner.Run(), 0);
    Leave();
    ASSERT_TRUE(done) << "stopped in phase " << phase;
    for (const std::string& failure : failures) ADD_FAILURE() << failure;

    for (const char* part : {"\"caseFile\": {\"open\": true, \"tab\": \"BUTLER\"",
                             "\"BUTLER\": [{\"id\": \"08_ButlerCalendar\", \"flagged\": false}]",
                             "\"tasks\": [{\"id\": \"Open Boutique\", \"text\": \"Open the boutique\", \"done\": false}]"}) {
        EXPECT_NE(journalState.find(part), std::string::npos) << part << "\n" << journalState;
    }
    EXPECT_NE(mapState.find("\"map\": {\"open\": true, \"sign\": [18, 609, 218, 709]"), std::string::npos) << mapState;
    std::string state;
    ASSERT_TRUE(FileSystem::ReadText(scratch_ / "state.json", state));
    EXPECT_NE(state.find("\"caseFile\": {\"open\": false"), std::string::npos) << state;

    // The journal shows the tab's page, the task page its line, the map its sign.
    const Image journal = LoadShot(scratch_ / "journal.png");
    const Image tasks = LoadShot(scratch_ / "tasks.png");
    const Image map = LoadShot(scratch_ / "map.png");
    ASSERT_EQ(journal.width, 1024);
    ASSERT_EQ(tasks.width, 1024);
    ASSERT_EQ(map.width, 1024);
    EXPECT_NE(Pixel(journal, 465, 400), Pixel(tasks, 465, 400));  // the entry picture, then none
    // The sign's red ring lies inside its rectangle, and nowhere else on the map.
    auto redIn = [&](int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const uint32_t p = Pixel(map, x, y);
                if (((p >> 16) & 0xFF) > 0xC0 && ((p >> 8) & 0xFF) < 0x60) ++count;
            }
        }
        return count;
    };
    EXPECT_GT(redIn(18, 609, 218, 709), 50);
    EXPECT_EQ(redIn(400, 300, 600, 400), 0);
}

// The objectives' story rule through the runner's frame machinery at 16 ms
// frames on the demo folder: "Talk to Maid" comes in as the house's story
// would add it, and once its line has settled in the list its journal entry
// "05_SearchMaid" arrives under the maid's tab with the new-entry animation
// and its sound; the journal then opens at that entry.
TEST_F(CaseFileWalkthrough, TheMaidsObjectiveSettlesAndItsEntryArrivesInTheJournal) {
    HeadlessOptions options = Options();
    options.soundLog = scratch_ / "sounds.log";
    HeadlessRunner runner(options);

    int& phase = walk_.phase;
    int settledAt = -1;
    bool animated = false, done = false;
    std::string journalState;
    runner.SetFrameHook([&](int frame) {
        if (walk_.IntoTheHouse(frame, log_)) return;
        LevelManager* levels = Game::Instance()->GetLevelManager();
        auto next = [&] { walk_.Next(frame); };
        const int since = frame - walk_.phaseFrame;
        InventoryHUD* bar = levels->GetInventoryHUD();
        switch (phase) {
        case 3:  // once the chapter has loaded (which restores the list), the maid's objective comes in
            if (since > 5 && !levels->IsLoading()) {
                bar->AddObjective("Talk to Maid", "Talk to Maid", false);
                next();
            }
            break;
        case 4:  // its line settles
            if (bar->GetObjectiveCount() == 1 && !bar->GetObjective(0)->appearing) {
                settledAt = frame;
                animated = levels->GetGameHUD()->GetEntryAnim1() != nullptr;
                levels->GetCaseFile()->SetReturnEntry("start");
                levels->GoToLevel("CASEFILE", "01_House", 2);
                next();
            }
            if (since > 2000) runner.EndAfterThisFrame();
            break;
        case 5:
            if (levels->GetCurrentLevel() && levels->GetCurrentLevel()->GetName() == "CASEFILE" &&
                !levels->IsTransitionRunning()) {
                journalState = runner.StateJson();
                runner.ShotAfterThisFrame(scratch_ / "journal.png");
                done = true;
                runner.EndAfterThisFrame();
            }
            break;
        default: break;
        }
    });
    ASSERT_EQ(runner.Run(), 0);
    Leave();
    ASSERT_GT(settledAt, 0) << "the line never settled";
    ASSERT_TRUE(done) << "stopped in phase " << phase;

    EXPECT_TRUE(animated);
    const std::string sounds = scratch_.Read("sounds.log");
    EXPECT_NE(sounds.find(" play ./data/sfx/Common/EntryAdded.ogg "), std::string::npos) << sounds;
    for (const char* part : {"\"caseFile\": {\"open\": true, \"tab\": \"MAID\"",
                             "\"MAID\": [{\"id\": \"05_SearchMaid\", \"flagged\": false}]"}) {
        EXPECT_NE(journalState.find(part), std::string::npos) << part << "\n" << journalState;
    }
    EXPECT_EQ(LoadShot(scratch_ / "journal.png").width, 1024);
}

using Layout = DemoAdventureLayout;

struct HouseRun {
    std::string wheelState;     // the state once the list has closed again
    std::string resumedState;   // the second run's, in the house
    bool done = false, resumed = false;
    int phase = 0, resumedPhase = 0;
    std::vector<std::string> failures;
};

// A new player's first chapter through the runner's frame machinery at 16 ms
// frames on the demo folder, its chapter opening on the house: "Start Game",
// the "Garden" video skipped, the house with its boutique task, the scissors
// on the curtain, the raised house's calendar entry and its wheel: "Find
// Miller's wife" comes in with its video and sound, the list peeks and
// closes by itself. Then the same user folder again: "Start Game" resumes in
// the house without the chapter's video, with the objective, tasks and entry
// as they were.
class ChapterInTheHouse : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(DemoFolder::Write(scratch_ / "game"));
        ASSERT_TRUE(DemoChapterStart::OpenOnHouse(scratch_ / "game"));
        ASSERT_TRUE(DemoPlayer::Make(scratch_ / "game", scratch_ / "user"));
    }

    HeadlessOptions Options(const std::string& run) const {
        HeadlessOptions options;
        options.gameDir = scratch_ / "game";
        options.userDir = scratch_ / "user";
        options.frameMs = 50;
        options.frames = 6000;  // a bound: the script ends the run well before
        options.stateFile = scratch_ / (run + ".json");
        options.soundLog = scratch_ / (run + ".log");
        return options;
    }

    void FirstRun();
    void SecondRun();

    ScratchFolder scratch_;
    HouseRun run_;
};

void ChapterInTheHouse::FirstRun() {
    Game::DeleteGame();
    HeadlessRunner runner(Options("first"));
    FrameSteps steps;
    auto expect = [&](bool ok, const std::string& what) { steps.Expect(ok, what); };
    const Layout::Spot& boutique = Layout::HouseSpot("This must be Mrs. Edwards's boutique. The door is locked!");
    const Layout::Spot& curtain = Layout::HouseSpot("The curtain cord is tied in a tight knot");
    const Layout::Spot& calendar = Layout::HouseSpot(
        "16th Feb, the date of the murder!! Why would Winston Mark mark this date on his calendar??");
    const Layout::Placement& scissorsAt = Layout::PlacementOf("01_HouseV1", "Scissors");
    const Layout::Placement& wheelAt = Layout::PlacementOf("01_HouseV2", "Wheel");
    const int slotX = FrameSteps::SlotOneX();
    bool peeked = false, videoShown = false;
    runner.SetFrameHook([&](int frame) {
        Game* game = Game::Instance();
        LevelManager* levels = game->GetLevelManager();
        Window* window = game->GetWindow();
        steps.At(frame);
        auto scene = &FrameSteps::Adventure;
        auto settled = &FrameSteps::Settled;
        auto timeout = [&](int frames) {
            if (steps.TimedOut(frames)) runner.EndAfterThisFrame();
        };
        InventoryHUD* bar = levels ? levels->GetInventoryHUD() : nullptr;
        InventoryItem* scissors = bar ? bar->FindItem("Scissors") : nullptr;
        InventoryItem* wheel = bar ? bar->FindItem("Wheel") : nullptr;
        CaseFile* caseFile = levels ? levels->GetCaseFile() : nullptr;
        if (!steps.PastTheMenu()) return;
        switch (steps.phase) {
        case 2:  // the chapter loads and its video starts
            if (levels->GetChapterVideoLayer() && levels->GetChapterVideoLayer()->HasFrame()) steps.next();
            timeout(900);
            break;
        case 3:  // "Skip Story"; then the house's own arrival movie
            steps.clickAt(window, 10, 899, 50);
            if (settled("01_HouseV1") && !scene()->GetMovieLayer() && steps.since() > 20) steps.next();
            timeout(1200);
            break;
        case 4:  // the boutique's text gives its task; a second click closes it
            steps.clickAt(window, 5, boutique.rect.CentreX(), boutique.rect.CentreY());
            steps.clickAt(window, 40, boutique.rect.CentreX(), boutique.rect.CentreY());
            if (steps.since() == 50) {
                expect(caseFile->HasTask("Open Boutique"), "the boutique's task");
                expect(levels->IsTutorialMode(), "the Garden's tutorial");
                steps.next();
            }
            break;
        case 5:  // the scissors picked
            steps.clickAt(window, 3, scissorsAt.InkX(), scissorsAt.InkY());
            if (steps.since() > 6 && scissors && scissors->state == 4 && !bar->IsItemFlying()) steps.next();
            timeout(900);
            break;
        case 6:  // and used on the curtain: the raised house
            steps.moveTo(window, 1, 300, 740);
            steps.clickAt(window, 60, slotX, 720);
            steps.clickAt(window, 80, curtain.rect.CentreX(), curtain.rect.CentreY());
            if (steps.since() > 86 && settled("01_HouseV2")) steps.next();
            timeout(900);
            break;
        case 7:  // the calendar's entry
            steps.moveTo(window, 1, 600, 600);
            steps.clickAt(window, 20, calendar.rect.CentreX(), calendar.rect.CentreY());
            steps.clickAt(window, 60, calendar.rect.CentreX(), calendar.rect.CentreY());
            if (steps.since() == 70) {
                expect(caseFile->FindTab("BUTLER") != nullptr, "the butler's tab");
                runner.ShotAfterThisFrame(scratch_ / "wheel.png");
                steps.next();
            }
            break;
        case 8:  // the wheel picked: its arrival brings the objective in
            steps.clickAt(window, 3, wheelAt.InkX(), wheelAt.InkY());
            if (steps.since() == 6) expect(wheel && wheel->state == 3, "the wheel picked");
            if (bar->HasObjective("Find Miller's wife")) {
                videoShown |= bar->IsObjectiveVideoShowing() && bar->GetObjectiveVideo() != nullptr;
                // A peek stays opening at its full height while the line comes in.
                peeked |= bar->GetMode() == InventoryHUD::kObjectivesMode &&
                          bar->GetBarOffset() == InventoryHUD::kOpenOffset && !bar->IsOpenedByHover();
                if (peeked && videoShown && steps.since() > 30 && !bar->IsObjectiveVideoShowing() &&
                    bar->GetBarState() == InventoryHUD::kCollapsed) {
                    expect(wheel && wheel->state == 4, "the wheel in the bar");
                    expect(caseFile->HasTask("Find Miller's wife"), "the objective's task");
                    run_.wheelState = runner.StateJson();
                    run_.done = true;
                    runner.EndAfterThisFrame();
                }
            }
            timeout(1500);
            break;
        default: break;
        }
        run_.phase = steps.phase;
    });
    ASSERT_EQ(runner.Run(), 0);
    expect(peeked, "the list peeked");
    expect(videoShown, "the objective's video");
    run_.failures.insert(run_.failures.end(), steps.failures.begin(), steps.failures.end());
}

void ChapterInTheHouse::SecondRun() {
    Game::DeleteGame();
    HeadlessRunner runner(Options("second"));
    FrameSteps steps;
    runner.SetFrameHook([&](int frame) {
        LevelManager* levels = Game::Instance()->GetLevelManager();
        steps.At(frame);
        if (!steps.PastTheMenu()) return;
        if (levels->GetChapterVideoLayer()) run_.failures.push_back("the chapter's video again");
        const Level* scene = levels->GetCurrentLevel();
        if (steps.phase == 2 && scene && !levels->IsTransitionRunning() && !levels->IsLoading()) steps.next();
        if (steps.phase == 3 && steps.since() == 30) {
            run_.resumedState = runner.StateJson();
            run_.resumed = true;
            runner.EndAfterThisFrame();
        }
        if (steps.since() > 1200) runner.EndAfterThisFrame();
        run_.resumedPhase = steps.phase;
    });
    ASSERT_EQ(runner.Run(), 0);
}

TEST_F(ChapterInTheHouse, TheWheelBringsTheMillersWifeInAndTheNextStartResumesInTheHouse) {
    char cwd[4096];
    const std::string oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    FirstRun();
    SecondRun();
    Game::DeleteGame();
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
    UserFolders::SetBaseOverride("");
    for (const std::string& failure : run_.failures) ADD_FAILURE() << failure;
    ASSERT_TRUE(run_.done) << "stopped in phase " << run_.phase;
    ASSERT_TRUE(run_.resumed) << "stopped in phase " << run_.resumedPhase;

    // The objective's video and its sound, and the story's own track once.
    const std::string first = scratch_.Read("first.log");
    EXPECT_NE(first.find(" play ./data/gfx/Videos/ObjectiveAdding.ogg "), std::string::npos) << first;
    EXPECT_NE(first.find(" play ./data/gfx/Videos/GardenIntro.avi.ogg "), std::string::npos) << first;
    for (const char* part : {"{\"key\": \"Find Miller's wife\"", "{\"key\": \"Wheel\", \"state\": 4",
                             "\"BUTLER\": [{\"id\": \"08_ButlerCalendar\"", "{\"id\": \"Open Boutique\""}) {
        EXPECT_NE(run_.wheelState.find(part), std::string::npos) << part << "\n" << run_.wheelState;
    }

    // Resumed: the raised house, no chapter video or its track, and the
    // objective, the tasks and the entry restored.
    const std::string second = scratch_.Read("second.log");
    EXPECT_EQ(second.find("GardenIntro"), std::string::npos) << second;
    EXPECT_EQ(second.find("ObjectiveAdding"), std::string::npos) << second;
    const std::string& resumed = run_.resumedState;
    for (const char* part : {"\"scene\": {\"name\": \"01_HouseV2\"", "\"video\": false",
                             "{\"key\": \"Find Miller's wife\"", "{\"key\": \"Wheel\", \"state\": 4",
                             "\"BUTLER\": [{\"id\": \"08_ButlerCalendar\"", "{\"id\": \"Open Boutique\"",
                             "{\"id\": \"Find Miller's wife\""}) {
        EXPECT_NE(resumed.find(part), std::string::npos) << part << "\n" << resumed;
    }
}

}  // namespace
