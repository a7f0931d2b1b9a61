#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "engine/VideoLayer.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ProfileManager.h"
#include "platform/Clock.h"
#include "platform/UserFolders.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

namespace {

int Count(const ProbeLevel::Log& log, const std::string& entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// Scenes requested through the real game frame: probes stand in for the
// scene classes, the fade runs in the frame, input arrives through the game's
// own routing.
TEST(GameWithLevels, AFadedRequestReachesTheNextSceneAndInputWaitsForTheFade) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoFolder::Write(scratch / "game"));
    WorkingFolder working(scratch / "game", scratch / "user");
    ASSERT_TRUE(working.Entered());
    {
        ProfileManager players;
        players.Init();
        ASSERT_TRUE(players.SelectOrCreate("Ann"));  // stages come from the demo template
    }
    Game::DeleteGame();
    {
        Application app;
        ASSERT_TRUE(app.CreateGameWindow(320, 240));
        Game* game = Game::Instance();
        while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
        ManualClock clock(100000);
        Clock::SetSource(&clock);
        struct ClockReset {
            ~ClockReset() { Clock::SetSource(nullptr); }
        } clockReset;
        auto frame = [&] {
            clock.Advance(17);
            game->Frame();
        };
        // Skip the intro, then leave the menu side for a scene of our own.
        Game::OnLeftButton(1);
        for (int i = 0; i < 100 && game->GetIntroVideo(); ++i) frame();
        ASSERT_EQ(game->GetIntroVideo(), nullptr);
        game->ReturnToMainMenu();

        LevelManager* levels = game->GetLevelManager();
        ASSERT_NE(levels, nullptr);
        ProbeLevel::Log log;
        ProbeLevel::RegisterAll(*levels, &log, false, [&](ProbeLevel& probe) {
            if (probe.GetName() == "05_MagicRoom") {
                probe.onUpdate = [&](ProbeLevel& self) {
                    if (Count(log, "05_MagicRoom:OnLeftButton 1") == 1 && !levels->IsTransitionRunning() &&
                        Count(log, "06_TownSquare:new") == 0) {
                        levels->GoToLevel("06_TownSquare", self.GetName().c_str(), 2);
                    }
                };
            }
        });
        // The menu is closed by a play request in the real game; here the
        // scene is asked for directly once the menu is gone.
        game->RequestPlay();
        for (int i = 0; i < 60 && game->GetMainMenu(); ++i) frame();
        ASSERT_EQ(game->GetMainMenu(), nullptr);
        for (int i = 0; i < 60 && game->IsTransitionActive(); ++i) frame();
        levels->UnloadLevel();  // the play request's chapter, still loading
        levels->GoToLevel("05_MagicRoom", nullptr, 1);
        ASSERT_NE(levels->GetCurrentLevel(), nullptr);
        frame();

        Game::OnLeftButton(1);  // the street takes it and asks for the lounge
        frame();
        ASSERT_TRUE(levels->IsTransitionRunning());
        float lastAlpha = levels->GetTransitionAlpha();
        bool rose = false;
        int fadeFrames = 0;
        while (levels->IsTransitionRunning() && fadeFrames < 200) {
            Game::OnLeftButton(0);  // refused while the fade runs
            frame();
            ++fadeFrames;
            if (levels->GetTransitionAlpha() > lastAlpha) rose = true;
            lastAlpha = levels->GetTransitionAlpha();
        }
        EXPECT_TRUE(rose);
        EXPECT_LT(fadeFrames, 200);
        ASSERT_NE(levels->GetCurrentLevel(), nullptr);
        EXPECT_EQ(levels->GetCurrentLevel()->GetName(), "06_TownSquare");
        EXPECT_EQ(Count(log, "05_MagicRoom:OnLeftButton 0"), 0);
        EXPECT_EQ(Count(log, "06_TownSquare:OnLeftButton 0"), 0);
        EXPECT_EQ(Count(log, "05_MagicRoom:delete"), 1);
        // After the fade, input reaches the new scene.
        Game::OnLeftButton(0);
        EXPECT_EQ(Count(log, "06_TownSquare:OnLeftButton 0"), 1);
        Clock::SetSource(nullptr);
        game->Shutdown();
    }
    Game::DeleteGame();
}

}  // namespace
