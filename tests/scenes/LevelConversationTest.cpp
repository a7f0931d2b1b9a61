/*
 * Runs conversation scenes against a small game folder written to scratch space and checks what
 * they build, how they advance and what they leave behind. The fixture writes the videos, texts
 * and level headers, enters that folder and only then starts the game, with probes standing in for
 * the other scenes. A test writes its subtitle file first if it needs one, has the level manager
 * make the conversation current, and then drives it in ticks of 1.0. Tests about fades, subtitles
 * and the video's end update the conversation directly; those that follow a change of scene update
 * the level manager, which runs the transitions and deletes scenes that were left.
 */
#include "scenes/LevelConversation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/VideoLayer.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ProfileManager.h"
#include "game/ui/UIButton.h"
#include "game/ui/UICanvas.h"
#include "platform/Clock.h"
#include "scenes/SceneCreators.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SoundEventLog.h"
#include "tests/support/WorkingFolder.h"
#include "tools/demodata/DemoDataWriter.h"

namespace {

// Ends in a slash because file names are appended directly. The leading "./" matters too: the
// expected video path and sound events are compared as whole strings.
const std::string kFolder = "./data/gfx/Videos/Characters/";

// A small game folder with conversations of our own: a long video (it never
// ends during a test), a short one, and subtitle files per test.
class ConversationTest : public ::testing::Test {
protected:
    // Works from the outside in: files, working folder, game, profile, then scene creators. A
    // failed ASSERT here keeps the test body from running, so the tests can rely on the pointers
    // checked below.
    void SetUp() override {
        DemoDataWriter out(scratch_ / "game");
        out.Text("./GameSequence.msf", {"LEVEL_BEGIN", "File 01_House 1", "LEVEL_END"});
        out.Jpeg("./data/gfx/Common/VideoBackground.jpg", DemoDataPicture(1024, 768, 0xFF402010u));
        out.Png("./data/gfx/Common/VideoBars.png", DemoDataPicture(1024, 768, 0xFF000000u));
        // Keys and texts alternate. The texts of the skip labels differ from their keys by the
        // "!", so a label that showed its key instead of the looked-up text would have a different
        // length.
        out.Text("./data/StringBank.txt",
                 {"Skip Intro", "Skip Intro!", "Skip Conversation", "Skip Conversation!", "Find Book of Dunmarrow Legends",
                  "Find the book!"});
        VideoWriter::Options longVideo;
        longVideo.frames = 600;  // 60 s at 10 a second
        VideoWriter::Options shortVideo;
        // At the same rate as the long video this is 0.3 s, short enough for a test to wait for
        // the real end.
        shortVideo.frames = 3;
        for (const char* name : {"avi_Intro.AVI", "avi_Mayor1.AVI", "avi_EngMovie.AVI"}) {
            out.Avi(kFolder + name, longVideo, [](int, Image&) {});
        }
        out.Avi(kFolder + "avi_Short.AVI", shortVideo, [](int, Image&) {});
        // The voice is found by the full video name plus ".ogg". Only the intro gets one here.
        out.Ogg(kFolder + "avi_Intro.AVI.ogg", SoundWriter::Tone(300, 0.5, 22050, 1));
        ASSERT_TRUE(out.Ok()) << out.Error();
        // This file exists but gives no frame, while avi_Missing.AVI is never written at all; one
        // test takes both through the same ending.
        ASSERT_TRUE(VideoWriter::WriteUndecodableAvi(scratch_ / "game/data/gfx/Videos/Characters/avi_Odd.AVI", {}));
        // The scenes the conversations return to: a header of kind 4 (a probe
        // stands in for the adventure scene) at stages 1 and 2, all at stage 1.
        std::string blank = "Blank\r\n60\r\n70\r\n80\r\n1\r\n1\r\n1\r\n0\r\n0\r\n0\r\n(null)\r\n(null)\r\n0\r\n3\r\n";
        for (const std::string scene : {"02_Street", "03_MayorLounge", "05_MagicRoom"}) {
            // The 31 zeros have the same length as the state text the first test expects from a
            // conversation.
            blank += scene + "\r\n-1\r\n1\r\n" + std::string(31, '0') + "\r\n";
            for (const char* stage : {"1", "2"}) {
                const std::string version = scene + "V" + stage;
                // For 02_Street and stage 1 the path becomes
                // ./data/levels/02_Street/02_StreetV1/02_StreetV1.lvl, so the scene name appears
                // with its stage in both the folder and the file.
                out.Binary("./data/levels/" + scene + "/" + version + "/" + version + ".lvl", {0, 0, 0, 0, 4, 0, 0, 0});
            }
        }
        scratch_.Write("game/data/Blank.upf", blank + "0\r\n0\r\n0\r\n");

        // Entered before the game starts because the game's paths are relative: "./data/..." has
        // to resolve inside the scratch folder.
        working_ = std::make_unique<WorkingFolder>(scratch_ / "game", scratch_ / "user");
        ASSERT_TRUE(working_->Entered());
        // Drops an instance an earlier test may have left, so that the calls below work on a game
        // that starts in this folder.
        Game::DeleteGame();
        SceneCreators::Install();
        app_ = std::make_unique<Application>();
        ASSERT_TRUE(app_->CreateGameWindow(1024, 768));
        ASSERT_TRUE(Game::Instance()->GetProfileManager()->SelectOrCreate("Tess"));
        // The game gets the address of a fixture member, which is why TearDown takes the listener
        // away first.
        Game::Instance()->SetSoundListener(&sounds_);
        levels_ = Game::Instance()->GetLevelManager();
        ASSERT_NE(levels_, nullptr);
        // Comes before the conversation creator is set: the later registration replaces the probe
        // for that one class, and the reverse order could put the probe back.
        ProbeLevel::RegisterAll(*levels_, &log_);
        // The real class for conversations; probes for the rest.
        levels_->SetSceneCreator(SceneClass::Conversation, &LevelConversation::Create);
    }

    // Undoes SetUp in reverse. The game shuts down while the window and the working folder still
    // exist, and the folder is left last so relative paths hold until the game is gone.
    void TearDown() override {
        Game::Instance()->SetSoundListener(nullptr);
        Game::Instance()->Shutdown();
        app_.reset();
        Game::DeleteGame();
        working_.reset();
    }

    // Lines alternate between a delay in ticks and a text. Call it before Start, because a
    // conversation has its subtitles loaded once it is built. A failed ASSERT in here ends only
    // this helper, not the test that called it.
    void Subtitles(const std::string& video, const std::vector<std::string>& lines) {
        DemoDataWriter out(scratch_ / "game");
        out.Text(kFolder + video + ".txt", lines);
        ASSERT_TRUE(out.Ok());
    }

    Profile* CurrentProfile() { return Game::Instance()->GetProfileManager()->GetCurrentProfile(); }

    // The conversation made current at once, from entry.
    LevelConversation* Start(const std::string& video, const char* entry = "03_MayorLoungeV1") {
        // A last argument of 1 switches at once, while 2, used in one test below, goes through a
        // fade. The cast gives null if a probe became current, so callers check the result.
        levels_->GoToLevel(video.c_str(), entry, 1);
        return dynamic_cast<LevelConversation*>(levels_->GetCurrentLevel());
    }

    // Layers in this group belong to the level manager and outlive a conversation; those found by
    // Own are grouped under the conversation's name and go away with it.
    Layer* Shared(const char* name) { return Game::Instance()->GetLayerManager()->FindLayer("LEVELMANAGER", name); }
    Layer* Own(LevelConversation* c, const char* name) {
        return Game::Instance()->GetLayerManager()->FindLayer(c->GetName(), name);
    }
    FontLayer* SubtitleLayer() { return dynamic_cast<FontLayer*>(Shared("SubtitleLayer")); }

    UIButton* SkipButton(LevelConversation* c) {
        return dynamic_cast<UIButton*>(levels_->GetSkipCanvas()->Find(c->GetSkipButton()));
    }

    // The glyph quads a text takes on the skip canvas's font.
    size_t Glyphs(const std::string& text) {
        // Measures by adding the text to the same font for a moment. The count is read before
        // RemoveText, and the removal leaves the canvas's own labels as the only texts.
        FontLayer* font = levels_->GetSkipCanvas()->GetFontLayer();
        const int id = font->AddText(0, 0, text);
        const size_t n = font->GetTextQuads(id)->size();
        font->RemoveText(id);
        return n;
    }

    ScratchFolder scratch_;
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<Application> app_;
    // Borrowed from the game and not deleted here; it is of no use once TearDown has deleted the
    // game.
    LevelManager* levels_ = nullptr;
    ProbeLevel::Log log_;
    SoundEventLog sounds_;
};

TEST_F(ConversationTest, BuildsItsLayersButtonBarsVoiceAndSubtitles) {
    Subtitles("avi_Intro.AVI", {"30", "Hello.", "60", "END_OF_SUBTITLES"});
    LevelConversation* c = Start("avi_Intro.AVI", "TutorialQuestionLevelV1");
    ASSERT_NE(c, nullptr);
    // The name is a prefix plus the video's file name, and it is also the group under which Own
    // finds the layers.
    EXPECT_EQ(c->GetName(), "CONVERSATION_avi_Intro.AVI");
    EXPECT_EQ(c->GetKind(), 6);
    EXPECT_EQ(c->GetEntry(), "TutorialQuestionLevelV1");
    EXPECT_EQ(c->GetStateText(), std::string(31, '0'));
    EXPECT_EQ(c->GetVideoPath(), "./data/gfx/Videos/Characters/avi_Intro.AVI");

    Layer* background = Own(c, "Background");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetDepth(), 1000);
    EXPECT_TRUE(background->IsVisible());
    EXPECT_EQ(background->GetSlotCount(), 1);
    ASSERT_NE(c->GetVideo(), nullptr);
    EXPECT_EQ(c->GetVideo()->GetDepth(), 3100);
    EXPECT_TRUE(c->GetVideo()->IsVisible());
    // Must not loop, since the end of the video is one of the ways a conversation finishes.
    EXPECT_FALSE(c->GetVideo()->IsLooping());
    // The first frame was waited for.
    EXPECT_TRUE(c->GetVideo()->HasFrame());
    EXPECT_FALSE(c->HasNoPicture());

    UIButton* skip = SkipButton(c);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->GetX(), 337);
    EXPECT_EQ(skip->GetY(), 20);
    EXPECT_EQ(skip->GetStyle(), "LARGE");
    const std::vector<int>* label =
        levels_->GetSkipCanvas()->GetFontLayer()->GetTextQuads(skip->GetLabelText());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->size(), Glyphs("Skip Intro!"));

    Layer* bars = Shared("VideoBars");
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->GetSlotCount(), 1);

    // The two events must stand next to each other in this order, load and then play; other sounds
    // may come before or after them.
    const std::vector<std::string> voice = {"load " + kFolder + "avi_Intro.AVI.ogg 4",
                                            "play " + kFolder + "avi_Intro.AVI.ogg 4"};
    EXPECT_NE(std::search(sounds_.events.begin(), sounds_.events.end(), voice.begin(), voice.end()),
              sounds_.events.end());
    // The end marker counts as an entry of its own, next to "Hello.".
    EXPECT_EQ(c->GetSubtitles().GetCount(), 2);
    // A conversation is never where a resumed game restarts.
    EXPECT_NE(CurrentProfile()->GetSavedScene(), c->GetName());
}

TEST_F(ConversationTest, OtherConversationsSkipAConversationAndTheLastMovieHasNoButton) {
    LevelConversation* mayor = Start("avi_Mayor1.AVI");
    ASSERT_NE(mayor, nullptr);
    UIButton* skip = SkipButton(mayor);
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(levels_->GetSkipCanvas()->GetFontLayer()->GetTextQuads(skip->GetLabelText())->size(),
              Glyphs("Skip Conversation!"));

    // Replaces the mayor's conversation, so the mayor and skip pointers are not used from here on.
    LevelConversation* movie = Start("avi_EngMovie.AVI");
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetSkipButton(), -1);
}

TEST_F(ConversationTest, TheLastMovieCoversTheLowerHalfWithTheBars) {
    LevelConversation* movie = Start("avi_EngMovie.AVI");
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(movie->GetSkipButton(), -1);
    EXPECT_EQ(levels_->GetSkipCanvas()->GetCount(), 0);
    Layer* bars = Shared("VideoBars");
    ASSERT_EQ(bars->GetSlotCount(), 1);
    // The quad comes as six vertices, two triangles, so the loop takes the extremes instead of
    // relying on their order.
    const LayerVertex* v = bars->FindQuadVertices(bars->GetSlot(0).id);
    ASSERT_NE(v, nullptr);
    float top = 1e9f, bottom = -1e9f, vTop = 1e9f, vBottom = -1e9f;
    for (int i = 0; i < 6; ++i) {
        top = std::min(top, v[i].y);
        bottom = std::max(bottom, v[i].y);
        vTop = std::min(vTop, v[i].v);
        vBottom = std::max(vBottom, v[i].v);
    }
    // Half of the 768 high window is 384, and both edges carry an offset of half a pixel: 384 +
    // 0.5 and 768 + 0.5. The texture runs from 0.5 to 1, so the lower half of the picture is shown
    // at its own scale.
    EXPECT_FLOAT_EQ(top, 384.5f);
    EXPECT_FLOAT_EQ(bottom, 768.5f);
    EXPECT_FLOAT_EQ(vTop, 0.5f);
    EXPECT_FLOAT_EQ(vBottom, 1.0f);
}

TEST_F(ConversationTest, TheVideoFadesInOverTwentyTicks) {
    LevelConversation* c = Start("avi_Mayor1.AVI");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetVideoAlpha(), 0.0f);
    float last = 0.0f;
    for (int tick = 1; tick <= 25; ++tick) {
        // Each tick adds 1/20 = 0.05, which gives 0.5 at tick 10, compared with a tolerance
        // because the sums round. From tick 20 the alpha has to stay at exactly 1, which the five
        // extra ticks check.
        c->Update(1.0f);
        EXPECT_GE(c->GetVideoAlpha(), last);
        last = c->GetVideoAlpha();
        if (tick == 10) {
            EXPECT_NEAR(last, 0.5f, 1e-5f);
        }
    }
    EXPECT_EQ(last, 1.0f);
    EXPECT_FALSE(c->IsFinishing());
}

// Delays 30, 120 and 60: the line comes once 30 ticks passed and the alpha
// that rose meanwhile faded out again; the blank line after 150 ticks and its
// fade; the end marker after 210 ends the conversation while the video runs.
TEST_F(ConversationTest, SubtitlesComeDueFadeAndTheEndMarkerFinishes) {
    Subtitles("avi_Mayor1.AVI", {"30", "Where is my wife?", "120", "BLANK", "60", "END_OF_SUBTITLES"});
    LevelConversation* c = Start("avi_Mayor1.AVI");
    ASSERT_NE(c, nullptr);
    FontLayer* layer = SubtitleLayer();
    ASSERT_NE(layer, nullptr);
    // Holds the first tick at which each subtitle was current, with -1 for not yet.
    std::vector<int> placedAt(3, -1);
    int finishedAt = -1;
    for (int tick = 1; tick <= 300 && finishedAt == -1; ++tick) {
        c->Update(1.0f);
        const int current = c->GetCurrentSubtitle();
        if (current >= 0 && placedAt[static_cast<size_t>(current)] == -1) placedAt[static_cast<size_t>(current)] = tick;
        if (c->IsFinishing()) finishedAt = tick;
        // Index 2 is the end marker and puts no text on the layer. The blank line does count as
        // one text, so both of the first two entries are checked.
        if (current == 0 || current == 1) {
            EXPECT_EQ(layer->GetTextCount(), 1);
            EXPECT_NE(c->GetSubtitleTextId(), -1);
        }
        EXPECT_GE(c->GetSubtitleAlpha(), 0.0f);
        EXPECT_LE(c->GetSubtitleAlpha(), 1.0f);
    }
    // 30 ticks of delay, then the 30 ticks the risen alpha takes to fall.
    EXPECT_GE(placedAt[0], 60);
    // The alpha moves by 0.02 a tick: 30 ticks raise it to 0.6, and 30 more bring it back to 0,
    // which makes 60.
    EXPECT_LE(placedAt[0], 62);
    // Due after 150; the line at full alpha fades out over 50 ticks.
    EXPECT_GE(placedAt[1], 200);
    // Delays add up from the start and are not pushed back by fades: 30 + 120 = 150. The line
    // placed near 60 has long reached full alpha by then and needs 1 / 0.02 = 50 ticks to fall, so
    // 200.
    EXPECT_LE(placedAt[1], 203);
    // Due after 210; the blank line had risen for about 9 ticks.
    EXPECT_EQ(placedAt[2], finishedAt);
    // Due at 150 + 60 = 210, plus about 9 ticks for the blank line to fall as far as it had risen.
    EXPECT_GE(finishedAt, 218);
    EXPECT_LE(finishedAt, 224);
    EXPECT_EQ(layer->GetTextCount(), 0);
    EXPECT_EQ(c->GetSubtitleTextId(), -1);
    // Shows that the marker ended the conversation, not the video.
    EXPECT_FALSE(c->GetVideo()->IsFinished());
    // The mayor's script ran: the street opens a stage, the next scene is the lounge.
    EXPECT_EQ(c->GetNextScene(), "03_MayorLounge");
    EXPECT_EQ(CurrentProfile()->GetLevelStage("02_Street"), 2);
    ASSERT_FALSE(CurrentProfile()->GetObjectives().empty());
    EXPECT_EQ(CurrentProfile()->GetObjectives().back().text, "Find the book!");
    // Through the bar, which shows the line and recorded it.
    ASSERT_NE(levels_->GetInventoryHUD(), nullptr);
    EXPECT_TRUE(levels_->GetInventoryHUD()->HasObjective(CurrentProfile()->GetObjectives().back().key.c_str()));
    EXPECT_TRUE(levels_->IsTransitionRunning());
    EXPECT_EQ(levels_->GetPendingName(), "03_MayorLounge");
    // The entry is the literal text "(null)", not a null pointer.
    EXPECT_EQ(levels_->GetPendingEntry(), "(null)");
}

TEST_F(ConversationTest, OnlyTheLastDueSubtitleIsPlaced) {
    // The second comes due while the first waits for the fade-out: only the
    // second is ever placed.
    Subtitles("avi_Mayor1.AVI", {"10", "First", "5", "Second", "1000", "Third"});
    LevelConversation* c = Start("avi_Mayor1.AVI");
    ASSERT_NE(c, nullptr);
    std::vector<int> placed;
    // First is due at 10 with an alpha of 0.2, which takes until about tick 20 to fall; Second is
    // due at 10 + 5 = 15 and takes its place. Third, at 1015, lies far beyond these 100 ticks.
    for (int tick = 0; tick < 100; ++tick) {
        c->Update(1.0f);
        // Records changes only, so a subtitle that stays current for many ticks appears once.
        if (c->GetCurrentSubtitle() != -1 && (placed.empty() || placed.back() != c->GetCurrentSubtitle())) {
            placed.push_back(c->GetCurrentSubtitle());
        }
    }
    EXPECT_EQ(placed, std::vector<int>{1});
}

TEST_F(ConversationTest, AVideoWithoutAFrameCountsAsEndedAndEndsAfterTheFadeOut) {
    for (const char* video : {"avi_Missing.AVI", "avi_Odd.AVI"}) {
        SCOPED_TRACE(video);
        ManualClock clock;
        // With this clock in place, waiting for a first frame would show up as slept time. The
        // source is reset before the next ASSERT, because a failure there would leave it pointing
        // at a local that is gone.
        Clock::SetSource(&clock);
        LevelConversation* c = Start(video, "05_MagicRoomV1");
        Clock::SetSource(nullptr);
        ASSERT_NE(c, nullptr);
        // A video that never opened is not waited for.
        EXPECT_EQ(clock.SleptMs(), 0u);
        EXPECT_TRUE(c->HasNoPicture());
        int finishedAt = -1;
        for (int tick = 1; tick <= 200 && finishedAt == -1; ++tick) {
            c->Update(1.0f);
            if (c->IsFinishing()) finishedAt = tick;
        }
        // At 0.01 a tick a whole fade-out takes 100 ticks, so it starts from full alpha without a
        // fade-in before it. The spare tick leaves room for rounding.
        EXPECT_GE(finishedAt, 100);
        EXPECT_LE(finishedAt, 101);
        // The next scene is the entry without its stage suffix: 05_MagicRoomV1 leads to
        // 05_MagicRoom.
        EXPECT_EQ(c->GetNextScene(), "05_MagicRoom");
        EXPECT_EQ(levels_->GetPendingName(), "05_MagicRoom");
        while (levels_->IsTransitionRunning()) levels_->Update(1.0f);
        ASSERT_NE(levels_->GetCurrentLevel(), nullptr);
        EXPECT_EQ(levels_->GetCurrentLevel()->GetName(), "05_MagicRoom");
    }
}

TEST_F(ConversationTest, AVideoThatEndsFadesOutOverAHundredTicks) {
    LevelConversation* c = Start("avi_Short.AVI", "05_MagicRoomV1");
    ASSERT_NE(c, nullptr);
    ASSERT_FALSE(c->HasNoPicture());
    // The stream keeps real time: wait for its end, a tick per 10 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The deadline keeps a video that never ends from hanging the test; the ASSERT after the loop
    // then reports it.
    while (!c->GetVideo()->IsFinished() && std::chrono::steady_clock::now() < deadline) {
        c->Update(1.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(c->GetVideo()->IsFinished());
    // Faded in by the twentieth tick, unless a loaded machine let the video
    // run out first: the fade-out starts where the fade-in stood.
    const float start = c->GetVideoAlpha();
    ASSERT_GT(start, 0.0f);
    // The fade-out takes 0.01 a tick, so the alpha in hundredths is the number of ticks left: 1.0
    // gives 100, 0.6 about 60. The cast cuts off fractions, hence the one tick of leeway below.
    const int hundredths = static_cast<int>(start * 100.0f);
    int ticks = 0;
    while (!c->IsFinishing() && ticks < 200) {
        c->Update(1.0f);
        ++ticks;
    }
    EXPECT_GE(ticks, hundredths) << start;
    EXPECT_LE(ticks, hundredths + 1) << start;
    EXPECT_EQ(c->GetNextScene(), "05_MagicRoom");
}

TEST_F(ConversationTest, FinishRunsOnceAndItsRequestWaitsForTheFade) {
    // The end marker comes due at the first update, while the fade that
    // brought the conversation in still runs: the request waits for its end.
    Subtitles("avi_Mayor1.AVI", {"0", "END_OF_SUBTITLES"});
    levels_->GoToLevel("02_StreetV1", nullptr, 1);
    // With 2 the street first fades to black, so the conversation is not current yet and the loop
    // below updates until it is.
    levels_->GoToLevel("avi_Mayor1.AVI", "02_StreetV1", 2);
    LevelConversation* c = nullptr;
    for (int i = 0; i < 100 && !c; ++i) {
        levels_->Update(1.0f);
        c = dynamic_cast<LevelConversation*>(levels_->GetCurrentLevel());
    }
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(levels_->IsTransitionRunning());
    // One update is enough for a delay of 0. Finishing runs the script at once, so the stage is
    // already 2 while the change of scene is still pending.
    levels_->Update(1.0f);
    ASSERT_TRUE(c->IsFinishing());
    EXPECT_TRUE(c->IsRequestPending());
    EXPECT_EQ(CurrentProfile()->GetLevelStage("02_Street"), 2);
    int waited = 0;
    while (c->IsRequestPending() && waited < 100) {
        // Skips and more ends change nothing.
        LevelConversation::OnSkip();
        c->Finish();
        levels_->Update(1.0f);
        ++waited;
    }
    // The request has to outlast more than one update, yet end before the loop's cap of 100.
    EXPECT_GT(waited, 1);
    EXPECT_LT(waited, 100);
    EXPECT_FALSE(c->IsRequestPending());
    EXPECT_TRUE(levels_->IsTransitionRunning());
    EXPECT_TRUE(levels_->IsFadingToBlack());
    EXPECT_EQ(levels_->GetPendingName(), "03_MayorLounge");
    // Repeated calls must not run the script again: the stage stays at 2 and there is still a
    // single objective.
    EXPECT_EQ(CurrentProfile()->GetLevelStage("02_Street"), 2);
    EXPECT_EQ(CurrentProfile()->GetObjectives().size(), 1u);
    // Through black to the lounge; the conversation is deleted at the next update.
    while (levels_->IsTransitionRunning()) levels_->Update(1.0f);
    ASSERT_NE(levels_->GetCurrentLevel(), nullptr);
    EXPECT_EQ(levels_->GetCurrentLevel()->GetName(), "03_MayorLounge");
}

TEST_F(ConversationTest, SkipFinishesOnlyAConversation) {
    levels_->GoToLevel("02_StreetV1", nullptr, 1);
    LevelConversation::OnSkip();  // a probe scene: nothing
    EXPECT_FALSE(levels_->IsTransitionRunning());
    LevelConversation* c = Start("avi_Intro.AVI", "02_StreetV1");
    ASSERT_NE(c, nullptr);
    // Takes no argument and acts on whatever level is current, which is why the same call did
    // nothing for the probe above.
    LevelConversation::OnSkip();
    EXPECT_TRUE(c->IsFinishing());
    // The intro leads to the house whatever its entry was; here that was the street.
    EXPECT_EQ(levels_->GetPendingName(), "01_House");
}

TEST_F(ConversationTest, DeletionRemovesWhatTheConversationMade) {
    Subtitles("avi_Intro.AVI", {"0", "Hello."});
    LevelConversation* c = Start("avi_Intro.AVI");
    ASSERT_NE(c, nullptr);
    // The delay is 0, so a few ticks are enough to have the text on the shared layer before
    // leaving.
    for (int i = 0; i < 5; ++i) c->Update(1.0f);
    ASSERT_EQ(SubtitleLayer()->GetTextCount(), 1);
    // Copied because the conversation is deleted below, while its name is still needed to look for
    // its layers.
    const std::string group = c->GetName();
    // Cleared so that the removal found at the end can only come from leaving the conversation.
    sounds_.events.clear();
    levels_->GoToLevel("02_StreetV1", nullptr, 1);
    // Left at once: hidden, then deleted at the next update.
    EXPECT_FALSE(Game::Instance()->GetLayerManager()->FindLayer(group, "Video")->IsVisible());
    EXPECT_FALSE(Game::Instance()->GetLayerManager()->FindLayer(group, "Background")->IsVisible());
    levels_->Update(1.0f);
    levels_->Update(1.0f);  // the canvas lets go of removed buttons at its update
    EXPECT_EQ(Game::Instance()->GetLayerManager()->FindLayer(group, "Video"), nullptr);
    EXPECT_EQ(Game::Instance()->GetLayerManager()->FindLayer(group, "Background"), nullptr);
    EXPECT_EQ(levels_->GetSkipCanvas()->GetCount(), 0);
    EXPECT_EQ(SubtitleLayer()->GetTextCount(), 0);
    // The shared layers themselves remain; only the text and the bars the conversation put on them
    // have to go.
    EXPECT_EQ(Shared("VideoBars")->GetSlotCount(), 0);
    EXPECT_NE(std::find(sounds_.events.begin(), sounds_.events.end(), "remove " + kFolder + "avi_Intro.AVI.ogg 4"),
              sounds_.events.end());
}

TEST_F(ConversationTest, UnsafeVideoNamesLoadNothing) {
    for (const char* video : {"../../Intro.AVI", "/tmp/avi_Intro.AVI", "..\\avi_Intro.AVI"}) {
        SCOPED_TRACE(video);
        sounds_.events.clear();
        // Built directly, without the level manager, and destroyed at the end of each pass. A name
        // with a parent folder, an absolute path or a backslash gives no video object, no
        // subtitles and no request for a voice.
        LevelConversation c(video);
        EXPECT_EQ(c.GetVideo(), nullptr);
        EXPECT_TRUE(c.HasNoPicture());
        EXPECT_EQ(c.GetSubtitles().GetCount(), 0);
        EXPECT_TRUE(sounds_.events.empty());
    }
}

}  // namespace
