#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "game/CinematicPlayer.h"
#include "game/CinematicSequence.h"
#include "game/Game.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UIElement.h"
#include "platform/FileSystem.h"
#include "platform/Window.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/ScratchFolder.h"
#include "tools/demodata/SoundWriter.h"
#include "tools/headless/HeadlessRunner.h"

// Cinematics played by the runner at 16 ms frames through "Start Game": the
// sequence holds only a cinematic of our own, still shots of one or two
// lines with short voices, so a line ends soon after its voice has.
namespace {

constexpr int kNextX = 549, kSkipX = 709, kButtonY = 502;  // the buttons' middles

std::string Script(const std::vector<int>& linesPerShot) {
    std::string text = "BACKGROUND_SOUND ./data/sfx/Background/Prologue.ogg\n";
    for (size_t shot = 0; shot < linesPerShot.size(); ++shot) {
        std::string voices, lines;
        for (int line = 0; line < linesPerShot[shot]; ++line) {
            voices += std::string(line ? "," : "") + "Short.wav";
            lines += "Shot " + std::to_string(shot) + " line " + std::to_string(line) + "\n";
        }
        text += "CINEMATIC_BEGIN\nZOOM_EFFECT STILL\nBACKGROUND_IMAGE ./data/gfx/Cinematics/Prologue" +
                std::to_string(shot % 2 ? 3 : 1) + ".jpg\nNARRATION_SOUNDS " + voices + "\nNARRATION_BEGIN\n" +
                lines + "NARRATION_END\nCINEMATIC_END\n";
    }
    return text;
}

int LiveButtons(const CinematicSequence& sequence) {
    int count = 0;
    const UICanvas* canvas = sequence.GetCanvas();
    for (int i = 0; i < canvas->GetCount(); ++i) {
        const UIElement* element = canvas->GetAt(i);
        count += element->GetKind() == UIElementKind::Button && !element->IsDead();
    }
    return count;
}

// What the walk saw of each shot: the frame it became current, the frame its
// first line started, and the live buttons the frame after each line started.
struct ShotSeen {
    int startFrame = -1, firstLineFrame = -1;
    std::vector<int> buttons;
};

struct Seen {
    std::map<int, ShotSeen> shots;
    int finishedShot = -2, finishedLine = -2;
    bool menuAfter = false;
};

// The demo folder with the cinematic as the whole sequence, without the bars
// picture when asked; play(frame, steps, sequence) runs every frame the
// cinematic is held. The run ends when the main menu is back after it.
Seen Walk(const std::vector<int>& linesPerShot, bool withBars,
          const std::function<void(FrameSteps&, Window&, const CinematicSequence&)>& play) {
    ScratchFolder scratch;
    char cwd[4096];
    const std::string oldCwd = getcwd(cwd, sizeof cwd) ? cwd : ".";
    Seen seen;
    const std::vector<uint8_t> voice = SoundWriter::EncodeWave(SoundWriter::Tone(440, 0.05, 8000, 1));
    if (!DemoPlayer::MakeWithSequence(scratch.Path(),
                                      "CINEMATIC_BEGIN\r\nFile ./data/Cinematics/Walk.txt 2\r\nCINEMATIC_END\r\n") ||
        !scratch.Write("game/data/Cinematics/Walk.txt", Script(linesPerShot)) ||
        !SoundWriter::WriteFile(scratch / "game/data/sfx/narrations/Short.wav", voice) ||
        (!withBars && !FileSystem::Remove(scratch / "game/data/gfx/Cinematics/BlackBars.png"))) {
        ADD_FAILURE() << "the game folder";
        return seen;
    }
    Game::DeleteGame();
    // A bound: the walk ends well before.
    HeadlessRunner runner(FrameSteps::RunnerOptions(scratch.Path(), 16, 4000));
    FrameSteps steps;
    bool played = false;
    int lastShot = -2, lastLine = -2, lineFrame = -1;
    runner.SetFrameHook([&](int frame) {
        steps.At(frame);
        if (!steps.PastTheMenu()) return;
        Game* game = Game::Instance();
        CinematicPlayer* player = game->GetCinematicPlayer();
        const CinematicSequence* sequence = player ? player->GetSequence() : nullptr;
        if (!sequence) {
            if (played && game->GetMainMenu()) {
                seen.menuAfter = true;
                runner.EndAfterThisFrame();
            }
            return;
        }
        played = true;
        const int shot = sequence->GetCurrentShot(), line = sequence->GetCurrentLine();
        ShotSeen& now = seen.shots[shot];
        if (shot != lastShot) now.startFrame = frame;
        if (line >= 0 && (shot != lastShot || line != lastLine)) {
            if (line == 0) now.firstLineFrame = frame;
            lineFrame = frame;
        }
        if (line >= 0 && frame == lineFrame + 1) now.buttons.push_back(LiveButtons(*sequence));
        lastShot = shot;
        lastLine = line;
        if (sequence->IsFinished() && seen.finishedShot == -2) {
            seen.finishedShot = shot;
            seen.finishedLine = line;
        }
        if (!sequence->IsFinished()) play(steps, *game->GetWindow(), *sequence);
    });
    const int code = runner.Run();
    EXPECT_EQ(chdir(oldCwd.c_str()), 0);
    EXPECT_EQ(code, 0);
    Game::DeleteGame();
    return seen;
}

// Presses a button a number of frames before the current shot ends: the
// updates left are counted from how far its last line's fade-out has come
// (the line ends above 90000 ms), the pointer settles on the button before.
class ShotEndPress {
public:
    ShotEndPress(std::map<int, std::pair<int, int>> plan) : plan_(std::move(plan)) {}

    void operator()(FrameSteps& steps, Window& window, const CinematicSequence& sequence) {
        if (releaseAt_ == steps.frame()) window.InjectButton(0, false);
        const int shot = sequence.GetCurrentShot();
        if (shot < 0 || shot >= sequence.GetShotCount()) return;
        const float elapsed = sequence.GetLineElapsed();
        const bool fading = sequence.GetCurrentLine() == sequence.GetShot(shot).lineCount - 1 && elapsed > 88500.0f;
        const bool measured = fading && shot == shot_ && previous_ > 88500.0f && elapsed > previous_;
        shot_ = shot;
        const float step = elapsed - previous_;
        previous_ = fading ? elapsed : 0.0f;
        auto planned = plan_.find(shot);
        if (!measured || planned == plan_.end()) return;
        const auto [x, before] = planned->second;
        const int left = static_cast<int>(std::floor((90000.0f - elapsed) / step)) + 1;
        if (left == before + 3) window.InjectPointer(x - 1, kButtonY);
        if (left == before + 2) window.InjectPointer(x, kButtonY);
        if (left == before) {
            window.InjectButton(0, true);
            releaseAt_ = steps.frame() + 2;
            plan_.erase(planned);
        }
    }

private:
    std::map<int, std::pair<int, int>> plan_;  // shot -> button x, updates before its end
    int shot_ = -2;
    float previous_ = 0.0f;
    int releaseAt_ = -1;
};

// NEXT pressed 7 and 11 updates before a shot's end starts the next shot's
// first line at once, and that line has NEXT and SKIP (a NEXT whose callback
// ran in a shot's first frame used to leave the shot without them); SKIP
// pressed 7 updates before a shot's end ends the cinematic before the next
// shot's line (the shot's change used to clear the button with its press).
TEST(CinematicWalkthrough, PressesInAShotsLastFramesActAndEveryLineOffersNextAndSkip) {
    const Seen seen = Walk({1, 1, 1, 1}, true, ShotEndPress({{0, {kNextX, 7}}, {1, {kNextX, 11}}, {2, {kSkipX, 7}}}));
    ASSERT_EQ(seen.shots.count(0), 1u);
    EXPECT_EQ(seen.shots.at(0).buttons, std::vector<int>{2});
    for (int shot : {1, 2}) {
        SCOPED_TRACE(shot);
        ASSERT_EQ(seen.shots.count(shot), 1u);
        const ShotSeen& s = seen.shots.at(shot);
        EXPECT_GE(s.firstLineFrame, s.startFrame);
        EXPECT_LE(s.firstLineFrame - s.startFrame, 2) << "the first line waited for its time";
        EXPECT_EQ(s.buttons, std::vector<int>{2});
    }
    EXPECT_EQ(seen.finishedShot, 3);
    EXPECT_EQ(seen.finishedLine, -1);
    EXPECT_TRUE(seen.menuAfter);
}

// Without the bars picture every line of every shot still offers NEXT and
// SKIP, and SKIP on the last shot's line ends the cinematic there.
TEST(CinematicWalkthrough, WithoutTheBarsPictureEveryLineStillOffersNextAndSkip) {
    bool skipped = false;
    const Seen seen = Walk({2, 1}, false, [&](FrameSteps& steps, Window& window, const CinematicSequence& sequence) {
        if (skipped || sequence.GetCurrentShot() != 1 || sequence.GetCurrentLine() != 0) return;
        if (steps.phase == 2) steps.next();
        steps.clickAt(&window, 10, kSkipX, kButtonY);
        if (steps.since() > 12) skipped = true;
    });
    ASSERT_EQ(seen.shots.count(0), 1u);
    ASSERT_EQ(seen.shots.count(1), 1u);
    EXPECT_EQ(seen.shots.at(0).buttons, (std::vector<int>{2, 2}));
    EXPECT_EQ(seen.shots.at(1).buttons, std::vector<int>{2});
    EXPECT_EQ(seen.finishedShot, 1);
    EXPECT_EQ(seen.finishedLine, 0);
    EXPECT_TRUE(seen.menuAfter);
}

}  // namespace
