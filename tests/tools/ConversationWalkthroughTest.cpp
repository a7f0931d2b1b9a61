/*
 * Drives a scripted game run one frame at a time and then judges it from three kinds of evidence:
 * values sampled during play, the sound log and state file, and pixels of saved screenshots.
 * Before a frame, the step counter decides what to request or click; after it, the same counter
 * decides what to sample. A step moves on only when the awaited menu or scene has arrived, and the
 * last one stops the run. The samples are copied into plain fields, so they can still be checked
 * once the game is deleted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/UICanvas.h"
#include "platform/FileSystem.h"
#include "platform/Image.h"
#include "platform/ImageDecoder.h"
#include "platform/Window.h"
#include "scenes/LevelConversation.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tools/headless/HeadlessRunner.h"

namespace {

// The runner on the demo folder with a few steps of its own between frames:
// the play request once the menu shows, then three conversations asked for
// by name. Adventure scenes are probes until their class exists.
class Walkthrough : public HeadlessRunner {
public:
    Walkthrough(const HeadlessOptions& options, const std::string& shots) : HeadlessRunner(options), shots_(shots) {}

    // Advances the walk by at most one step a frame. The scene steps wait for both the scene's
    // name and the end of the transition, so the next conversation is never requested while a
    // scene change is still running.
    void BeforeFrame(int frame, Window& window) override {
        HeadlessRunner::BeforeFrame(frame, window);
        Game* game = Game::Instance();
        LevelManager* levels = game->GetLevelManager();
        // Done once, on the first frame, so the probes are in place before step 1 can ask for a
        // scene.
        if (!registered_) {
            registered_ = true;
            // The logos are not what this walk is about: they run at once.
            while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
            ProbeLevel::StandIn(*levels, {SceneClass::Adventure}, &log);
        }
        // With no current level the name is empty, which matches none of the awaited scenes, so
        // the step simply waits.
        const Level* current = levels->GetCurrentLevel();
        const std::string scene = current ? current->GetName() : "";
        switch (step_) {
        case 0:
            if (game->GetMainMenu()) {
                game->RequestPlay();
                step_ = 1;
            }
            break;
        case 1:
            // The menu being gone is not enough: the game's own transition must also be over
            // before the level is replaced.
            if (!game->GetMainMenu() && !game->IsTransitionActive()) {
                levels->UnloadLevel();  // the chapter the play request loads
                levels->GoToLevel("avi_Intro.AVI", "TutorialQuestionLevelV1", 1);
                // Zero point for the intro's timing. Samples are taken 2 and 100 frames after it
                // and the click starts at 110, so the button and the subtitle are recorded before
                // the skip.
                introStart = frame;
                step_ = 2;
            }
            break;
        case 2:
            // "Skip Intro" clicked once the first line showed.
            if (frame == introStart + 110) window.InjectPointer(512, 50);
            // Pointer, press and release fall on three successive frames, so the press comes with
            // the pointer already on the button and the release is seen as a separate change.
            if (frame == introStart + 111) window.InjectButton(1, true);
            if (frame == introStart + 112) window.InjectButton(1, false);
            if (scene == "01_House" && !levels->IsTransitionRunning()) {
                houseAt = frame;
                levels->GoToLevel("avi_Mayor1.AVI", "03_MayorLoungeV1", 2);
                step_ = 3;
            }
            break;
        case 3:
            if (scene == "03_MayorLounge" && !levels->IsTransitionRunning()) {
                loungeAt = frame;
                levels->GoToLevel("avi_EngMovie.AVI", "21_WindmillInsideV1", 2);
                step_ = 4;
            }
            break;
        default: break;
        }
    }

    // Samples what the frame produced. The step may have advanced in BeforeFrame of this same
    // frame, so the conditions here see the new step at once.
    void AfterFrame(int frame, Window& window) override {
        Game* game = Game::Instance();
        LevelManager* levels = game->GetLevelManager();
        // Null when there is no level or when the level is another kind of scene, such as a probe;
        // the conversation checks below then do nothing.
        auto* conversation = dynamic_cast<LevelConversation*>(levels->GetCurrentLevel());
        if (step_ == 2 && conversation) {
            if (frame == introStart + 2) {
                fadeInAlpha = conversation->GetVideoAlpha();
                WriteShot(shots_ + "/intro-fading-in.png");
            }
            if (frame == introStart + 100) {
                introButtons = levels->GetSkipCanvas()->GetCount();
                introSubtitle = conversation->GetCurrentSubtitle();
                WriteShot(shots_ + "/intro-subtitle.png");
            }
        }
        if (step_ == 3 && conversation && mayorSteps == 0) mayorSteps = 1;
        // The -1 test makes this a single sample, taken on the first frame that finds the
        // conversation finishing. A video still unfinished then gives 1, meaning something other
        // than the video's end closed the talk; otherwise it is 0.
        if (step_ == 3 && conversation && conversation->IsFinishing() && mayorEndedBySubtitles == -1) {
            mayorEndedBySubtitles = conversation->GetVideo() && !conversation->GetVideo()->IsFinished() ? 1 : 0;
            WriteShot(shots_ + "/mayor-end.png");
        }
        // True for one frame only: BeforeFrame sets loungeAt and step 4 together when the lounge
        // has settled, so this reads the profile just after the mayor's talk has had its effect.
        if (step_ == 4 && loungeAt == frame) {
            Profile* profile = game->GetProfileManager()->GetCurrentProfile();
            streetStage = profile->GetLevelStage("02_Street");
            // The newest entry is the last one; the empty checks matter because back() on an empty
            // list is undefined.
            if (!profile->GetObjectives().empty()) objective = profile->GetObjectives().back().text;
            if (!profile->GetTasks().empty()) task = profile->GetTasks().back().id;
            if (InventoryHUD* bar = levels->GetInventoryHUD()) {
                barHasBook = bar->HasObjective("Find Book");
                objectiveVideo = bar->IsObjectiveVideoShowing();
            }
        }
        // The name is compared so that only frames of this movie are counted. At 16 ms a frame,
        // the 40th comes about 640 ms in, and the run is stopped there instead of using up its
        // frame limit.
        if (step_ == 4 && conversation && conversation->GetName() == "CONVERSATION_avi_EngMovie.AVI") {
            if (++movieFrames == 40) {
                movieButton = conversation->GetSkipButton();
                Layer* bars = game->GetLayerManager()->FindLayer("LEVELMANAGER", "VideoBars");
                // A missing layer gives -1, which stays distinct from a layer that exists with no
                // slots.
                movieBars = bars ? bars->GetSlotCount() : -1;
                WriteShot(shots_ + "/last-movie.png");
                game->SetRunning(false);
            }
        }
        HeadlessRunner::AfterFrame(frame, window);
    }

    ProbeLevel::Log log;
    // The starting values are ones the test rejects, so a step that was never reached shows up as
    // a failure.
    int introStart = -1, houseAt = -1, loungeAt = -1;
    float fadeInAlpha = -1.0f;
    int introButtons = -1, introSubtitle = -2, mayorSteps = 0, mayorEndedBySubtitles = -1;
    // movieButton starts at -2 because -1 is the expected result for a movie with no button;
    // starting at -1 would pass without the movie ever being sampled.
    int streetStage = -1, movieFrames = 0, movieButton = -2, movieBars = -1;
    std::string objective, task;
    bool barHasBook = false, objectiveVideo = false;

private:
    std::string shots_;
    bool registered_ = false;
    int step_ = 0;
};

// A failed read or decode is reported but does not stop the test, so the caller may get an image
// without texels.
Image Shot(const std::string& path) {
    std::vector<uint8_t> bytes;
    Image image;
    EXPECT_TRUE(FileSystem::ReadBinary(path, bytes)) << path;
    EXPECT_TRUE(ImageDecoder::Decode(bytes.data(), bytes.size(), image)) << path;
    return image;
}

// Texels are stored row by row: at width 1024, point (100, 400) is index 400 * 1024 + 100 =
// 409700. The mask drops the top byte so only colour is compared. An empty image gives 0, the same
// as black, and coordinates are not range-checked.
uint32_t Pixel(const Image& image, int x, int y) {
    return image.texels.empty() ? 0 : image.texels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFFu;
}

// Takes the highest channel average in the rectangle, right and bottom edges excluded; 0xFF8000
// counts as (255 + 128 + 0) / 3 = 127. Being a maximum, it lets a few bright pixels of lettering
// stand out on a dark bar.
int Brightest(const Image& image, int left, int top, int right, int bottom) {
    int best = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            const uint32_t p = Pixel(image, x, y);
            best = std::max<int>(best, static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3);
        }
    }
    return best;
}

TEST(ConversationWalkthrough, IntroMayorAndTheLastMovieThroughTheRunner) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoPlayer::MakeWithDemo(scratch / "game", scratch / "user"));
    const char* keep = std::getenv("MORVALENE_KEEP_SHOTS");
    // A click skips the intro.
    scratch.Write("input.txt", "3 press left\n4 release left\n");
    {
        WorkingFolder working(scratch / "game", scratch / "user");
        ASSERT_TRUE(working.Entered());
        HeadlessOptions options;
        options.gameDir = scratch / "game";
        options.userDir = scratch / "user";
        options.frames = 2000;
        options.frameMs = 16;
        options.inputFile = scratch / "input.txt";
        options.soundLog = scratch / "sounds.log";
        options.stateFile = scratch / "state.json";
        Walkthrough run(options, scratch.Path());
        ASSERT_EQ(run.Run(), 0);
        // The checks that follow read only the runner's own fields, so none of them needs the game
        // alive.
        Game::DeleteGame();

        // The intro fades in over its background with its line and its button.
        ASSERT_GT(run.introStart, 0);
        EXPECT_GT(run.fadeInAlpha, 0.0f);
        EXPECT_LT(run.fadeInAlpha, 0.5f);
        EXPECT_EQ(run.introButtons, 1);
        EXPECT_EQ(run.introSubtitle, 0);
        // The skip led to the intro's next scene.
        EXPECT_GT(run.houseAt, run.introStart + 111);
        EXPECT_NE(std::find(run.log.begin(), run.log.end(), "01_House:SetEntry (null)"), run.log.end());
        // The mayor's talk ends (by its end marker, unless a slow machine let the
        // real-time video end first: the same script runs either way), raises
        // the street and adds the book.
        EXPECT_NE(run.mayorEndedBySubtitles, -1);
        EXPECT_GT(run.loungeAt, run.houseAt);
        EXPECT_EQ(run.streetStage, 2);
        EXPECT_EQ(run.objective, DemoDataWriter::ShownText("Find Book of Dunmarrow Legends"));
        EXPECT_EQ(run.task, "Find Book");
        // The bar shows the new line with its video.
        EXPECT_TRUE(run.barHasBook);
        EXPECT_TRUE(run.objectiveVideo);
        // The last movie: no button, the bars on the lower half only.
        EXPECT_EQ(run.movieButton, -1);
        EXPECT_EQ(run.movieBars, 1);
    }

    // Read after the block above has closed, when the runner is already destroyed.
    const std::string sounds = scratch.Read("sounds.log");
    const std::string voice = "./data/gfx/Videos/Characters/avi_Intro.AVI.ogg 4";
    EXPECT_NE(sounds.find(" load " + voice), std::string::npos) << sounds;
    EXPECT_NE(sounds.find(" play " + voice), std::string::npos) << sounds;
    EXPECT_NE(sounds.find(" remove " + voice), std::string::npos);
    EXPECT_NE(sounds.find(" play ./data/gfx/Videos/Characters/avi_Mayor1.AVI.ogg 4"), std::string::npos);
    const std::string objectiveSound = "./data/gfx/Videos/ObjectiveAdding.ogg 3";
    EXPECT_NE(sounds.find(" load " + objectiveSound), std::string::npos) << sounds;
    EXPECT_NE(sounds.find(" play " + objectiveSound), std::string::npos);
    const std::string state = scratch.Read("state.json");
    // The key must directly follow the opening bracket, so this also demands that the book is the
    // first objective listed. The match includes the line break and indentation, so a change in
    // the state file's layout breaks it.
    EXPECT_NE(state.find("\"objectives\": [\n    {\"key\": \"Find Book\""), std::string::npos) << state;
    EXPECT_NE(state.find("\"name\": \"CONVERSATION_avi_EngMovie.AVI\", \"kind\": 6"), std::string::npos) << state;

    const Image fading = Shot(scratch / "intro-fading-in.png");
    const Image subtitle = Shot(scratch / "intro-subtitle.png");
    const Image movie = Shot(scratch / "last-movie.png");
    // The sample points below assume this width. It also stops the test on an empty image, for
    // which the black-bar checks would pass by themselves.
    ASSERT_EQ(fading.width, 1024);
    // The background around the video; the bars over the top and the bottom.
    EXPECT_NE(Pixel(fading, 100, 400), 0u);
    EXPECT_EQ(Pixel(fading, 100, 40), 0u);
    EXPECT_EQ(Pixel(fading, 100, 740), 0u);
    // The video shows more as it fades in.
    EXPECT_NE(Pixel(fading, 300, 300), Pixel(subtitle, 300, 300));
    // The line on the bottom bar, and the button's label on the top one.
    EXPECT_LT(Brightest(fading, 72, 680, 872, 740), 100);
    // The same rectangle was dark in the earlier shot, so the brightness here comes from the
    // subtitle.
    EXPECT_GT(Brightest(subtitle, 72, 680, 872, 740), 150);
    // This rectangle is centred on (512, 50), the point the walk clicks to skip the intro.
    EXPECT_GT(Brightest(subtitle, 337, 20, 687, 80), 100);
    // The last movie: the top shows the background, the bottom its bar.
    EXPECT_NE(Pixel(movie, 100, 40), 0u);
    EXPECT_EQ(Pixel(movie, 100, 740), 0u);
    // Copies the shots out only when the environment variable is set. A failed EXPECT still gets
    // here, but a failed ASSERT returns earlier and leaves no copies.
    if (keep) {
        for (const char* name : {"intro-fading-in.png", "intro-subtitle.png", "mayor-end.png", "last-movie.png"}) {
            std::vector<uint8_t> bytes;
            if (FileSystem::ReadBinary(scratch / name, bytes)) FileSystem::CreateDirectories(keep);
            std::FILE* f = std::fopen((std::string(keep) + "/" + name).c_str(), "wb");
            if (f) {
                std::fwrite(bytes.data(), 1, bytes.size(), f);
                std::fclose(f);
            }
        }
    }
}

}  // namespace
