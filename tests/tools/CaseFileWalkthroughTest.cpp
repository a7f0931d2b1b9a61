#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/Map.h"
#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "tools/demodata/DemoCaseFileSection.h"
#include "tools/demodata/DemoData.h"
#include "tools/headless/HeadlessRunner.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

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

// A player's walk through the journal and the map with the runner's frame
// machinery at 16 ms frames on the demo folder. A probe stands in for
// "01_House"; the hook adds the entry and the task its examine clicks would.
TEST(CaseFileWalkthrough, TheJournalAndTheMapOpenFromTheHouseAndCloseBackToIt) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoData::Generate(scratch / "game").ok);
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
    options.frames = 3000;  // a bound: the script ends the run well before
    options.stateFile = scratch / "state.json";
    HeadlessRunner runner(options);

    ProbeLevel::Log log;
    int phase = 0, phaseFrame = 0;
    bool done = false;
    std::vector<std::string> failures;
    std::string journalState, mapState;
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) failures.push_back(what);
    };
    runner.SetFrameHook([&](int frame) {
        Game* game = Game::Instance();
        LevelManager* levels = game->GetLevelManager();
        Window* window = game->GetWindow();
        auto next = [&] {
            ++phase;
            phaseFrame = frame;
        };
        auto since = [&] { return frame - phaseFrame; };
        auto clickAt = [&](int at, int x, int y) {
            if (since() == at - 1) window->InjectPointer(x, y);
            if (since() == at) window->InjectButton(0, true);
            if (since() == at + 2) window->InjectButton(0, false);
        };
        auto current = [&] { return levels->GetCurrentLevel() ? levels->GetCurrentLevel()->GetName() : ""; };
        switch (phase) {
        case 0:
            ProbeLevel::RegisterAll(*levels, &log);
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
        case 2:  // stands in for the chapter's loading, then the house
            if (!game->GetMainMenu() && !game->IsTransitionActive()) {
                levels->Update(0.0f);
                levels->GoToLevel("01_House", "start", 1);
                next();
            }
            break;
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
                runner.ShotAfterThisFrame(scratch / "journal.png");
                journalState = runner.StateJson();
            }
            clickAt(10, 750, 70);  // "ACTIVETASKS"
            if (since() == 20) runner.ShotAfterThisFrame(scratch / "tasks.png");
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
                runner.ShotAfterThisFrame(scratch / "map.png");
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
    ASSERT_EQ(chdir(oldCwd.c_str()), 0);
    UserFolders::SetBaseOverride("");
    ASSERT_TRUE(done) << "stopped in phase " << phase;
    for (const std::string& failure : failures) ADD_FAILURE() << failure;

    for (const char* part : {"\"caseFile\": {\"open\": true, \"tab\": \"BUTLER\"",
                             "\"BUTLER\": [{\"id\": \"08_ButlerCalendar\", \"flagged\": false}]",
                             "\"tasks\": [{\"id\": \"Open Boutique\", \"text\": \"Open the boutique\", \"done\": false}]"}) {
        EXPECT_NE(journalState.find(part), std::string::npos) << part << "\n" << journalState;
    }
    EXPECT_NE(mapState.find("\"map\": {\"open\": true, \"sign\": [18, 609, 218, 709]"), std::string::npos) << mapState;
    std::string state;
    ASSERT_TRUE(FileSystem::ReadText(scratch / "state.json", state));
    EXPECT_NE(state.find("\"caseFile\": {\"open\": false"), std::string::npos) << state;

    // The journal shows the tab's page, the task page its line, the map its sign.
    const Image journal = LoadShot(scratch / "journal.png");
    const Image tasks = LoadShot(scratch / "tasks.png");
    const Image map = LoadShot(scratch / "map.png");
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

}  // namespace
