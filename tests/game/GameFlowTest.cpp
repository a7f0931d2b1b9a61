#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/VideoLayer.h"
#include "game/Application.h"
#include "game/CinematicPlayer.h"
#include "game/CinematicSequence.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/UICanvas.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

namespace {

// A started game in a generated demo folder (optionally without its intro).
class GameFlowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new ScratchFolder();
        ASSERT_TRUE(DemoFolder::Write(*folder_ / "game"));
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    void Start(bool withIntro = true, const char* renderDriver = nullptr, int width = 320, int height = 240) {
        const std::string intro = *folder_ / "game/data/gfx/Videos/Intro.avi";
        if (!withIntro) {
            ASSERT_EQ(rename(intro.c_str(), (intro + ".away").c_str()), 0);
            hiddenIntro_ = intro;
        }
        working_ = std::make_unique<WorkingFolder>(*folder_ / "game", scratch_ / "user");
        ASSERT_TRUE(working_->Entered());
        if (renderDriver) setenv("SDL_RENDER_DRIVER", renderDriver, 1);
        app_ = std::make_unique<Application>();
        ASSERT_TRUE(app_->CreateGameWindow(width, height));
        if (renderDriver) unsetenv("SDL_RENDER_DRIVER");
        game_ = Game::Instance();
    }
    void TearDown() override {
        if (game_) game_->Shutdown();
        Game::DeleteGame();
        Clock::SetSource(nullptr);
        app_.reset();
        working_.reset();
        if (!hiddenIntro_.empty()) {
            EXPECT_EQ(rename((hiddenIntro_ + ".away").c_str(), hiddenIntro_.c_str()), 0);
        }
    }
    Layer* Fade() { return game_->GetLayerManager()->FindLayer("GAMEMAIN", "TransitionBackgroundLayer"); }
    int FadeAlphaByte() {
        Layer* fade = Fade();
        const LayerVertex* v = fade->FindQuadVertices(fade->GetSlot(fade->GetSlotCount() - 1).id);
        return v ? static_cast<int>(v[0].colour >> 24) : -1;
    }
    // Frames of 16 ms on manualClock_ (set as the clock) until the condition
    // holds, at most count of them; whether it holds.
    bool Frames(int count, const std::function<bool()>& until) {
        for (int i = 0; i < count && !until(); ++i) {
            manualClock_.Advance(16);
            game_->Frame();
        }
        return until();
    }
    // From the menu: the play request, the chapter left as soon as it loads,
    // and the cinematic entry after it playing.
    bool PlayToTheCinematic() {
        LevelManager* levels = game_->GetLevelManager();
        game_->RequestPlay();
        if (!Frames(100, [&] { return levels->IsLoading(); })) return false;
        levels->UnloadLevel();
        game_->AdvanceSequence();
        return Frames(100, [&] { return game_->GetCinematicPlayer()->IsActive(); });
    }
    // Runs UpdateLogos at dt 1 until the logos end; returns the updates used.
    int RunLogos() {
        int updates = 0;
        while (!game_->AreLogosOver() && updates < 2000) {
            game_->UpdateLogos(1.0f);
            ++updates;
        }
        return updates;
    }

    static ScratchFolder* folder_;
    ScratchFolder scratch_;
    std::unique_ptr<WorkingFolder> working_;
    std::string hiddenIntro_;
    std::unique_ptr<Application> app_;
    Game* game_ = nullptr;
    ManualClock manualClock_{100000};  // for tests that set it as the clock
};

ScratchFolder* GameFlowTest::folder_ = nullptr;

TEST_F(GameFlowTest, LogosTakeTwoHundredUpdatesAPhaseThenTheIntroPlays) {
    Start();
    Layer* first = game_->GetLayerManager()->FindLayer("GAMEMAIN", "LogoLayer1");
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(game_->GetCursor(), "HIDDEN");
    const int updates = RunLogos();
    // Each phase moves 3 at 0.015 a step (float steps land a few either side).
    EXPECT_NEAR(updates, 800, 4);
    EXPECT_EQ(game_->GetLayerManager()->FindLayer("GAMEMAIN", "LogoLayer1"), nullptr);
    EXPECT_EQ(game_->GetLayerManager()->FindLayer("GAMEMAIN", "LogobackgroundLayer"), nullptr);
    ASSERT_NE(game_->GetIntroVideo(), nullptr);
    EXPECT_TRUE(game_->GetIntroVideo()->HasFrame());
    EXPECT_NE(game_->GetSkipCanvas(), nullptr);
    EXPECT_FALSE(game_->IsCodecWindowShown());
    EXPECT_STREQ(game_->GetCursor(), "NORMAL");
}

TEST_F(GameFlowTest, AMissingIntroShowsTheCodecWindowWithoutWaitingAndItsCloseEndsTheGame) {
    Start(false);
    const auto before = std::chrono::steady_clock::now();
    RunLogos();
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_LT(waited, std::chrono::seconds(2));
    EXPECT_TRUE(game_->IsCodecWindowShown());
    EXPECT_EQ(game_->GetIntroVideo(), nullptr);
    ASSERT_NE(game_->GetSkipCanvas(), nullptr);
    EXPECT_EQ(game_->GetSkipCanvas()->GetCount(), 3);  // window, close button, text
    EXPECT_TRUE(game_->IsRunning());
    Game::OnCodecWindowClose();
    EXPECT_FALSE(game_->IsRunning());
}

TEST_F(GameFlowTest, FadeTurnsBlackOnceThenClearsAndRestoresTheMasterVolume) {
    Start();
    SoundManager* sound = game_->GetSoundManager();
    ASSERT_TRUE(sound->IsReady());
    sound->SetMasterVolume(0.5f);  // room to fall and to rise
    game_->StartTransition();
    EXPECT_TRUE(game_->IsTransitionActive());
    EXPECT_STREQ(game_->GetCursor(), "HIDDEN");
    const bool hardware = game_->GetLayerManager()->IsHardware();
    int blacks = 0, updates = 0, state = 0;
    int blackAt = -1;
    // The master volume falls 0.01 an update while darkening, stays in the
    // black update, rises 0.015 an update while brightening and is 1 at the end.
    float master = 0.5f;
    int before = 1;
    while (game_->IsTransitionActive() && updates < 100) {
        state = game_->UpdateTransition(1.0f);
        ++updates;
        if (before == 1) master = master - 0.01f;
        if (before == 3) master = master + 0.015f;
        if (before == 4) master = 1.0f;
        ASSERT_FLOAT_EQ(sound->GetMasterVolume(), master) << "update " << updates << " from state " << before;
        before = state;
        if (state == 2) {
            ++blacks;
            blackAt = updates;
            EXPECT_EQ(FadeAlphaByte(), 255);
        }
    }
    EXPECT_EQ(blacks, 1);
    if (hardware) {
        // 0.05 a step to black (20 updates), 0.1 a step back (10), plus the
        // black update and the closing one.
        EXPECT_EQ(blackAt, 20);
        EXPECT_EQ(updates, 32);
    } else {
        EXPECT_EQ(blackAt, 1);
        EXPECT_EQ(updates, 4);
    }
    EXPECT_FALSE(game_->IsTransitionActive());
    EXPECT_EQ(Fade()->GetSlotCount() - Fade()->GetRemovedCount(), 0);
    EXPECT_FLOAT_EQ(game_->GetSoundManager()->GetMasterVolume(), 1.0f);
    EXPECT_EQ(game_->UpdateTransition(1.0f), -1);
    EXPECT_STREQ(game_->GetCursor(), "NORMAL");
}

TEST_F(GameFlowTest, SoftwareDeviceFadeIsBlackAtItsFirstUpdate) {
    Start(true, "software");
    ASSERT_FALSE(game_->GetLayerManager()->IsHardware());
    game_->StartTransition();
    EXPECT_EQ(game_->UpdateTransition(1.0f), 2);
    EXPECT_EQ(game_->UpdateTransition(1.0f), 3);
    EXPECT_EQ(game_->UpdateTransition(1.0f), 4);  // clear after its first brightening update
    EXPECT_TRUE(game_->IsTransitionActive());
    EXPECT_EQ(game_->UpdateTransition(1.0f), 4);
    EXPECT_FALSE(game_->IsTransitionActive());
}

TEST_F(GameFlowTest, ClickingDuringTheIntroFadesItOutAndOpensTheMenuSide) {
    // The intro plays by the game's clock from its start: the frames counted
    // below never depend on the decoder's thread.
    ManualClock& clock = manualClock_;
    Clock::SetSource(&clock);
    Start();
    RunLogos();
    ASSERT_NE(game_->GetIntroVideo(), nullptr);
    ASSERT_TRUE(game_->GetIntroVideo()->HasFrame());
    // A press and its release each restart the skip fade from transparent.
    Game::OnLeftButton(1);
    Game::OnLeftButton(0);
    int frames = 0;
    while (game_->GetIntroVideo() && frames < 200) {
        clock.Advance(17);  // dt a little above 1
        game_->Frame();
        ++frames;
    }
    Clock::SetSource(nullptr);
    EXPECT_EQ(game_->GetIntroVideo(), nullptr);
    // 0.02 a step at dt 17 / 16.6: 49 frames.
    EXPECT_EQ(frames, 49);
    EXPECT_EQ(game_->GetSkipCanvas(), nullptr);
    EXPECT_EQ(Fade()->GetSlotCount() - Fade()->GetRemovedCount(), 0);
    EXPECT_EQ(game_->GetLayerManager()->FindLayer("GAMEMAIN", "IntroMovieLayer"), nullptr);
}

TEST_F(GameFlowTest, KeysDuringTheIntroDoNotSkipIt) {
    Start();
    RunLogos();
    Game::OnKey(57, 1);
    Game::OnKey(57, 0);
    ASSERT_NE(game_->GetIntroVideo(), nullptr);
    game_->UpdateTransition(1.0f);
    EXPECT_FALSE(game_->IsTransitionActive());
    EXPECT_EQ(Fade()->GetSlotCount(), 0);
}

TEST_F(GameFlowTest, TheSequenceAdvancesEntryByEntryThenReturnsToTheMenuSide) {
    Start();
    ASSERT_EQ(game_->GetEntryCount(), 2);
    EXPECT_EQ(game_->GetSequenceIndex(), -1);
    // The chapter starts loading; left, the cinematic follows it.
    game_->AdvanceSequence();
    EXPECT_EQ(game_->GetSequenceIndex(), 0);
    EXPECT_TRUE(game_->GetLevelManager()->IsLoading());
    EXPECT_EQ(game_->GetLevelManager()->GetChapterName(), "Garden");
    game_->GetLevelManager()->UnloadLevel();
    game_->AdvanceSequence();
    EXPECT_EQ(game_->GetSequenceIndex(), 1);
    EXPECT_EQ(game_->GetCurrentEntryNumber(), game_->GetEntry(1)->number);
    EXPECT_TRUE(game_->GetCinematicPlayer()->IsActive());
    // After the last entry the sequence starts over and the menu music plays.
    game_->AdvanceSequence();
    EXPECT_EQ(game_->GetSequenceIndex(), -1);
    EXPECT_FLOAT_EQ(game_->GetSoundManager()->GetMasterVolume(), 0.0f);
}

// The cinematic entry in the frame flow: reached from the play request (the
// chapter before it is left as soon as it loads), ended by the '1' key
// routed through the Game, faded out, stopped, and the menu after the last
// entry; back from the menu, the play request starts the same cinematic again.
TEST_F(GameFlowTest, ACinematicEntryPlaysEndsThroughTheFadeAndStartsAgainFromTheMenu) {
    Start();
    RunLogos();
    Clock::SetSource(&manualClock_);
    CinematicPlayer* player = game_->GetCinematicPlayer();
    ASSERT_NE(player, nullptr);
    Game::OnLeftButton(1);  // the intro fades out to the menu
    ASSERT_TRUE(Frames(200, [&] { return game_->GetMainMenu() != nullptr; }));
    ASSERT_TRUE(PlayToTheCinematic());
    EXPECT_EQ(game_->GetSequenceIndex(), 1);
    EXPECT_EQ(game_->GetMainMenu(), nullptr);
    ASSERT_TRUE(Frames(100, [&] { return player->GetSequence()->GetCurrentShot() == 0; }));
    EXPECT_NE(game_->GetLayerManager()->FindLayer("CINEMATICSEQUENCE", "CinematicImageLayer"), nullptr);
    // The window's deactivation pauses the line's voice, its activation plays it on.
    CinematicSequence* sequence = player->GetSequence();
    ASSERT_TRUE(Frames(100, [&] { return sequence->GetCurrentLine() == 0; }));
    const int voice = sequence->GetShot(0).voices[0];
    SoundManager* sounds = game_->GetSoundManager();
    ASSERT_TRUE(sounds->IsPlaying(voice));
    app_->HandleMessage(static_cast<int>(WindowMessageType::Deactivate), 0);
    EXPECT_FALSE(sounds->IsPlaying(voice));
    app_->HandleMessage(static_cast<int>(WindowMessageType::Activate), 0);
    EXPECT_TRUE(sounds->IsPlaying(voice));

    Game::OnKey(2, 0);  // key up of '1' does nothing
    EXPECT_FALSE(player->IsFinished());
    Game::OnKey(2, 1);
    EXPECT_TRUE(player->IsFinished());
    ASSERT_TRUE(Frames(100, [&] { return !player->IsActive(); }));
    EXPECT_TRUE(game_->IsTransitionActive());  // stopped at black, the fade clears over the menu
    ASSERT_NE(game_->GetMainMenu(), nullptr);
    EXPECT_EQ(game_->GetSequenceIndex(), -1);
    EXPECT_EQ(game_->GetLayerManager()->FindLayer("CINEMATICSEQUENCE", "CinematicImageLayer"), nullptr);
    EXPECT_EQ(game_->GetLayerManager()->FindLayer("CINEMATICSEQUENCE", "CinematicBarsLayer"), nullptr);
    ASSERT_TRUE(Frames(100, [&] { return !game_->IsTransitionActive(); }));

    // Quit to the menu from inside the cinematic, then play again: the
    // entry at the sequence index is the cinematic, and it starts anew.
    ASSERT_TRUE(PlayToTheCinematic());
    ASSERT_TRUE(Frames(100, [&] { return !game_->IsTransitionActive(); }));
    game_->ReturnToMainMenu();
    EXPECT_FALSE(player->IsActive());
    EXPECT_NE(game_->GetMainMenu(), nullptr);
    EXPECT_EQ(game_->GetSequenceIndex(), 1);
    game_->RequestPlay();
    ASSERT_TRUE(Frames(100, [&] { return player->IsActive(); }));
    EXPECT_EQ(game_->GetSequenceIndex(), 1);
}

// The mouse reaches a playing cinematic through the Game's input, as the
// program's mouse delivers it: a click on NEXT moves to the next line, one on
// SKIP ends the cinematic.
TEST_F(GameFlowTest, TheCinematicsNextAndSkipAnswerTheMouse) {
    Start(true, nullptr, 1024, 768);  // window pixels are logical pixels
    RunLogos();
    Clock::SetSource(&manualClock_);
    Window& window = *game_->GetWindow();
    // Input injected into the window and read by the game's next frame.
    auto pump = [&] {
        WindowMessage message;
        while (window.PeekMessage(message)) {
        }
        manualClock_.Advance(16);
        game_->Frame();
    };
    // A press and a release at (x, y); the button's shine and then its
    // callback follow in later frames.
    auto click = [&](int x, int y) {
        window.InjectPointer(x, y);
        pump();
        window.InjectButton(0, true);
        pump();
        window.InjectButton(0, false);
        pump();
    };
    CinematicPlayer* player = game_->GetCinematicPlayer();
    ASSERT_NE(player, nullptr);
    Game::OnLeftButton(1);  // the intro fades out to the menu
    ASSERT_TRUE(Frames(200, [&] { return game_->GetMainMenu() != nullptr; }));
    ASSERT_TRUE(PlayToTheCinematic());
    ASSERT_TRUE(Frames(100, [&] { return !game_->IsTransitionActive(); }));
    CinematicSequence* sequence = player->GetSequence();
    ASSERT_TRUE(Frames(100, [&] { return sequence->GetCurrentLine() == 0; }));
    ASSERT_GT(sequence->GetShot(0).lineCount, 1);

    // NEXT (470, 480, 158 x 45): a line lasts far longer than these frames.
    click(549, 502);
    EXPECT_TRUE(Frames(20, [&] { return sequence->GetCurrentLine() != 0; }));
    EXPECT_EQ(sequence->GetCurrentShot(), 0);
    EXPECT_EQ(sequence->GetCurrentLine(), 1);
    EXPECT_FALSE(player->IsFinished());
    // SKIP (630, 480, 158 x 45): finished, and stopped once the fade is black.
    click(709, 502);
    EXPECT_TRUE(Frames(20, [&] { return player->IsFinished() || !player->IsActive(); }));
}

}  // namespace
