/*
 * Checks how chapter text is parsed and how LevelManager carries a chapter from the loading screen
 * to its first scene. The first two tests call ChapterFile directly, on strings and on paths in a
 * scratch folder. The others share a fixture that writes a small game folder, enters it and starts
 * an Application on a hand-driven clock. They call LoadChapter or go through the menu, step the
 * game update by update, and read the result from quad counts, the recorded sound events, the
 * profile and the current level. The files have to be in place before the Application starts, and
 * tests that load several chapters in a row call UnloadLevel and clear the sound events between
 * rounds.
 */
#include "game/ChapterFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/VideoLayer.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/GameHUD.h"
#include "game/ui/UIButton.h"
#include "game/ui/UICanvas.h"
#include "platform/Clock.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/RefusalLines.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SoundEventLog.h"
#include "tests/support/WorkingFolder.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tools/demodata/SoundWriter.h"

namespace {

TEST(ChapterFileRules, ReadsTheThreeNamesAndCountsTheStepTokens) {
    // 255 characters is the longest token accepted. The cases below add one more character to
    // reach 256, once in a name and once in a step token, and both are refused.
    const std::string longest(255, 'x');
    struct Case {
        std::string text;
        bool ok;
        int steps;
    };
    // The step count is the number of tokens after the third name, plus one if the text ends in a
    // blank; a run of blanks separates only once. So "a   b" followed by three newlines gives a, b
    // and the final blank, 3 steps. The explicit length 24 keeps the zero byte and what follows it
    // in the string, and the split literals stop a hex escape from swallowing the next letters,
    // since d, e and b are hex digits too.
    const Case cases[] = {
        {"Garden DUMMY 01_HouseV1", true, 0},
        {"Garden DUMMY 01_HouseV1\r\n", true, 1},  // the final blank is a step
        {"Garden Intro.avi 01_HouseV1 a b c", true, 3},
        {"Garden Intro.avi 01_HouseV1 a b c\n", true, 4},
        {"  Garden\tIntro.avi\n01_HouseV1\n\na   b\n\n\n", true, 3},
        {longest + " DUMMY " + longest, true, 0},
        {"", false, 0},
        {"   \r\n", false, 0},
        {"Garden DUMMY", false, 0},
        {"Garden DUMMY\r\n", false, 0},
        {longest + "x DUMMY 01_HouseV1", false, 0},
        {"Garden DUMMY 01_HouseV1 " + longest + "x", false, 0},
        // A control byte in one of the three names: binary, no chapter file.
        {std::string("Garden DUMMY 01_House\0V1", 24), false, 0},
        {"Gar\x01" "den DUMMY 01_HouseV1", false, 0},
        {"Garden DUMMY\x7f 01_HouseV1", false, 0},
        {"Garden DUMMY 01_HouseV1 a\x02" "b", true, 1},  // a step is only counted
        {"Garden DUMMY 01_HouseV1 \xe9" "t\xe9", true, 1},
    };
    for (const Case& c : cases) {
        ChapterFile file;
        // No accepted case gives a negative count, so -7 still standing after a refusal shows that
        // the field was not written.
        file.stepCount = -7;
        ASSERT_EQ(ChapterFile::Parse(c.text, file), c.ok) << c.text.substr(0, 40);
        if (!c.ok) {
            EXPECT_EQ(file.stepCount, -7) << "a refused file leaves the result alone";
            continue;
        }
        EXPECT_EQ(file.stepCount, c.steps) << c.text.substr(0, 40);
        // The size limit leaves out the accepted case built from two 255-character names; the
        // other accepted cases share the names Garden and 01_HouseV1.
        if (c.text.size() < 100) {
            EXPECT_EQ(file.name, "Garden");
            EXPECT_EQ(file.firstScene, "01_HouseV1");
        }
    }
    ChapterFile file;
    ASSERT_TRUE(ChapterFile::Parse("Garden Intro.avi 01_HouseV1", file));
    EXPECT_EQ(file.video, "Intro.avi");
}

TEST(ChapterFileRules, RefusesMissingFilesAndUnsafePaths) {
    // The file outside the game folder is well formed, so when it is refused below the reason is
    // its path and not its content.
    ScratchFolder scratch;
    ASSERT_TRUE(scratch.Write("game/data/Chapters/A.chp", "A DUMMY S\n"));
    ASSERT_TRUE(scratch.Write("outside.chp", "A DUMMY S\n"));
    WorkingFolder working(scratch / "game", scratch / "user");
    ASSERT_TRUE(working.Entered());
    ChapterFile file;
    EXPECT_TRUE(ChapterFile::Read("./data/Chapters/A.chp", file));
    // The one step is the newline at the end of the file.
    EXPECT_EQ(file.stepCount, 1);
    EXPECT_FALSE(ChapterFile::Read("./data/Chapters/B.chp", file));
    EXPECT_FALSE(ChapterFile::Read("../outside.chp", file));
    // This path starts inside the data folder and climbs out again, so looking at its beginning
    // alone would not be enough to refuse it.
    EXPECT_FALSE(ChapterFile::Read("./data/../../outside.chp", file));
    EXPECT_FALSE(ChapterFile::Read(scratch / "outside.chp", file));
    // A folder exists under this path but cannot be read as a chapter.
    EXPECT_FALSE(ChapterFile::Read("./data/Chapters", file));
}

// The story's sound track lies beside the video under the same path with .ogg appended, and the
// sound events name it that way.
const std::string kVideo = "./data/gfx/Videos/Story.avi";

// A game folder of our own: chapters, a 1 s story video with its track, the
// loading pictures, the music and two scenes (probes stand in for them).
class ChapterTest : public ::testing::Test {
protected:
    // Order matters here: the files are written first, then the working folder is entered so that
    // "./data" leads to them, then any Game left by an earlier test is dropped and the manual
    // clock installed, and only then is the Application made. A fatal failure in SetUp keeps the
    // test body from running.
    void SetUp() override {
        DemoDataWriter out(scratch_ / "game");
        out.Text("./GameSequence.msf", {"CHAPTER_BEGIN", "File ./data/Chapters/Garden.chp 1", "CHAPTER_END"});
        out.Text("./data/StringBank.txt", {"Skip Story", "Skip Story!"});
        VideoWriter::Options story;
        story.frames = 10;  // 1 s at 10 a second
        out.Avi(kVideo, story, [](int, Image&) {});
        out.Avi("./data/gfx/Videos/Intro.avi", story, [](int, Image&) {});
        out.Ogg(kVideo + ".ogg", SoundWriter::Tone(300, 0.5, 22050, 1));
        for (const char* picture : {"Loading.png", "ProgressBar.png", "LevelTransition.png"}) {
            out.Png(std::string("./data/gfx/Common/") + picture, DemoDataPicture(64, 64, 0xFF000000u));
        }
        for (const char* track : {"Track", "Rain", "QuartersMusic", "BedroomMusic"}) {
            out.Ogg(std::string("./data/sfx/Background/") + track + ".ogg", SoundWriter::Tone(200, 0.2, 22050, 1));
        }
        std::string blank = "Blank\r\n60\r\n70\r\n80\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\n(empty)\r\n(empty)\r\n0\r\n2\r\n";
        // Each scene gets four lines in the blank profile and a level file of its own, so both
        // names are known to the profile and to the level folder.
        for (const std::string scene : {"01_House", "05_MagicRoom"}) {
            blank += scene + "\r\n-1\r\n1\r\n" + std::string(31, '0') + "\r\n";
            const std::string version = scene + "V1";
            out.Binary("./data/levels/" + scene + "/" + version + "/" + version + ".lvl", {0, 0, 0, 0, 4, 0, 0, 0});
        }
        ASSERT_TRUE(out.Ok()) << out.Error();
        scratch_.Write("game/data/Blank.upf", blank + "0\r\n0\r\n0\r\n");
        // The default chapter has 3 steps: a, b and the final line break.
        Chapter("Garden.chp", "Garden Story.avi 01_HouseV1 a b\r\n");

        working_ = std::make_unique<WorkingFolder>(scratch_ / "game", scratch_ / "user");
        ASSERT_TRUE(working_->Entered());
        Game::DeleteGame();
        Clock::SetSource(&clock_);
        app_ = std::make_unique<Application>();
        ASSERT_TRUE(app_->CreateGameWindow(1024, 768));
        ASSERT_TRUE(Game::Instance()->GetProfileManager()->SelectOrCreate("Tess"));
        Game::Instance()->SetSoundListener(&sounds_);
        levels_ = Game::Instance()->GetLevelManager();
        ASSERT_NE(levels_, nullptr);
        ProbeLevel::RegisterAll(*levels_, &log_);
        levels_->Update(1.0f);  // makes the game HUD
    }

    // The game and the clock were given pointers to sounds_ and clock_, which are members of this
    // fixture, so both are detached before the members are destroyed. The listener goes first, so
    // sounds released during Shutdown are no longer recorded. The working folder is left last,
    // once the game is gone.
    void TearDown() override {
        Game::Instance()->SetSoundListener(nullptr);
        Game::Instance()->Shutdown();
        app_.reset();
        Game::DeleteGame();
        Clock::SetSource(nullptr);
        working_.reset();
    }

    // Writes a chapter file or replaces one of the same name. The assertion returns from this
    // helper only, so the calling test goes on after a failure here.
    void Chapter(const std::string& name, const std::string& text) {
        ASSERT_TRUE(scratch_.Write("game/data/Chapters/" + name, text));
    }
    Profile* CurrentProfile() { return Game::Instance()->GetProfileManager()->GetCurrentProfile(); }
    Layer* Shared(const char* name) { return Game::Instance()->GetLayerManager()->FindLayer("LEVELMANAGER", name); }
    // Counts the quads still alive, as slots minus removed ones. A missing layer gives -1, so a
    // check for 0 also proves that the layer exists.
    int Quads(const char* name) {
        Layer* layer = Shared(name);
        return layer ? layer->GetSlotCount() - layer->GetRemovedCount() : -1;
    }
    // Left and right screen edges of a quad.
    std::pair<float, float> Edges(const char* layerName, int id) {
        // The layer must exist, as only an unknown quad id is handled, with the pair -1, -1.
        const LayerVertex* v = Shared(layerName)->FindQuadVertices(id);
        if (!v) return {-1.0f, -1.0f};
        // Takes the smallest and largest x over the six vertices of the quad's two triangles, so
        // the result does not depend on their order.
        float left = v[0].x, right = v[0].x;
        for (int i = 1; i < 6; ++i) {
            left = std::min(left, v[i].x);
            right = std::max(right, v[i].x);
        }
        return {left, right};
    }
    std::string CurrentName() {
        return levels_->GetCurrentLevel() ? levels_->GetCurrentLevel()->GetName() : std::string("(none)");
    }
    // Updates at dt 1 until the loading ends; their count.
    int LoadToTheEnd() {
        int updates = 0;
        // The cap of 1000 keeps a loading that never ends from hanging the test.
        while (levels_->IsLoading() && updates < 1000) {
            const int result = levels_->Update(1.0f);
            // Update has to return 1 through the 50 waiting updates and the partial steps, which
            // is the first 53 updates for the Garden chapter. The next one fills the bar and
            // returns -1, so results are not checked from there on.
            if (updates < 50 + levels_->GetStepCount()) {
                EXPECT_EQ(result, 1) << updates;
            }
            ++updates;
        }
        return updates;
    }

    // Declared first and so destroyed last: the folder on disk outlives the members that work in
    // it.
    ScratchFolder scratch_;
    // Milliseconds, which move only when a test advances them. Calls to Update alone therefore do
    // not bring the video nearer to its end.
    ManualClock clock_{100000};
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<Application> app_;
    LevelManager* levels_ = nullptr;
    ProbeLevel::Log log_;
    // Events are kept as text such as "loop <path> 1" and pile up over a test, so a test that
    // counts them per round has to clear them itself.
    SoundEventLog sounds_;
};

TEST_F(ChapterTest, RefusedChapterFilesStartNothingButStillHideTheHudsAndReleaseTheMusic) {
    // The paths fail for different reasons: no such file, a missing third name, a name of 256
    // characters, and a well-formed file outside the game folder, reached by a relative and by an
    // absolute path.
    Chapter("Short.chp", "Garden DUMMY\n");
    Chapter("Long.chp", "Garden DUMMY " + std::string(256, 'S') + "\n");
    ASSERT_TRUE(scratch_.Write("Outside.chp", "Garden DUMMY 01_HouseV1\n"));
    for (const std::string& path : std::vector<std::string>{"./data/Chapters/None.chp", "./data/Chapters/Short.chp", "./data/Chapters/Long.chp",
                                   "../Outside.chp", std::string(scratch_ / "Outside.chp")}) {
        // The music is loaded anew in each round because the refused load releases it; without
        // this, the -1 below would prove nothing after the first round.
        levels_->LoadMusic();
        ASSERT_GT(levels_->GetTrack(), 0);
        EXPECT_FALSE(levels_->LoadChapter(path.c_str())) << path;
        EXPECT_EQ(levels_->GetTrack(), -1) << path;
        EXPECT_FALSE(levels_->IsLoading());
        EXPECT_FALSE(levels_->IsActive());
        EXPECT_EQ(Quads("LoadingScreenLayer"), 0);
        EXPECT_FALSE(levels_->GetGameHUD()->IsVisible());
    }
    EXPECT_FALSE(levels_->LoadChapter(nullptr));
}

// Loading a chapter saves the profile: what was played since the last save
// is on disk once the loading screen shows.
TEST_F(ChapterTest, LoadingAChapterSavesTheProfileFirst) {
    ProfileManager* players = Game::Instance()->GetProfileManager();
    // Reads the profile file into a fresh Profile, so it sees what is on disk and not the player's
    // state in memory. A file that does not load gives -1.
    auto storedStage = [&] {
        Profile stored("");
        return stored.Load(players->GetFolder(), ProfileManager::ProfileFileName("Tess"))
                   ? stored.GetLevelStage("05_MagicRoom")
                   : -1;
    };
    ASSERT_EQ(storedStage(), 1);
    CurrentProfile()->SetLevelStage("05_MagicRoom", 3);
    // The change is still in memory only. The 3 found after LoadChapter can therefore come from
    // nothing but the save made there.
    ASSERT_EQ(storedStage(), 1);
    ASSERT_TRUE(levels_->LoadChapter("./data/Chapters/Garden.chp"));
    EXPECT_EQ(storedStage(), 3);
}

TEST_F(ChapterTest, TheLoadingTimelineAtDtOne) {
    struct Case {
        const char* text;
        int steps;
    };
    // With DUMMY in place of a video, the scene follows the loading directly. The step counts 0, 1
    // and 4 cover a bar with no partial step, one that goes from empty straight to full, and one
    // that grows in quarters.
    const Case cases[] = {
        {"Fixture DUMMY 05_MagicRoomV1", 0},
        {"Fixture DUMMY 05_MagicRoomV1\n", 1},
        {"Fixture DUMMY 05_MagicRoomV1 a b c\r\n", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Puts away the scene started in the previous round, so that CurrentName is "(none)" again
        // while this one loads.
        levels_->UnloadLevel();
        Chapter("Fixture.chp", c.text);
        ASSERT_TRUE(levels_->LoadChapter("./data/Chapters/Fixture.chp"));
        EXPECT_EQ(levels_->GetStepCount(), c.steps);
        EXPECT_EQ(levels_->GetChapterName(), "Fixture");
        EXPECT_STREQ(Game::Instance()->GetCursor(), "HIDDEN");
        EXPECT_EQ(Quads("LoadingScreenLayer"), 1);
        const int bar = levels_->GetProgressQuad();
        ASSERT_GT(bar, 0);
        // Until the first step the bar waits off the left side of the screen, with its right edge
        // at -899.5.
        EXPECT_FLOAT_EQ(Edges("ProgressBarLayer", bar).second, -900.0f + 0.5f);

        // The bare screen for 50 updates; the music comes with the 50th.
        for (int i = 1; i <= 50; ++i) {
            // Checked before each update, so the track must still be missing after 49 updates and
            // be there after the 50th.
            EXPECT_EQ(levels_->GetTrack(), -1) << i;
            EXPECT_EQ(levels_->Update(1.0f), 1);
            EXPECT_TRUE(levels_->IsActive());
            EXPECT_FALSE(levels_->IsFinished());
        }
        EXPECT_GT(levels_->GetTrack(), 0);
        EXPECT_EQ(levels_->GetLoadingStep(), 0);
        // One partial step per update, f = step / stepCount before it advances.
        for (int step = 0; step < c.steps; ++step) {
            EXPECT_EQ(levels_->Update(1.0f), 1);
            // With 4 steps f runs 0, 0.25, 0.5, 0.75, which puts the right edge at 132.5, 324.5,
            // 516.5 and 708.5; the full width of 768 is reached only in the update after the loop.
            // With 0 steps the loop does not run, so nothing is divided by zero.
            const float f = static_cast<float>(step) / static_cast<float>(c.steps);
            EXPECT_NEAR(Edges("ProgressBarLayer", bar).first, 132.5f, 0.01f);
            EXPECT_NEAR(Edges("ProgressBarLayer", bar).second, 132.5f + 768 * f, 0.01f) << step;
            EXPECT_EQ(Quads(LevelManager::kTransitionLayer), 0);
        }
        // The full bar and the black cover, whose fade starts in the same update.
        EXPECT_EQ(levels_->Update(1.0f), -1);
        EXPECT_NEAR(Edges("ProgressBarLayer", bar).second, 900.5f, 0.01f);
        EXPECT_EQ(Quads(LevelManager::kTransitionLayer), 1);
        EXPECT_FLOAT_EQ(levels_->GetTransitionAlpha(), 0.02f);
        // Counts the updates the fade needs by adding 0.02 in float, as float rounding decides
        // whether the sum reaches 1 at the 50th addition or one later. The count starts at 1
        // because the update above already made the first step.
        float alpha = 0.02f;
        int fade = 1;
        while (alpha < 1.0f) {
            alpha += 0.02f;
            ++fade;
        }
        // Runs all but the last update of the fade. For a fade of 50 that is 48 here, with one
        // made before and one left to make below.
        for (int i = 2; i < fade; ++i) {
            ASSERT_TRUE(levels_->IsLoading()) << i;
            levels_->Update(1.0f);
        }
        EXPECT_TRUE(levels_->IsLoading());
        EXPECT_EQ(CurrentName(), "(none)");
        // The update that completes the cover does the whole change at once: it ends the loading,
        // starts the scene, empties the three layers and brings the cursor back.
        levels_->Update(1.0f);
        EXPECT_FALSE(levels_->IsLoading());
        EXPECT_EQ(CurrentName(), "05_MagicRoomV1");
        EXPECT_EQ(Quads("LoadingScreenLayer"), 0);
        EXPECT_EQ(Quads("ProgressBarLayer"), 0);
        EXPECT_EQ(Quads(LevelManager::kTransitionLayer), 0);
        EXPECT_EQ(levels_->GetProgressQuad(), 0);
        EXPECT_STREQ(Game::Instance()->GetCursor(), "NORMAL");
        EXPECT_FALSE(levels_->IsTutorialMode()) << "only the Garden chapter turns the tutorial on";
        EXPECT_EQ(sounds_.Count("loop ./data/sfx/Background/Track.ogg 1"), 1);
        EXPECT_EQ(sounds_.Count("loop ./data/sfx/Background/Rain.ogg 1"), 1);
        // The counts above expect one start of each track per round, so the events of this round
        // must not reach the next.
        sounds_.events.clear();
    }
}

TEST_F(ChapterTest, ASavedSceneResumesWithoutTheVideoEvenInTheGarden) {
    // The second name is the scene she entered from, and it comes back as the entry of the resumed
    // level.
    CurrentProfile()->SetSavedScene("05_MagicRoomV1", "01_HouseV1");
    ASSERT_TRUE(levels_->LoadChapter("./data/Chapters/Garden.chp"));
    LoadToTheEnd();
    EXPECT_EQ(CurrentName(), "05_MagicRoomV1");
    EXPECT_EQ(levels_->GetCurrentLevel()->GetEntry(), "01_HouseV1");
    EXPECT_EQ(levels_->GetChapterVideoLayer(), nullptr);
    EXPECT_FALSE(levels_->IsTutorialMode());
    // Not even a load of the story's track is recorded, so the video is passed over from the start
    // and not opened and then stopped.
    EXPECT_EQ(sounds_.Count("load " + kVideo + ".ogg 4"), 0);
    EXPECT_EQ(Quads(LevelManager::kTransitionLayer), 0);
    EXPECT_EQ(levels_->GetSkipCanvas()->GetCount(), 0);
}

// A saved scene that can no longer be made resumes in the scene she entered
// it from, and stays her saved scene: once its file is whole again, the next
// start resumes there, not in the scene she was sent back to.
TEST_F(ChapterTest, ASavedSceneThatCannotBeMadeResumesWhereSheCameFromAndStaysSaved) {
    // SetUp writes no level under this name, so the saved scene cannot be made and the entry scene
    // has to serve instead.
    CurrentProfile()->SetSavedScene("17_NowhereV1", "01_HouseV1");
    ASSERT_TRUE(levels_->LoadChapter("./data/Chapters/Garden.chp"));
    const std::string said = RefusalLines::During([&] { LoadToTheEnd(); });
    EXPECT_NE(said.find("cannot make the saved scene 17_NowhereV1; resuming in 01_HouseV1"), std::string::npos) << said;
    EXPECT_EQ(CurrentName(), "01_HouseV1");
    // Starting 01_HouseV1 must not overwrite the saved pair, or the way back to the saved scene
    // would be lost.
    EXPECT_EQ(CurrentProfile()->GetSavedScene(), "17_NowhereV1");
    EXPECT_EQ(CurrentProfile()->GetSavedEntry(), "01_HouseV1");
}

TEST_F(ChapterTest, AFreshGardenTurnsTheTutorialOnAndPlaysTheStoryWithItsTrackAndSkipButton) {
    // Leaves traces of an earlier tutorial, so that the zeros below show a reset and not merely
    // the initial values.
    levels_->SetTutorialMode(true);
    levels_->SetTutorialStep(3, 2);
    ASSERT_TRUE(levels_->LoadChapter("./data/Chapters/Garden.chp"));
    EXPECT_EQ(levels_->GetStepCount(), 3);
    LoadToTheEnd();
    EXPECT_TRUE(levels_->IsTutorialMode());
    for (int step = 1; step <= 4; ++step) EXPECT_EQ(levels_->GetTutorialStep(step), 0) << step;
    ASSERT_NE(levels_->GetChapterVideoLayer(), nullptr);
    EXPECT_EQ(levels_->GetChapterVideoLayer()->GetDepth(), 1000);
    // While the story plays there is no current level yet, although the manager already counts as
    // active.
    EXPECT_EQ(CurrentName(), "(none)");
    EXPECT_TRUE(levels_->IsActive());
    EXPECT_FALSE(levels_->IsFinished());
    EXPECT_EQ(sounds_.Count("load " + kVideo + ".ogg 4"), 1);
    EXPECT_EQ(sounds_.Count("play " + kVideo + ".ogg 4"), 1);
    ASSERT_EQ(levels_->GetSkipCanvas()->GetCount(), 1);
    auto* skip = dynamic_cast<UIButton*>(levels_->GetSkipCanvas()->Find(1));
    ASSERT_NE(skip, nullptr);
    EXPECT_TRUE(skip->HasLabel());
    EXPECT_EQ(skip->GetStyle(), "MEDIUM");
    EXPECT_EQ(std::vector<int>({skip->GetX(), skip->GetY(), skip->GetW(), skip->GetH()}),
              std::vector<int>({820, 20, 158, 60}));

    // The black cover fades off the video; nothing else is updated meanwhile.
    const float before = levels_->GetTransitionAlpha();
    EXPECT_EQ(levels_->Update(1.0f), 1);
    EXPECT_FLOAT_EQ(levels_->GetTransitionAlpha(), before - 0.02f);
    EXPECT_EQ(Quads(LevelManager::kTransitionLayer), 1);
}

TEST_F(ChapterTest, SkipStoryStartsTheFirstSceneAndClearsTheCover) {
    ASSERT_TRUE(levels_->LoadChapter("./data/Chapters/Garden.chp"));
    LoadToTheEnd();
    // One update starts the cover's fade but leaves its quad in place, so the skip comes while the
    // cover is still up and has to remove it.
    levels_->Update(1.0f);
    ASSERT_NE(levels_->GetChapterVideoLayer(), nullptr);
    ASSERT_EQ(Quads(LevelManager::kTransitionLayer), 1);
    // Taken before the skip sets it to 0, and used only in the failure message below.
    const int track = levels_->GetChapterVideoSound();
    LevelManager::OnSkipStory();
    EXPECT_EQ(levels_->GetChapterVideoLayer(), nullptr);
    EXPECT_EQ(Game::Instance()->GetLayerManager()->FindLayer("LEVELMANAGER", LevelManager::kChapterVideoLayer),
              nullptr);
    EXPECT_EQ(CurrentName(), "01_HouseV1");
    EXPECT_TRUE(levels_->IsTutorialMode());
    EXPECT_EQ(Quads(LevelManager::kTransitionLayer), 0);
    EXPECT_EQ(levels_->GetChapterVideoSound(), 0);
    EXPECT_EQ(sounds_.Count("remove " + kVideo + ".ogg 4"), 1) << track;
    EXPECT_EQ(sounds_.Count("loop ./data/sfx/Background/Track.ogg 1"), 1);
    // The button is looked for after one more update, by which time the canvas must be empty.
    levels_->Update(1.0f);
    EXPECT_EQ(levels_->GetSkipCanvas()->GetCount(), 0);
    // A second skip finds no video.
    LevelManager::OnSkipStory();
    // Still one loop event: the second skip did not start the music again.
    EXPECT_EQ(sounds_.Count("loop ./data/sfx/Background/Track.ogg 1"), 1);
}

TEST_F(ChapterTest, TheStoryEndingBeforeTheFadeStillClearsTheCover) {
    ASSERT_TRUE(levels_->LoadChapter("./data/Chapters/Garden.chp"));
    LoadToTheEnd();
    ASSERT_NE(levels_->GetChapterVideoLayer(), nullptr);
    // The cover is still almost opaque. The five updates allowed below take away at most 0.1, so
    // the fade cannot have cleared it by itself when the scene starts.
    EXPECT_GT(levels_->GetTransitionAlpha(), 0.9f);
    clock_.Advance(1500);  // past the video's 1 s, long before the fade's 50 updates
    // Stops as soon as the video layer is gone, which leaves the update after it to be made
    // separately for the skip button.
    for (int i = 0; i < 5 && levels_->GetChapterVideoLayer(); ++i) levels_->Update(1.0f);
    EXPECT_EQ(levels_->GetChapterVideoLayer(), nullptr);
    EXPECT_EQ(CurrentName(), "01_HouseV1");
    EXPECT_EQ(Quads(LevelManager::kTransitionLayer), 0);
    EXPECT_EQ(sounds_.Count("remove " + kVideo + ".ogg 4"), 1);
    EXPECT_EQ(sounds_.Count("loop ./data/sfx/Background/Rain.ogg 1"), 1);
    levels_->Update(1.0f);
    EXPECT_EQ(levels_->GetSkipCanvas()->GetCount(), 0);
}

TEST_F(ChapterTest, AStoryThatDoesNotOpenEndsAtOnce) {
    // One plain name without a file, and two names that carry path parts.
    for (const char* video : {"Missing.avi", "../Story.avi", "/Story.avi"}) {
        SCOPED_TRACE(video);
        levels_->UnloadLevel();
        sounds_.events.clear();
        // The text has no final blank, so there are no partial steps and the full bar follows the
        // 50 waiting updates directly.
        Chapter("Fixture.chp", std::string("Garden ") + video + " 01_HouseV1");
        ASSERT_TRUE(levels_->LoadChapter("./data/Chapters/Fixture.chp"));
        LoadToTheEnd();
        EXPECT_EQ(levels_->GetChapterVideoLayer(), nullptr);
        EXPECT_EQ(CurrentName(), "01_HouseV1");
        EXPECT_EQ(Quads(LevelManager::kTransitionLayer), 0);
        EXPECT_EQ(levels_->GetSkipCanvas()->GetCount(), 0);
        EXPECT_EQ(sounds_.Count("loop ./data/sfx/Background/Track.ogg 1"), 1);
        // The story's track is recorded with a final 4, so no such event may appear: a video that
        // does not open must not start its sound either.
        for (const std::string& event : sounds_.events) EXPECT_EQ(event.find(" 4"), std::string::npos) << event;
    }
}

TEST_F(ChapterTest, LeavingDuringTheLoadingOrTheStoryStopsIt) {
    ASSERT_TRUE(levels_->LoadChapter("./data/Chapters/Garden.chp"));
    // 60 updates end inside the fade to black: 50 of waiting, 3 steps and the full bar make 54,
    // and the fade needs about 50 from there.
    for (int i = 0; i < 60; ++i) levels_->Update(1.0f);
    levels_->UnloadLevel();
    EXPECT_FALSE(levels_->IsActive());
    EXPECT_EQ(Quads("LoadingScreenLayer"), 0);
    EXPECT_EQ(Quads("ProgressBarLayer"), 0);

    // The same chapter must load again after being left halfway, and this time it is left during
    // the story.
    ASSERT_TRUE(levels_->LoadChapter("./data/Chapters/Garden.chp"));
    LoadToTheEnd();
    ASSERT_NE(levels_->GetChapterVideoLayer(), nullptr);
    levels_->UnloadLevel();
    EXPECT_FALSE(levels_->IsActive());
    EXPECT_EQ(Game::Instance()->GetLayerManager()->FindLayer("LEVELMANAGER", LevelManager::kChapterVideoLayer),
              nullptr);
    EXPECT_EQ(CurrentName(), "(none)");
    // One removal in all, since the first round was left before the story's track was loaded.
    EXPECT_EQ(sounds_.Count("remove " + kVideo + ".ogg 4"), 1);
}

// The flow: the play request ("Start Game") of a chapter entry loads it; a
// chapter that does not load leads back to the main menu.
TEST_F(ChapterTest, StartGameLoadsTheChapterOfTheCurrentEntry) {
    Game* game = Game::Instance();
    // Runs frames of 16 ms until the condition holds or the count is used up, and returns whether
    // it holds. The condition is tested before each frame, so one that is already true runs none.
    auto frames = [&](int count, const std::function<bool()>& until) {
        for (int i = 0; i < count && !until(); ++i) {
            clock_.Advance(16);
            game->Frame();
        }
        return until();
    };
    while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
    Game::OnLeftButton(1);  // the intro fades out to the menu
    ASSERT_TRUE(frames(200, [&] { return game->GetMainMenu() != nullptr; }));
    game->SelectFirstChapter();
    ASSERT_EQ(game->GetSequenceIndex(), 0);
    // This only asks for the play; the chapter begins to load some frames later, hence the wait.
    game->RequestPlay();
    ASSERT_TRUE(frames(200, [&] { return levels_->IsLoading(); }));
    EXPECT_EQ(game->GetMainMenu(), nullptr);
    EXPECT_EQ(levels_->GetChapterName(), "Garden");
    ASSERT_TRUE(frames(400, [&] { return levels_->GetChapterVideoLayer() != nullptr; }));
    LevelManager::OnSkipStory();
    // A condition that is never true makes this run exactly one frame.
    frames(1, [] { return false; });
    EXPECT_EQ(CurrentName(), "01_HouseV1");

    // Back to the menu, the chapter file gone: Start Game says so and comes
    // back to the menu once the fade has cleared.
    game->ReturnToMainMenu();
    ASSERT_NE(game->GetMainMenu(), nullptr);
    // Removed while the game is running, so the failure below shows that the chapter file is read
    // again at each start. The removal returns false if there was no file, which would make the
    // rest of the test meaningless.
    ASSERT_TRUE(std::filesystem::remove(scratch_ / "game/data/Chapters/Garden.chp"));
    testing::internal::CaptureStderr();
    game->RequestPlay();
    // Waits for the transition to begin and then for it to end. Waiting for the end alone would
    // succeed at once, before the request had been handled.
    ASSERT_TRUE(frames(200, [&] { return game->IsTransitionActive(); }));
    ASSERT_TRUE(frames(200, [&] { return !game->IsTransitionActive(); }));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("cannot load the chapter ./data/Chapters/Garden.chp"), std::string::npos) << said;
    EXPECT_NE(game->GetMainMenu(), nullptr);
    EXPECT_FALSE(levels_->IsActive());
    // The failed start does not move the sequence on, so the same chapter stays selected.
    EXPECT_EQ(game->GetSequenceIndex(), 0);
}

}  // namespace
