/*
 * Runs the demo game headless from the main menu to its first scene and checks what was seen on
 * the way. A runner subclass drives the game before a frame and records milestones after it: frame
 * numbers, scene facts and two screenshots. The recorded video frame feeds back into the driving,
 * since the skip click is timed from it. Once the run is over, the test compares these records
 * with the screenshots, the sound log and the state file left in the scratch folder.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "platform/FileSystem.h"
#include "platform/ImageDecoder.h"
#include "platform/Window.h"
#include "tools/demodata/DemoChapterSection.h"
#include "tools/headless/HeadlessRunner.h"
#include "tests/support/DemoPlayer.h"
#include "tests/support/ScratchFolder.h"

namespace {

// A new player's "Start Game" on the demo folder: the loading screen, the
// chapter video with its track, "Skip Story", and the first scene, the
// mode question.
class Walkthrough : public HeadlessRunner {
public:
    Walkthrough(const HeadlessOptions& options, const std::string& shots) : HeadlessRunner(options), shots_(shots) {}

    // Input is scheduled relative to milestones that AfterFrame recorded in earlier frames, so it
    // does not depend on how long loading takes.
    void BeforeFrame(int frame, Window& window) override {
        HeadlessRunner::BeforeFrame(frame, window);
        Game* game = Game::Instance();
        if (!logosDone_) {
            // Set once, so all the logos are used up within a single frame and the run does not
            // spend its frame budget on them.
            logosDone_ = true;
            while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
        }
        // The menu can exist for several frames; the flag keeps the request to one.
        if (game->GetMainMenu() && !requested_) {
            requested_ = true;
            game->RequestPlay();
        }
        // The pointer arrives one frame before the press, and the button is held for two frames.
        // The videoAt > 0 guard matters: with the initial -1, frame 29 would already match videoAt
        // + 30.
        if (videoAt > 0 && frame == videoAt + 30) window.InjectPointer(899, 50);
        if (videoAt > 0 && frame == videoAt + 31) window.InjectButton(0, true);
        if (videoAt > 0 && frame == videoAt + 33) window.InjectButton(0, false);
    }

    void AfterFrame(int frame, Window& window) override {
        LevelManager* levels = Game::Instance()->GetLevelManager();
        // Taken the first time step 3 is seen, while the bar is only partly filled; the pixel
        // checks in the test rely on that.
        if (levels->IsLoading() && levels->GetLoadingStep() == 3 && loadingAt < 0) {
            loadingAt = frame;
            stepCount = levels->GetStepCount();
            WriteShot(shots_ + "/loading.png");
        }
        VideoLayer* video = levels->GetChapterVideoLayer();
        if (video && video->HasFrame() && videoAt < 0) videoAt = frame;
        const Level* scene = levels->GetCurrentLevel();
        // Counts changes to a non-null scene. lastScene_ also follows null, so leaving a scene and
        // coming back to it would count twice.
        if (scene && scene != lastScene_) ++scenesEntered;
        lastScene_ = scene;
        // Copied at the first sight of the scene, because the run goes on for 20 more frames and
        // these values could change.
        if (scene && firstAt < 0) {
            firstAt = frame;
            firstName = scene->GetName();
            firstEntry = scene->GetEntry();
            tutorial = levels->IsTutorialMode();
            videoGone = levels->GetChapterVideoLayer() == nullptr;
        }
        // 20 frames at 16 ms give the scene about 320 ms to appear before the picture is taken and
        // the run is stopped.
        if (firstAt > 0 && frame == firstAt + 20) {
            WriteShot(shots_ + "/first.png");
            Game::Instance()->SetRunning(false);
        }
        HeadlessRunner::AfterFrame(frame, window);
    }

    // -1 means "not seen yet"; each frame number is written once, so it keeps the first
    // occurrence.
    int loadingAt = -1, videoAt = -1, firstAt = -1, stepCount = -1, scenesEntered = 0;
    std::string firstName, firstEntry = "<none>";
    bool tutorial = false, videoGone = false;

private:
    std::string shots_;
    bool logosDone_ = false, requested_ = false;
    const Level* lastScene_ = nullptr;
};

// A failed read or decode is reported but does not stop the test; At gives 0 for an image without
// texels.
Image Shot(const std::string& path) {
    std::vector<uint8_t> bytes;
    Image image;
    EXPECT_TRUE(FileSystem::ReadBinary(path, bytes)) << path;
    EXPECT_TRUE(ImageDecoder::Decode(bytes.data(), bytes.size(), image)) << path;
    return image;
}

// The pixel at a place given in the game's 1024 x 768.
uint32_t At(const Image& image, int x, int y) {
    if (image.texels.empty()) return 0;
    // Scales to the picture's real size: in one 512 wide, x 890 reads column 445. The mask drops
    // the top byte, leaving three colour channels.
    const int px = x * image.width / 1024, py = y * image.height / 768;
    return image.texels[static_cast<size_t>(py) * image.width + px] & 0xFFFFFFu;
}

int Green(uint32_t p) { return (p >> 8) & 255; }
int Brightness(uint32_t p) { return (((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3; }

TEST(ChapterWalkthrough, StartGameLoadsTheGardenPlaysItsStoryAndSkipsToTheFirstScene) {
    ScratchFolder scratch;
    ASSERT_TRUE(DemoPlayer::MakeWithDemo(scratch / "game", scratch / "user"));
    HeadlessOptions options;
    options.gameDir = scratch / "game";
    options.userDir = scratch / "user";
    // An upper bound of 24 s of game time at 16 ms a frame; AfterFrame normally ends the run
    // earlier.
    options.frames = 1500;
    options.frameMs = 16;
    options.soundLog = scratch / "sounds.log";
    options.stateFile = scratch / "state.json";
    Walkthrough run(options, scratch.Path());
    ASSERT_EQ(run.Run(), 0);
    Game::DeleteGame();

    ASSERT_GT(run.loadingAt, 0);
    EXPECT_GT(run.stepCount, 3);
    // Three of the steps shown: the bar's left end is drawn, its right end not yet.
    const Image loading = Shot(scratch / "loading.png");
    EXPECT_GT(Green(At(loading, 140, 648)), 100);
    EXPECT_LT(Green(At(loading, 890, 648)), 100);

    ASSERT_GT(run.videoAt, run.loadingAt);
    ASSERT_GT(run.firstAt, run.videoAt + 30);
    // 60 frames are 960 ms, well short of the video's 3 s, so only the click pressed at videoAt +
    // 31 can explain a scene this early.
    EXPECT_LT(run.firstAt, run.videoAt + 60) << "the click on Skip Story, not the 3 s video's end";
    // The adventure scene names itself by its stage; entered once, from
    // nowhere (a null entry is kept as the text "(null)").
    EXPECT_EQ(run.firstName, std::string(DemoChapterSection::kFirstScene) + "V1");
    EXPECT_EQ(run.firstEntry, "(null)");
    EXPECT_EQ(run.scenesEntered, 1);
    EXPECT_TRUE(run.tutorial);
    EXPECT_TRUE(run.videoGone);
    // The story's own track on the voice channel, removed with the skip.
    std::string sounds;
    ASSERT_TRUE(FileSystem::ReadText(scratch / "sounds.log", sounds));
    const std::string track = std::string("./data/gfx/Videos/") + DemoChapterSection::kVideoName + ".ogg";
    bool loaded = false, played = false, removed = false;
    std::istringstream lines(sounds);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find(track) == std::string::npos) continue;
        // The flags gather over all lines naming the track; the order of the events is not
        // checked.
        loaded |= line.find("load") != std::string::npos && line.find(" 4") != std::string::npos;
        played |= line.find("play") != std::string::npos;
        removed |= line.find("remove") != std::string::npos;
    }
    EXPECT_TRUE(loaded) << sounds.substr(0, 2000);
    EXPECT_TRUE(played);
    EXPECT_TRUE(removed);
    // No black cover left over the first scene.
    const Image first = Shot(scratch / "first.png");
    int bright = 0;
    // Samples 160 points on a 50-pixel grid and keeps the brightest, so one lit point is enough.
    for (int y = 100; y < 600; y += 50) {
        for (int x = 100; x < 900; x += 50) bright = std::max(bright, Brightness(At(first, x, y)));
    }
    EXPECT_GT(bright, 40);

    std::string state;
    ASSERT_TRUE(FileSystem::ReadText(scratch / "state.json", state));
    EXPECT_NE(state.find("\"chapter\": {\"name\": \"Garden\", \"loading\": false"), std::string::npos) << state;
    EXPECT_NE(state.find("\"tutorial\": {\"mode\": true"), std::string::npos);
}

}  // namespace
