#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "platform/Window.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/DemoAdventureLayout.h"
#include "tools/headless/HeadlessRunner.h"

// A scene asked for that cannot be made, through the runner on the demo
// folder: stderr names it, and the player is left where she can go on (the
// scene she came from, else the main menu), never on a black screen.
namespace {

struct Outcome {
    std::string said;  // stderr
    std::string scene = "<none>";  // current when the walk ended
    bool menu = false;             // the main menu showed at the end
    std::string savedScene = "<unread>";  // in Ann's profile file after the run
};

// The runner at 100 ms frames past the menu; walk(steps, window) runs every
// frame from then on and returns true to end the run. before runs on Ann's
// profile at the first frame.
Outcome Walk(const ScratchFolder& scratch, const std::function<bool(FrameSteps&, Window&)>& walk,
         const std::function<void(Profile&)>& before = nullptr) {
    char cwd[4096];
    const std::string oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    Game::DeleteGame();
    HeadlessOptions options;
    options.gameDir = scratch / "game";
    options.userDir = scratch / "user";
    options.frameMs = 100;
    options.frames = 400;  // a bound: each walk ends well before
    HeadlessRunner runner(options);
    FrameSteps steps;
    Outcome run;
    runner.SetFrameHook([&](int frame) {
        Game* game = Game::Instance();
        steps.At(frame);
        if (frame == 0 && before) before(*game->GetProfileManager()->GetCurrentProfile());
        if (!steps.PastTheMenu()) return;
        if (walk(steps, *game->GetWindow())) runner.EndAfterThisFrame();
        const Level* current = game->GetLevelManager()->GetCurrentLevel();
        run.scene = current ? current->GetName() : "<none>";
        run.menu = game->GetMainMenu() != nullptr;
    });
    testing::internal::CaptureStderr();
    const int code = runner.Run();
    run.said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(chdir(oldCwd.c_str()), 0);
    EXPECT_EQ(code, 0);
    Game::DeleteGame();
    Profile ann("Ann");
    if (ann.Load(scratch / "user/MVDTN/OVLEN/Profiles", ProfileManager::ProfileFileName("Ann"))) {
        run.savedScene = ann.GetSavedScene();
    }
    return run;
}

bool Prepare(const ScratchFolder& scratch) {
    return DemoFolder::Write(scratch / "game") && DemoPlayer::Make(scratch / "game", scratch / "user");
}

// The level file of a scene at stage 1 in the game folder.
std::string LevelFile(const ScratchFolder& scratch, const std::string& scene) {
    std::string path;
    LevelManager::MakeLevelPath(scene, 1, path);
    return "game/" + path.substr(2);
}

// Ends the walk once the main menu shows again after the play request closed
// it, or 300 frames on.
std::function<bool(FrameSteps&, Window&)> UntilTheMenu() {
    auto left = std::make_shared<bool>(false);
    return [left](FrameSteps& steps, Window&) {
        const bool menu = Game::Instance()->GetMainMenu() != nullptr;
        if (!menu) *left = true;
        return (*left && menu) || steps.since() > 300;
    };
}

// A chapter whose first scene has no level file, or a cut-short one: after
// the loading screen the main menu again, each time.
TEST(UnmadeSceneWalkthrough, AChapterWhoseFirstSceneCannotBeMadeLeadsBackToTheMainMenu) {
    for (const char* firstScene : {"17_Nowhere", "02_Street"}) {
        SCOPED_TRACE(firstScene);
        ScratchFolder scratch;
        ASSERT_TRUE(Prepare(scratch));
        ASSERT_TRUE(scratch.Write("game/data/Chapters/Garden.chp", std::string("Garden DUMMY ") + firstScene + "V1\r\n"));
        const std::string street = scratch.Read(LevelFile(scratch, "02_Street"));
        ASSERT_GT(street.size(), 16u);
        ASSERT_TRUE(scratch.Write(LevelFile(scratch, "02_Street"), street.substr(0, street.size() / 2)));
        const Outcome run = Walk(scratch, UntilTheMenu());
        EXPECT_NE(run.said.find(std::string("cannot make the scene ") + firstScene), std::string::npos) << run.said;
        EXPECT_TRUE(run.menu);
        EXPECT_EQ(run.scene, "<none>");
    }
}

// Ann's saved scene, the lounge, has a cut-short level file: the chapter
// resumes in the house she entered it from, and the lounge stays her saved
// scene; once the file is whole again, the next start resumes there.
TEST(UnmadeSceneWalkthrough, ASavedSceneThatCannotBeMadeResumesWhereSheCameFromAndIsKept) {
    ScratchFolder scratch;
    ASSERT_TRUE(Prepare(scratch));
    const std::string lounge = LevelFile(scratch, "03_MayorLounge");
    const std::string whole = scratch.Read(lounge);
    ASSERT_GT(whole.size(), 16u);
    ASSERT_TRUE(scratch.Write(lounge, whole.substr(0, whole.size() / 2)));
    auto untilAScene = [](FrameSteps& steps, Window&) {
        LevelManager* levels = Game::Instance()->GetLevelManager();
        return (levels->GetCurrentLevel() && !levels->IsLoading()) || steps.since() > 300;
    };
    const Outcome first = Walk(scratch, untilAScene,
                           [](Profile& ann) { ann.SetSavedScene("03_MayorLoungeV1", "01_House"); });
    EXPECT_NE(first.said.find("cannot make the saved scene 03_MayorLoungeV1"), std::string::npos) << first.said;
    EXPECT_EQ(first.scene, "01_HouseV1");
    EXPECT_EQ(Profile::CutVersion(first.savedScene), "03_MayorLounge");

    ASSERT_TRUE(scratch.Write(lounge, whole));
    const Outcome second = Walk(scratch, untilAScene);
    EXPECT_EQ(second.scene, "03_MayorLoungeV1");
    EXPECT_EQ(Profile::CutVersion(second.savedScene), "03_MayorLounge");
}

// In the house, a travel spot to the hallway, whose level file is gone: she
// stays in the house and the lounge's spot still takes her on. A sequence
// whose only entry makes no scene leads back to the main menu.
TEST(UnmadeSceneWalkthrough, ATravelSpotOrASequenceEntryThatMakesNoSceneLeavesThePlayerWhereSheCanGoOn) {
    ScratchFolder scratch;
    ASSERT_TRUE(Prepare(scratch));
    ASSERT_TRUE(scratch.Write("game/GameSequence.msf", "LEVEL_BEGIN File 01_House 1 LEVEL_END\r\n"));
    std::filesystem::remove_all(scratch / "game/data/levels/04_MayorHallway");
    const DemoAdventureLayout::Spot& hallway = DemoAdventureLayout::HouseSpot("04_MayorHallway");
    const DemoAdventureLayout::Spot& lounge = DemoAdventureLayout::HouseSpot("03_MayorLounge");
    std::string afterHallway = "<none>";
    bool fadingAfterHallway = true;
    const Outcome travel = Walk(
        scratch,
        [&](FrameSteps& steps, Window& window) {
            LevelManager* levels = Game::Instance()->GetLevelManager();
            if (steps.phase == 2) {
                if (FrameSteps::Settled("01_HouseV1") && !Game::Instance()->IsTransitionActive()) steps.next();
                return steps.since() > 300;
            }
            steps.clickAt(&window, 3, hallway.rect.CentreX(), hallway.rect.CentreY());
            if (steps.since() == 8) {
                afterHallway = levels->GetCurrentLevel() ? levels->GetCurrentLevel()->GetName() : "<none>";
                fadingAfterHallway = levels->IsTransitionRunning();
            }
            steps.clickAt(&window, 12, lounge.rect.CentreX(), lounge.rect.CentreY());
            return FrameSteps::Settled("03_MayorLoungeV1") || steps.since() > 100;
        },
        [](Profile& ann) { ann.SetLevelFlags("01_House", std::string(31, '1')); });  // the movie seen
    EXPECT_NE(travel.said.find("cannot make the scene 04_MayorHallway"), std::string::npos) << travel.said;
    EXPECT_EQ(afterHallway, "01_HouseV1");
    EXPECT_FALSE(fadingAfterHallway);
    EXPECT_EQ(travel.scene, "03_MayorLoungeV1");

    ASSERT_TRUE(scratch.Write("game/GameSequence.msf", "LEVEL_BEGIN File 17_Nowhere 1 LEVEL_END\r\n"));
    const Outcome entry = Walk(scratch, UntilTheMenu());
    EXPECT_NE(entry.said.find("cannot make the scene 17_Nowhere"), std::string::npos) << entry.said;
    EXPECT_TRUE(entry.menu);
    EXPECT_EQ(entry.scene, "<none>");
}

}  // namespace
