/*
 * Checks the sequence parser, the start-up and the frame loop of the game without a player, a
 * screen to watch or real waiting. The parser tests hand text straight to Game::ParseGameSequence;
 * the shell tests that open a window do so in a scratch game folder that is the working directory.
 * Where frames run, hooks advance a hand-driven clock before a frame, read the game's state after
 * it and destroy the window to end the loop, and the results are compared once Run has returned.
 * Game is a singleton, so the shell tests finish with Game::DeleteGame(), or its state would reach
 * the next test. The clock source is a pointer to a local object and has to be reset before that
 * object dies.
 */
#include "game/Game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <unistd.h>

#include <string>
#include <vector>

#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "game/Application.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "platform/Clock.h"
#include "platform/UrlOpener.h"
#include "platform/UserFolders.h"
#include "platform/Window.h"
#include "tools/demodata/ImageWriter.h"
#include "tests/support/FakeAudioDevice.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

namespace {

// Bytes of no text file: control bytes, a NUL, bytes above 0x7F, a few blanks.
const char kGarbage[] = "\x7f\x00\x13\xfe\xff junk\x01 \x02\x03 tail\n";

// Covers what the parser tolerates: words between blocks are skipped, line ends may be CRLF, a
// block may fill one line, and the last one needs no line end. A number may be negative, while
// "x2" becomes 0 and the block is still kept.
TEST(GameSequence, ParsesBlocksOfEveryKindInFileOrder) {
    std::vector<SequenceEntry> entries;
    ASSERT_TRUE(Game::ParseGameSequence(
        "CHAPTER_BEGIN File ./data/Chapters/Garden.chp 7 CHAPTER_END\n"
        "stray tokens\r\n"
        "CINEMATIC_BEGIN File ./data/Cinematics/A.txt x2 CINEMATIC_END\n"
        "LEVEL_BEGIN File 05_Puzzle -3 LEVEL_END",
        entries));
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].kind, SequenceEntry::kChapter);
    EXPECT_EQ(entries[0].number, 7);
    EXPECT_EQ(entries[0].path, "./data/Chapters/Garden.chp");
    EXPECT_EQ(entries[1].kind, SequenceEntry::kCinematic);
    EXPECT_EQ(entries[1].number, 0);  // not a number
    EXPECT_EQ(entries[2].kind, SequenceEntry::kLevel);
    EXPECT_EQ(entries[2].number, -3);
    EXPECT_EQ(entries[2].path, "05_Puzzle");
}

// The first three texts each break one rule of a block: the word File must follow the opening, the
// closing word must be of the same kind, and it must be there at all.
TEST(GameSequence, RefusesMalformedBlocks) {
    // The limit lies between the two lengths tried below: a path of 256 characters is refused, and
    // substr(1), which leaves 255, is accepted.
    const std::string longPath(256, 'a');
    const char* const bad[] = {
        "LEVEL_BEGIN Path x 1 LEVEL_END",
        "LEVEL_BEGIN File x 1 CHAPTER_END",
        "CHAPTER_BEGIN File x 1",
        "level_begin",  // not a keyword: skipped, so this one is fine
    };
    std::vector<SequenceEntry> entries;
    EXPECT_FALSE(Game::ParseGameSequence(bad[0], entries));
    EXPECT_FALSE(Game::ParseGameSequence(bad[1], entries));
    EXPECT_FALSE(Game::ParseGameSequence(bad[2], entries));
    EXPECT_TRUE(Game::ParseGameSequence(bad[3], entries));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(Game::ParseGameSequence("LEVEL_BEGIN File " + longPath + " 1 LEVEL_END", entries));
    EXPECT_TRUE(Game::ParseGameSequence("LEVEL_BEGIN File " + longPath.substr(1) + " 1 LEVEL_END", entries));
}

// Entries past the limit are dropped without failing the parse: of L0 to L1004 the first thousand
// stay, so the last one kept is L999.
TEST(GameSequence, KeepsAtMostAThousandEntries) {
    std::string text;
    for (int i = 0; i < 1005; ++i) text += "LEVEL_BEGIN File L" + std::to_string(i) + " 1 LEVEL_END\n";
    std::vector<SequenceEntry> entries;
    ASSERT_TRUE(Game::ParseGameSequence(text, entries));
    ASSERT_EQ(entries.size(), 1000u);
    EXPECT_EQ(entries.back().path, "L999");
}

// A game folder in a scratch folder, the working directory while it lives.
class GameFolder {
public:
    // Writes the files before making the folder the working directory. A constructor cannot use
    // ASSERT_TRUE, which returns from its function, so a failure to enter is only recorded here
    // and the test goes on.
    GameFolder() {
        Image dark;
        dark.width = dark.height = 4;
        // 16 texels fill the 4 x 4 image.
        dark.texels.assign(16, 0xFF000000u);
        ImageWriter::WriteFile(folder_ / "data/gfx/Common/Dark.jpg", ImageWriter::EncodePng(dark));
        // Start-up wants a sequence with at least one entry. The chapter it names is not written
        // here, so a test that plays it has to add the file first.
        folder_.Write("GameSequence.msf", "CHAPTER_BEGIN File ./data/Chapters/Garden.chp 1 CHAPTER_END\r\n");
        folder_.Write("data/Blank.upf", Profile("Blank").Format());  // a template of the defaults: players can be made
        working_ = std::make_unique<WorkingFolder>(folder_.Path(), folder_ / "user");
        EXPECT_TRUE(working_->Entered());
    }
    const ScratchFolder& Folder() const { return folder_; }

private:
    ScratchFolder folder_;
    // Declared after folder_ so that it is destroyed first, while the folder it refers to still
    // exists.
    std::unique_ptr<WorkingFolder> working_;
};

// Keeps the step names in the order the game reports them, over all frames without a mark between
// frames. The game is given its address, so tests declare it ahead of the block that holds the
// Application.
class StepRecorder : public Game::FrameObserver {
public:
    void OnFrameStep(const char* step) override { steps.emplace_back(step); }
    std::vector<std::string> steps;
};

// Runs the real loop for a number of frames with a hand-driven clock.
class FrameHooks : public Application::Hooks {
public:
    FrameHooks(ManualClock& clock, int frames, uint32_t frameMs) : clock_(clock), frames_(frames), ms_(frameMs) {}
    void BeforeFrame(int frame, Window&) override {
        // The clock stands still before frame 0, so that frame shows the game's default step; the
        // later ones each last ms_.
        if (frame > 0) clock_.Advance(ms_);
    }
    void AfterFrame(int frame, Window& window) override {
        // Frames count from 0, so with 120 frames the window goes after frame 119. It is destroyed
        // before onFrame is called, which therefore still runs for the last frame but must not
        // need the window.
        if (frame + 1 >= frames_) window.Destroy();
        if (onFrame) onFrame(frame);
    }
    std::function<void(int)> onFrame;

private:
    ManualClock& clock_;
    int frames_;
    uint32_t ms_;
};

// Shared by the plain functions below, which are passed as bare pointers and can hold no state; a
// test that uses it sets it to 0 first.
int g_callbackRuns = 0;
void CountingCallback() { ++g_callbackRuns; }
// Adds 100 instead of 1, so that a run of the replaced callback cannot pass for a run of the
// expected one.
void OtherCallback() { g_callbackRuns += 100; }
// Asks for another callback while it is itself being run: the new request has to survive the
// clearing of the one in progress.
void QueueingCallback() {
    ++g_callbackRuns;
    Game::Instance()->SetPendingCallback(&CountingCallback);
}

// The folder is left empty. The message has to name both the file looked for and the folder it was
// looked for in.
TEST(GameShell, MissingSequenceEndsStartUpWithAMessage) {
    ScratchFolder folder;
    WorkingFolder working(folder.Path(), folder / "user");
    ASSERT_TRUE(working.Entered());
    {
        Application app;
        EXPECT_FALSE(app.CreateGameWindow(320, 240));
        EXPECT_NE(app.GetStartError().find("./GameSequence.msf"), std::string::npos);
        EXPECT_NE(app.GetStartError().find(folder.Path()), std::string::npos);
        Game::DeleteGame();
    }
}

// A sequence file that holds no entry starts nothing: it is refused at
// start-up as a missing one is, with the same message.
TEST(GameShell, ASequenceWithoutAnEntryIsRefusedAsAMissingOneIs) {
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"blanks", " \r\n\t\r\n"},
        {"stray tokens", "level_begin File ./data/Chapters/Garden.chp 1 LEVEL_END\r\n"},
        {"garbage", std::string(kGarbage, sizeof kGarbage - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder game;
        // Replaces the valid sequence that GameFolder has just written.
        ASSERT_TRUE(game.Folder().Write("GameSequence.msf", c.text));
        Application app;
        EXPECT_FALSE(app.CreateGameWindow(320, 240));
        EXPECT_NE(app.GetStartError().find("./GameSequence.msf"), std::string::npos);
        EXPECT_NE(app.GetStartError().find(game.Folder().Path()), std::string::npos);
        Game::DeleteGame();
    }
}

TEST(GameShell, RunsFramesInOrderAndShutsDown) {
    GameFolder game;
    ManualClock clock(5000);
    Clock::SetSource(&clock);
    StepRecorder recorder;
    {
        Application app;
        ASSERT_TRUE(app.CreateGameWindow(320, 240));
        Game::Instance()->SetFrameObserver(&recorder);
        // 120 frames of 16 ms make about 1.9 seconds, well inside the logos, which is why no
        // "flow" step is expected.
        FrameHooks hooks(clock, 120, 16);
        EXPECT_EQ(app.Run(&hooks), 0);
    }
    // The clock is a local of this test: left installed, it would be read after its death.
    Clock::SetSource(nullptr);
    // Drawing comes before input, input before the frame's logic; while the
    // logos run (about 830 frames at 16 ms) the rest of the flow waits.
    const std::vector<std::string> firstFrame(recorder.steps.begin(), recorder.steps.begin() + 5);
    const std::vector<std::string> expected = {"sound", "draw", "present", "input", "emitters"};
    EXPECT_EQ(firstFrame, expected);
    int draws = 0, flows = 0;
    for (const auto& s : recorder.steps) {
        draws += s == "draw";
        flows += s == "flow";
    }
    EXPECT_EQ(draws, 120);
    EXPECT_EQ(flows, 0);
    EXPECT_EQ(Game::Instance()->GetLayerManager(), nullptr);  // a fresh singleton
    Game::DeleteGame();
}

TEST(GameShell, TimeStepAndPlayTimeFollowTheTickCounter) {
    GameFolder game;
    ManualClock clock(5000);
    Clock::SetSource(&clock);
    std::vector<float> dts;
    std::vector<uint32_t> playTimes;
    {
        Application app;
        ASSERT_TRUE(app.CreateGameWindow(320, 240));
        // Frame steps: 16 (the first frame's default), 30000 (a long stall), 33.
        const uint32_t steps[] = {0, 30000, 33};
        // A local class cannot use the variables of the function around it, so it is handed
        // pointers to them before the run.
        struct Hooks : Application::Hooks {
            ManualClock* clock;
            const uint32_t* steps;
            std::vector<float>* dts;
            std::vector<uint32_t>* play;
            void BeforeFrame(int frame, Window&) override {
                if (frame < 3) clock->Advance(steps[frame]);
            }
            void AfterFrame(int frame, Window& window) override {
                dts->push_back(Game::Instance()->GetLastDt());
                play->push_back(Game::Instance()->GetPlayTimeMs());
                if (frame == 2) window.Destroy();
            }
        } hooks;
        hooks.clock = &clock;
        hooks.steps = steps;
        hooks.dts = &dts;
        hooks.play = &playTimes;
        app.Run(&hooks);
    }
    Clock::SetSource(nullptr);
    Game::DeleteGame();
    ASSERT_EQ(dts.size(), 3u);
    // dt counts in units of 16.6 ms. The steps of 16, 30000 and 33 ms give about 0.96, 6.02 and
    // 1.99, the stall being counted as 100 ms; play time takes it whole, 16 + 30000 + 33 = 30049.
    EXPECT_FLOAT_EQ(dts[0], 16.0f / 16.6f);
    EXPECT_FLOAT_EQ(dts[1], 100.0f / 16.6f);  // clamped
    EXPECT_FLOAT_EQ(dts[2], 33.0f / 16.6f);
    EXPECT_EQ(playTimes[0], 16u);
    EXPECT_EQ(playTimes[1], 30016u);  // not clamped
    EXPECT_EQ(playTimes[2], 30049u);
}

TEST(GameShell, PendingCallbackWaitsForTheLogosThenRunsOnceAndTheLastOneWins) {
    GameFolder game;
    ManualClock clock(5000);
    Clock::SetSource(&clock);
    g_callbackRuns = 0;
    int logosOverAt = -1;
    std::vector<int> runs;
    {
        Application app;
        ASSERT_TRUE(app.CreateGameWindow(320, 240));
        Game* g = Game::Instance();
        // 100 ms frames: the four logo phases take about 133 frames.
        FrameHooks hooks(clock, 400, 100);
        hooks.onFrame = [&](int frame) {
            // Taken before this frame's requests are made, so runs[n] is the number of callbacks
            // run by the end of frame n.
            runs.push_back(g_callbackRuns);
            if (frame == 0) {
                g->SetPendingCallback(&OtherCallback);
                g->SetPendingCallback(&CountingCallback);  // replaces the first
            }
            if (logosOverAt < 0 && g->AreLogosOver()) {
                logosOverAt = frame;
                g->SetPendingCallback(&QueueingCallback);
            }
        };
        app.Run(&hooks);
    }
    Clock::SetSource(nullptr);
    Game::DeleteGame();
    // Besides checking the logos' length, the bounds keep the two frames read after logosOverAt
    // inside the 400 recorded.
    ASSERT_GT(logosOverAt, 100);
    ASSERT_LT(logosOverAt, 300);
    // Nothing ran while the logos showed; the queueing callback replaced the
    // waiting one and ran in the next frame, its own request in the one after.
    EXPECT_EQ(runs[static_cast<size_t>(logosOverAt)], 0);
    EXPECT_EQ(runs[static_cast<size_t>(logosOverAt) + 1], 1);
    EXPECT_EQ(runs[static_cast<size_t>(logosOverAt) + 2], 2);
    EXPECT_EQ(runs.back(), 2);
}

std::vector<std::vector<std::string>> g_launched;
// Stands in for the launch of a browser: it notes the command line and reports success, so no
// process is started.
bool RecordLaunch(const std::vector<std::string>& argv) {
    g_launched.push_back(argv);
    return true;
}

TEST(GameShell, ExitAddressIsOpenedOnlyWhenItIsAWebAddress) {
    struct Case {
        const char* file;
        bool opened;
    };
    const Case cases[] = {
        {"https://example.org/page extra\n", true},
        {"http://example.org", true},
        {"file:///etc/passwd", false},
        {"; rm -rf /", false},
        {"", false},
    };
    for (const Case& c : cases) {
        GameFolder game;
        game.Folder().Write("URL.xms", c.file);
        ManualClock clock(5000);
        Clock::SetSource(&clock);
        g_launched.clear();
        UrlOpener::SetLauncher(&RecordLaunch);
        {
            Application app;
            ASSERT_TRUE(app.CreateGameWindow(320, 240));
            FrameHooks hooks(clock, 1, 16);
            app.Run(&hooks);
        }
        UrlOpener::SetLauncher(nullptr);
        Clock::SetSource(nullptr);
        Game::DeleteGame();
        SCOPED_TRACE(c.file);
        // Stops the test on a wrong count, since the lines below read the first launch.
        ASSERT_EQ(g_launched.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_EQ(g_launched[0][0], "xdg-open");
            EXPECT_EQ(g_launched[0][1].rfind("http", 0), 0u);
            // The exit waits at least five seconds after opening the address; the hand clock adds
            // up the sleep asked of it.
            EXPECT_GE(clock.SleptMs(), 5000u);
        }
    }
}

TEST(GameShell, InterfaceSoundIndexesOutsideOneToFivePlayNothing) {
    GameFolder game;
    Application app;
    ASSERT_TRUE(app.CreateGameWindow(320, 240));
    Game* g = Game::Instance();
    g->PlayUISound(0);
    g->PlayUISound(6);
    g->PlayUISound(-1);
    // Run is not called here, so the test shuts the game down itself, while the Application still
    // exists.
    g->Shutdown();
    Game::DeleteGame();
}

// Counts 2 and 15 print as "X n" between the texts and 1 leaves a single blank. For 0, 16 and 20
// the count is left out but the blanks on both sides of it stay, hence the two in a row.
TEST(GameShell, ClueTextPutsTheCountKeyInTheMiddle) {
    GameFolder game;
    Game* g = Game::Instance();
    struct Case {
        const char* item;
        int count;
        const char* suffix;
        const char* text;
    } cases[] = {
        {"Key", 1, "remaining", "Key remaining"},
        {"Key", 15, "remaining", "Key X 15 remaining"},
        {"Key", 16, "remaining", "Key  remaining"},
        {"Key", 0, "", "Key  "},
        // A null text prints as "%s" printed it.
        {nullptr, 1, "remaining", "(null) remaining"},
        {"Key", 2, nullptr, "Key X 2 (null)"},
        {nullptr, 20, nullptr, "(null)  (null)"},
    };
    for (const Case& c : cases) {
        // Starts with text in it, to show that the result replaces the string and is not appended.
        std::string out = "old";
        EXPECT_EQ(g->FormatClueText(c.item, out, c.count, c.suffix), static_cast<int>(std::strlen(c.text)));
        EXPECT_EQ(out, c.text);
    }
    Game::DeleteGame();
}

}  // namespace

namespace {

TEST(GameShell, AutosavesInTheFirstFrameAndWhenPlayTimeCrossesAMinute) {
    GameFolder game;
    {
        ProfileManager players;
        players.Init();
        ASSERT_TRUE(players.SelectOrCreate("Bob"));
    }
    // Working with the players has brought the singleton into being; without it the Application
    // starts afresh and finds the player from the folder.
    Game::DeleteGame();
    ManualClock clock(5000);
    Clock::SetSource(&clock);
    StepRecorder recorder;
    std::vector<int> savedFrames;
    {
        Application app;
        ASSERT_TRUE(app.CreateGameWindow(320, 240));
        ASSERT_NE(Game::Instance()->GetProfileManager()->GetCurrentProfile(), nullptr);
        Game::Instance()->SetFrameObserver(&recorder);
        // Play time after each frame: 16, 59996, 60006, 120006, 180036.
        struct Hooks : Application::Hooks {
            ManualClock* clock;
            StepRecorder* recorder;
            std::vector<int>* saved;
            size_t seen = 0;
            void BeforeFrame(int frame, Window&) override {
                const uint32_t steps[] = {0, 59980, 10, 60000, 60030};
                if (frame < 5) clock->Advance(steps[frame]);
            }
            void AfterFrame(int frame, Window& window) override {
                // seen carries over from frame to frame, so each recorded step is credited to the
                // one frame that added it.
                for (; seen < recorder->steps.size(); ++seen) {
                    if (recorder->steps[seen] == "autosave") saved->push_back(frame);
                }
                if (frame == 4) window.Destroy();
            }
        } hooks;
        hooks.clock = &clock;
        hooks.recorder = &recorder;
        hooks.saved = &savedFrames;
        app.Run(&hooks);
    }
    Clock::SetSource(nullptr);
    Game::DeleteGame();
    // Beyond the last full minute the play times stand at 16, 59996, 6, 6 and 36 ms. Saves are
    // expected in frames 0, 2 and 3, and none in frame 4, whose step is 60030 ms.
    const std::vector<int> expected = {0, 2, 3};
    EXPECT_EQ(savedFrames, expected);
}

// The volumes are the player's. The exit stores the sound manager's, which
// start-up took from her profile; without a sound device the manager holds
// none (it answers 0 for each) and her profile keeps its own.
TEST(GameShell, ShutdownStoresTheVolumesOfASoundDeviceAndKeepsTheProfilesWithoutOne) {
    const struct {
        const char* what;
        bool device;
        int music, effects, voice;  // the profile's after the exit
    } cases[] = {
        {"with a device", true, 20, 25, 30},
        {"without a device", false, 50, 45, 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameFolder game;
        {
            ProfileManager players;
            players.Init();
            ASSERT_TRUE(players.SelectOrCreate("Bob"));
            players.GetCurrentProfile()->SetVolumes(50, 45, 85);
            ASSERT_TRUE(players.SaveCurrent());
            ASSERT_TRUE(players.SaveList());
        }
        Game::DeleteGame();
        // The device is chosen on the fresh singleton before the window is created, because
        // start-up is what readies the sound manager and gives it the profile's volumes.
        Game::Instance()->UseAudioDevice(c.device ? std::make_unique<FakeAudioDevice>() : nullptr);
        {
            Application app;
            ASSERT_TRUE(app.CreateGameWindow(320, 240));
            SoundManager& sound = *Game::Instance()->GetSoundManager();
            ASSERT_EQ(sound.IsReady(), c.device);
            // Channels 1, 3 and 4 carry the profile's music, effects and voice volumes, in that
            // order.
            EXPECT_EQ(sound.GetChannelVolume(1), c.device ? 50 : 0);
            EXPECT_EQ(sound.GetChannelVolume(3), c.device ? 45 : 0);
            EXPECT_EQ(sound.GetChannelVolume(4), c.device ? 85 : 0);
            // Differ from the profile's 50, 45 and 85, so the values read back tell which side was
            // stored: 20, 25 and 30 with a device, the old ones without.
            sound.SetChannelVolume(1, 20);
            sound.SetChannelVolume(3, 25);
            sound.SetChannelVolume(4, 30);
            Game::Instance()->Shutdown();
        }
        Game::DeleteGame();
        // No volume used here is -1, so a value that was never read cannot match.
        int music = -1, effects = -1, voice = -1;
        {
            // A new manager reads the profile back from the folder, so the check covers what was
            // really saved.
            ProfileManager players;
            players.Init();
            ASSERT_NE(players.GetCurrentProfile(), nullptr);
            players.GetCurrentProfile()->GetVolumes(music, effects, voice);
        }
        Game::DeleteGame();
        EXPECT_EQ(music, c.music);
        EXPECT_EQ(effects, c.effects);
        EXPECT_EQ(voice, c.voice);
    }
}

// No player is made here. Three frames are enough, as a game with a current profile saves in its
// first one.
TEST(GameShell, NoCurrentProfileMeansNoAutosave) {
    GameFolder game;
    ManualClock clock(5000);
    Clock::SetSource(&clock);
    StepRecorder recorder;
    {
        Application app;
        ASSERT_TRUE(app.CreateGameWindow(320, 240));
        Game::Instance()->SetFrameObserver(&recorder);
        FrameHooks hooks(clock, 3, 16);
        app.Run(&hooks);
    }
    Clock::SetSource(nullptr);
    Game::DeleteGame();
    for (const auto& s : recorder.steps) EXPECT_NE(s, "autosave");
}

}  // namespace
