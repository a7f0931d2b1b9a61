#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"
#include "tools/headless/HeadlessRunner.h"

namespace {

bool IsFifo(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// The runner on the demo folder for Ann, the logos run at once, the hook
// before each frame; its exit status, and whether it came back without
// waiting on one of the FIFOs.
struct Outcome {
    int status = -1;
    bool onTime = false;
};
Outcome RunGame(const ScratchFolder& scratch, int frames, const std::vector<std::string>& fifos,
                const std::function<void(HeadlessRunner& run, Game& game, int frame)>& hook) {
    Outcome out;
    WorkingFolder working(scratch / "game", scratch / "user");
    if (!working.Entered()) return out;
    HeadlessOptions options;
    options.gameDir = scratch / "game";
    options.userDir = scratch / "user";
    options.frames = frames;
    options.frameMs = 16;
    HeadlessRunner run(options);
    run.SetFrameHook([&](int frame) {
        Game* game = Game::Instance();
        if (frame == 0) {
            while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
        }
        hook(run, *game, frame);
    });
    FifoWatch watch(fifos, std::chrono::seconds(120));
    out.status = run.Run();
    out.onTime = watch.Finish();
    Game::DeleteGame();
    return out;
}

// FIFOs where the game opens its intro, the menu's video, the chapter's
// video, a talk's video and a scene's movie, and under the temporary names
// of Ann's saves: each video's open is refused at once, the game plays on
// from the logos through the menu and the chapter to a talk and the scene
// after it, and the saves take their temporary names back without waiting:
// a save's temporary file is always one of its own, made where the FIFO
// stood.
TEST(HeadlessRunner, FifosWhereTheGameOpensVideosAndSavesLeaveItGoingOn) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoPlayer::MakeWithDemo(scratch / "game", scratch / "user"));
    const std::string saves = "user/MVDTN/OVLEN/Profiles/";
    const std::string annFile = saves + ProfileManager::ProfileFileName("Ann") + ".upf";
    const std::string ann = scratch.Read(annFile);
    const std::string list = scratch.Read(saves + "7719380.plf");
    ASSERT_NE(ann, "<missing>");
    ASSERT_NE(list, "<missing>");
    const std::vector<std::string> videos = {
        scratch / "game/data/gfx/MainMenu/Menu.avi",
        scratch / "game/data/gfx/Videos/GardenIntro.avi",
        scratch / "game/data/gfx/Videos/Characters/avi_Mayor1.AVI",
        scratch / "game/data/gfx/Videos/Characters/Idle_Mayor.AVI",
        scratch / "game/data/levels/01_House/01_HouseV1/Arrival.avi",
    };
    const std::vector<std::string> temporaries = {
        scratch / (saves + "7719380_tmp.plf"),
        scratch / (saves + ProfileManager::ProfileFileName("Ann") + "_tmp.upf"),
    };
    std::vector<std::string> fifos = videos;
    fifos.insert(fifos.end(), temporaries.begin(), temporaries.end());
    for (const std::string& fifo : fifos) ASSERT_TRUE(FifoWatch::Make(fifo)) << fifo;

    // The intro first, on its own: it cannot be played, so the game says so
    // in its codec window, as for a missing intro.
    const std::string intro = scratch / "game/data/gfx/Videos/Intro.avi";
    std::filesystem::rename(intro, intro + ".kept");
    ASSERT_TRUE(FifoWatch::Make(intro));
    std::vector<std::string> all = fifos;
    all.push_back(intro);
    bool codecWindow = false;
    const Outcome first = RunGame(scratch, 20, all, [&](HeadlessRunner&, Game& game, int) {
        codecWindow = game.IsCodecWindowShown();
    });
    EXPECT_EQ(first.status, 0);
    EXPECT_TRUE(first.onTime) << "the game waited on the intro's FIFO";
    EXPECT_TRUE(codecWindow);
    EXPECT_TRUE(IsFifo(intro));
    std::filesystem::rename(intro + ".kept", intro);

    int menuAt = -1, playAt = -1, talkAt = -1, loungeAt = -1, houseAt = -1;
    bool saved = false;
    int step = 0;
    const Outcome second = RunGame(scratch, 3000, fifos, [&](HeadlessRunner& run, Game& game, int frame) {
        LevelManager* levels = game.GetLevelManager();
        const Level* current = levels->GetCurrentLevel();
        const std::string scene = current ? current->GetName() : "";
        const bool settled = !game.GetMainMenu() && !game.IsTransitionActive() && !levels->IsLoading() &&
                             !levels->IsTransitionRunning();
        // The intro's end.
        if (step == 0 && game.GetIntroVideo()) game.GetIntroVideo()->Stop();
        if (step == 0 && game.GetMainMenu()) {
            menuAt = frame;
            game.RequestPlay();
            step = 1;
        } else if (step == 1 && settled && current) {
            playAt = frame;
            saved = game.GetProfileManager()->SaveCurrent();
            levels->UnloadLevel();
            levels->GoToLevel("avi_Mayor1.AVI", "03_MayorLoungeV1", 1);
            step = 2;
        } else if (step == 2 && scene == "CONVERSATION_avi_Mayor1.AVI") {
            talkAt = frame;
            step = 3;
        } else if (step == 3 && scene == "03_MayorLoungeV1" && settled) {
            loungeAt = frame;
            levels->GoToLevel("01_HouseV1", "03_MayorLoungeV1", 1);
            step = 4;
        } else if (step == 4 && scene == "01_HouseV1" && settled) {
            houseAt = frame;
            step = 5;
        } else if (step == 5 && frame >= houseAt + 30) {
            run.EndAfterThisFrame();
        }
    });
    EXPECT_EQ(second.status, 0);
    EXPECT_TRUE(second.onTime) << "the game waited on a FIFO";
    EXPECT_GT(menuAt, 0);
    EXPECT_GT(playAt, menuAt);
    EXPECT_GT(talkAt, playAt);
    EXPECT_GT(loungeAt, talkAt);
    EXPECT_GT(houseAt, loungeAt);
    EXPECT_TRUE(saved);
    // The saves went through where the FIFOs stood: Ann's game as she left
    // it, the list as it was; the videos' FIFOs are still there.
    Profile stored("x");
    ASSERT_TRUE(stored.Load(scratch / "user/MVDTN/OVLEN/Profiles", ProfileManager::ProfileFileName("Ann")));
    EXPECT_EQ(stored.GetName(), "Ann");
    EXPECT_EQ(stored.GetSavedScene(), "01_House");
    EXPECT_NE(scratch.Read(annFile), ann);
    EXPECT_EQ(scratch.Read(saves + "7719380.plf"), list);
    for (const std::string& fifo : videos) EXPECT_TRUE(IsFifo(fifo)) << fifo;
    for (const std::string& temporary : temporaries) {
        struct stat st;
        EXPECT_NE(::lstat(temporary.c_str(), &st), 0) << temporary;
    }
}

}  // namespace
