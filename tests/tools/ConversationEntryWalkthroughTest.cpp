#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "game/Game.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/ui/UICanvas.h"
#include "platform/Window.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/ScratchFolder.h"
#include "tools/headless/HeadlessRunner.h"

// A sequence whose only entry names the mayor's conversation, played by the
// runner at 16 ms frames on the demo folder through "Start Game".
namespace {

const char* const kConversation = "CONVERSATION_avi_Mayor1.AVI";

// walk(steps, window) runs every frame past the menu's play request until it
// says the walk is over (or a bound).
void Walk(const std::function<bool(FrameSteps&, Window&)>& walk) {
    ScratchFolder scratch;
    char cwd[4096];
    const std::string oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    ASSERT_TRUE(DemoPlayer::MakeWithSequence(scratch.Path(), "LEVEL_BEGIN File avi_Mayor1.AVI 1 LEVEL_END\r\n"));
    Game::DeleteGame();
    HeadlessRunner runner(FrameSteps::RunnerOptions(scratch.Path(), 16, 2000));  // a bound
    FrameSteps steps;
    runner.SetFrameHook([&](int frame) {
        steps.At(frame);
        if (steps.PastTheMenu() && walk(steps, *Game::Instance()->GetWindow())) runner.EndAfterThisFrame();
    });
    const int code = runner.Run();
    EXPECT_EQ(chdir(oldCwd.c_str()), 0);
    Game::DeleteGame();
    EXPECT_EQ(code, 0);
    for (const std::string& failure : steps.failures) ADD_FAILURE() << failure;
}

std::string Current() {
    const Level* level = Game::Instance()->GetLevelManager()->GetCurrentLevel();
    return level ? level->GetName() : "<none>";
}

int SkipElements() { return Game::Instance()->GetLevelManager()->GetSkipCanvas()->GetCount(); }

bool Still() {
    return !Game::Instance()->GetLevelManager()->IsTransitionRunning() && !Game::Instance()->IsTransitionActive();
}

// The entry plays the conversation with its one skip button; the button ends
// it, and its end script leads on to the mayor's lounge.
TEST(ConversationEntryWalkthrough, AConversationTheSequenceNamesPlaysAndItsSkipEndsIt) {
    bool played = false, ended = false;
    Walk([&](FrameSteps& steps, Window& window) {
        switch (steps.phase) {
        case 2:
            if (Current() == kConversation && Still()) {
                played = true;
                steps.Expect(Game::Instance()->GetLevelManager()->GetCurrentLevel()->GetKind() == 6, "a conversation");
                steps.Expect(SkipElements() == 1, "one skip button");
                steps.next();
            }
            if (Game::Instance()->GetMainMenu() && steps.since() > 60) return true;  // back at the menu instead
            return steps.TimedOut(600);
        case 3:
            steps.clickAt(&window, 10, 512, 50);
            if (Current().rfind("03_MayorLounge", 0) == 0 && Still()) {
                ended = true;
                return true;
            }
            return steps.TimedOut(400);
        default: return true;
        }
    });
    EXPECT_TRUE(played) << "the conversation never played";
    EXPECT_TRUE(ended) << "its skip led nowhere";
}

// Leaving the conversation for the main menu takes its skip button with it:
// the level manager's skip canvas is not updated under the menu, so a button
// only marked for removal would stay drawn over the title.
TEST(ConversationEntryWalkthrough, LeavingForTheMenuTakesTheSkipButtonWithIt) {
    bool checked = false;
    Walk([&](FrameSteps& steps, Window&) {
        Game* game = Game::Instance();
        switch (steps.phase) {
        case 2:
            if (Current() == kConversation && Still()) {
                game->ReturnToMainMenu();  // as a quit does
                steps.next();
            } else if (game->GetMainMenu() && steps.since() > 60) {
                steps.next();  // the entry made nothing: back at the menu all the same
            }
            return steps.TimedOut(600);
        case 3:
            if (steps.since() < 10 || checked) return checked;
            steps.Expect(game->GetMainMenu() != nullptr, "the main menu");
            steps.Expect(SkipElements() == 0, "no skip button under the menu");
            checked = true;
            return true;
        default: return true;
        }
    });
    EXPECT_TRUE(checked);
}

}  // namespace
