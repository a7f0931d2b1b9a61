/*
 * Plays the DuckSmash and MagicRoomLockRotate puzzles through pointer moves, clicks and counted
 * updates, and checks their positions, speeds, layers, sounds and scene progress. The rule tests
 * at the top need no game; the others share one PuzzleScene, enter a puzzle, drive it and leave
 * the last unload to the fixture. Sounds reach a log that is searched by event text. An update
 * counts as 16.66 ms, and many numbers follow from that: a pull reaches its hit test at update 68
 * and the swing ends at 105. The belt moves and spawns on its own, so tests that need a certain
 * fruit set the targets again before each update.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "platform/FileSystem.h"
#include "platform/Random.h"
#include "scenes/puzzles/DuckSmash.h"
#include "scenes/puzzles/DuckSmashTables.h"
#include "scenes/puzzles/LockRotateTables.h"
#include "scenes/puzzles/MagicRoomLockRotate.h"
#include "tests/support/PuzzleScene.h"
#include "tests/support/SoundEventLog.h"
#include "tools/demodata/SoundWriter.h"

namespace {

// Part of the event texts the log is searched for, so it has to match the path the puzzle plays
// its sounds by, down to the leading "./".
const std::string kSounds = "./data/gfx/puzzles/DuckSmash/Sounds/";

// The rules without a game: the lever box and the hit window, strict.
TEST(StallRules, TheLeverBoxAndTheHitWindowAreStrict) {
    struct Point {
        int x, y;
        bool on;
    };
    // Each refused point has one coordinate just outside and the other well inside, so a wrong
    // bound shows up by itself. Whole pixels 507 to 605 across and 293 to 471 down are taken; 506,
    // 606, 292 and 472 are not.
    const Point lever[] = {{507, 293, true}, {605, 471, true}, {506, 400, false}, {606, 400, false},
                           {550, 292, false}, {550, 472, false}, {556, 382, true}};
    for (const Point& p : lever) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(DuckSmash::OnLever(p.x, p.y), p.on);
    }
    struct Edge {
        float x;
        bool in;
    };
    // Both ends are left out: 400 and 500 miss, a hundredth inside hits. The last row is the x of
    // 0 that HoldOnly gives the targets it switches off.
    const Edge window[] = {{400.0f, false}, {400.01f, true}, {499.99f, true}, {500.0f, false}, {0.0f, false}};
    for (const Edge& e : window) {
        SCOPED_TRACE(e.x);
        DuckTarget target;
        target.x = e.x;
        EXPECT_EQ(target.InHitWindow(), e.in);
    }
}

TEST(StallRules, TheBeltHoldsFifteenFruitsWithTheirSheetColumns) {
    const auto& fruits = DuckSmashTables::Fruits();
    const char* expected[] = {"Guava", "Orange", "Banana", "Apple", "Banana"};
    // Three neighbouring targets share a fruit and a sheet column, so index / 3 picks both. Target
    // 13 gives 13 / 3 = 4, a banana with its left edge at 0.8. Bananas fill two columns, targets 6
    // to 8 and 12 to 14, and the swing tests below choose their targets by this.
    for (int i = 0; i < DuckSmashTables::kTargets; ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(fruits[static_cast<size_t>(i)].fruit, expected[i / 3]);
        EXPECT_FLOAT_EQ(fruits[static_cast<size_t>(i)].uLeft, 0.2f * static_cast<float>(i / 3));
    }
}

// One game for the suite; every test enters a fresh puzzle and unloads it.
class StallLock : public ::testing::Test {
protected:
    static void SetUpTestSuite() { scene_ = new PuzzleScene(false); }
    static void TearDownTestSuite() {
        delete scene_;
        scene_ = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(scene_->Ready());
        // The log is a member of the fixture and lives for one test only, so each test starts with
        // an empty one and TearDown has to take the listener away before it is destroyed.
        Game::Instance()->GetSoundManager()->SetListener(&sounds_);
    }
    void TearDown() override {
        // Runs after a failed test too. The unload and its update come while the log is still
        // listening, so a sound stopped on the way out reaches a live object.
        scene_->Levels().UnloadLevel();
        scene_->Update();
        Game::Instance()->GetSoundManager()->SetListener(nullptr);
    }

    PuzzleScene& Scene() { return *scene_; }
    // Null as soon as another scene, or none, is current. The loops below use that as their end,
    // and the pointer is fetched anew each time because an update can replace the scene.
    DuckSmash* Stall() { return dynamic_cast<DuckSmash*>(scene_->Current()); }
    MagicRoomLockRotate* Lock() { return dynamic_cast<MagicRoomLockRotate*>(scene_->Current()); }
    int Played(const std::string& sound) const { return sounds_.Count("play " + kSounds + sound + " 3"); }
    Layer* StallLayer(const char* name) const {
        return Game::Instance()->GetLayerManager()->FindLayer("DuckSmash", name);
    }
    // Removed slots still count as slots, so they are taken off. A missing layer gives -1, which
    // cannot be mistaken for an empty one.
    static int LiveQuads(const Layer* layer) { return layer ? layer->GetSlotCount() - layer->GetRemovedCount() : -1; }

    // Only target index on the belt, at x, before every update.
    void HoldOnly(int index, float x) {
        // Targets other than the chosen one are switched off at 0, outside the hit window. Index
        // -1 matches none and so clears the whole belt.
        for (int i = 0; i < DuckSmashTables::kTargets; ++i) Stall()->SetTarget(i, i == index ? x : 0.0f, i == index);
    }
    // A pull with target index held at x until the hit test; index -1 for an
    // empty belt. The updates it took.
    int SwingOnto(int index, float x) {
        Scene().Click(556, 382);
        int updates = 0;
        // Phase 2 begins in the update that makes the hit test, so on return the result can be
        // read at once. From rest that takes 68 updates; a return of 400 means that the phase was
        // never reached. The belt is set again each time because an update moves the targets and
        // may add one.
        while (Stall() && Stall()->GetHammerPhase() != 2 && updates < 400) {
            if (index >= 0) HoldOnly(index, x);
            else HoldOnly(-1, 0);
            Scene().Update();
            ++updates;
        }
        return updates;
    }
    void FinishSwing() {
        // The lever takes no pull during a swing, so this has to run before the next SwingOnto.
        // After the hit test 37 updates are left, well under the limit of 200.
        for (int i = 0; i < 200 && Stall() && Stall()->IsSwinging(); ++i) Scene().Update();
    }
    // A file of the demo folder moved away while a puzzle is made.
    std::string Hide(const std::string& path) {
        // The path is written from the demo folder with a leading "./", which substr(2) drops.
        // Hide before entering the puzzle, and give the returned path to Restore afterwards: the
        // folder is shared, so later tests would lack the file too.
        const std::string host = FileSystem::Resolve(Scene().Folder().Path() + "/" + path.substr(2));
        EXPECT_TRUE(FileSystem::Exists(host)) << host;
        std::rename(host.c_str(), (host + ".away").c_str());
        return host;
    }
    static void Restore(const std::string& host) { std::rename((host + ".away").c_str(), host.c_str()); }
    // The chapter's music, loaded and playing as a chapter start leaves it
    // (TearDown's unload releases it); its sound id.
    int ChapterMusic() {
        // The track has to be in the folder before LoadMusic runs. Callers check that the id is
        // above 0 before they ask for its volume.
        const std::string track = Scene().Folder() / "data/sfx/Background/Track.ogg";
        EXPECT_TRUE(SoundWriter::WriteFile(track, SoundWriter::EncodeOgg(SoundWriter::Tone(220, 0.5, 22050, 1))));
        Scene().Levels().LoadMusic();
        Scene().Levels().StartMusic();
        return Scene().Levels().GetTrack();
    }

    // Shared by the tests of the suite, so what one of them changes in the game can reach the
    // next. That is why stages and layer counts are read at the start of a test and compared with
    // that value, not with a fixed number.
    static PuzzleScene* scene_;
    SoundEventLog sounds_;
};

PuzzleScene* StallLock::scene_ = nullptr;

TEST_F(StallLock, TheSwingRunsItsTimelineAndRefusesASecondPull) {
    ASSERT_NE(Scene().Enter("DuckSmash", "10_CarnivalStallsV2"), nullptr);
    EXPECT_EQ(Stall()->GetEntry(), "10_CarnivalStalls");
    Layer* handle = StallLayer(DuckSmashTables::kHandle);
    ASSERT_NE(handle, nullptr);
    Scene().Click(556, 382);
    ASSERT_TRUE(Stall()->IsSwinging());
    EXPECT_EQ(Played("Lever.ogg"), 1);
    // The timeline at dt 1: timer = updates x 16.66.
    struct Step {
        int updates;  // since the pull
        bool handleBack;
        int phase;
        bool hammerShown;
        bool swinging;
    };
    const Step steps[] = {
        {24, false, 0, true, true},   // 399.8 ms
        {25, true, 0, true, true},    // 416.5 ms: the lever springs back
        {30, true, 0, true, true},    // 499.8 ms
        {31, true, 1, false, true},   // 516.5 ms: the first phase starts
        // Twelve cells of 3 take 37 updates: 36 thirds add up to just
        // under 12 in single precision.
        {67, true, 1, false, true},
        {68, true, 2, false, true},   // hit test, second phase
        {104, true, 2, false, true},
        {105, true, 0, true, false},  // back at rest
    };
    // The table counts from the pull, so each row runs only the difference: 24 updates, then 1, 5,
    // 1, 36, 1, 36 and 1. The belt is cleared once per row, which is enough because the first
    // spawn comes 120 updates after entry, later than the 105 played here.
    int done = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.updates);
        HoldOnly(-1, 0);
        Scene().Update(s.updates - done);
        done = s.updates;
        EXPECT_EQ(Stall()->IsHandleBack(), s.handleBack);
        EXPECT_EQ(Stall()->GetHammerPhase(), s.phase);
        EXPECT_EQ(Game::Instance()->GetLayerManager()->FindLayer("DuckSmash", DuckSmashTables::kHammer)->IsVisible(),
                  s.hammerShown);
        EXPECT_EQ(Stall()->IsSwinging(), s.swinging);
        if (s.updates == 30) {
            // A second pull mid-swing changes nothing.
            Scene().Click(556, 382);
            EXPECT_EQ(Played("Lever.ogg"), 1);
        }
    }
    EXPECT_EQ(Played("Miss.ogg"), 1);  // one hit test, on an empty belt
    // The swing is over, so the lever answers again and its sound is heard a second time.
    Scene().Click(556, 382);
    EXPECT_EQ(Played("Lever.ogg"), 2);
}

TEST_F(StallLock, BananasSpeedTheBeltUpAndTheEighthWins) {
    ASSERT_NE(Scene().Enter("DuckSmash"), nullptr);
    // Each hit adds 0.35 to the starting 2.5: the first gives 2.85, the eighth 2.5 + 8 x 0.35 =
    // 5.3.
    const float speeds[] = {2.85f, 3.2f, 3.55f, 3.9f, 4.25f, 4.6f, 4.95f, 5.3f};
    for (int hit = 0; hit < 8; ++hit) {
        SCOPED_TRACE(hit);
        EXPECT_FALSE(Stall()->IsSolved());
        SwingOnto(hit % 2 ? 13 : 6, 450.0f);  // both banana columns
        EXPECT_EQ(Stall()->GetBananaCount(), hit + 1);
        EXPECT_FLOAT_EQ(Stall()->GetSpeed(), speeds[hit]);
        ASSERT_NE(Stall()->GetTumble(), nullptr);
        // The hit takes the fruit off the belt at once; from then on only the tumble shows it
        // falling.
        EXPECT_FALSE(Stall()->GetTarget(hit % 2 ? 13 : 6).active);
        FinishSwing();
    }
    EXPECT_TRUE(Stall()->IsSolved());
    EXPECT_EQ(Played("Fall.ogg"), 8);
    EXPECT_EQ(Played("Miss.ogg"), 0);
    // The progress banana walks to 748, then drops out of sight.
    Scene().Update(250);
    // The stall has to be current still. At most 37 updates of the last swing and these 250 have
    // passed since the eighth hit, 287 in all, fewer than the 301 the completion test waits for
    // the next scene.
    ASSERT_NE(Stall(), nullptr);
    int x = 0, y = 0;
    Stall()->GetBanana()->GetPosition(&x, &y);
    EXPECT_EQ(x, 748);
    EXPECT_GT(y, 530);
    EXPECT_EQ(Stall()->GetBanana()->GetAlpha(), 0.0f);
}

TEST_F(StallLock, AWrongFruitSlowsTheBeltAndTheRunRestartsKeepingLaterHits) {
    ASSERT_NE(Scene().Enter("DuckSmash"), nullptr);
    // Seven bananas, one short of the win, so that the wrong fruit has a full count and a speed of
    // 4.95 to take away.
    for (int hit = 0; hit < 7; ++hit) {
        SwingOnto(7, 450.0f);
        FinishSwing();
    }
    ASSERT_EQ(Stall()->GetBananaCount(), 7);
    const int music = sounds_.Count("stop " + kSounds + "BackgroundMusic.ogg 1");
    // Target 9 is in column 9 / 3 = 3, the apples, and 420 is inside the hit window. The hit sets
    // the count to 0 and the speed to 2.5 at once; the slowing checked below starts from there.
    SwingOnto(9, 420.0f);  // an apple
    EXPECT_TRUE(Stall()->IsFailed());
    EXPECT_EQ(Stall()->GetBananaCount(), 0);
    EXPECT_FLOAT_EQ(Stall()->GetSpeed(), 2.5f);
    EXPECT_EQ(Played("Failed.ogg"), 1);
    EXPECT_EQ(sounds_.Count("stop " + kSounds + "BackgroundMusic.ogg 1"), music + 1);
    // An empty belt does not slow down.
    for (int i = 0; i < 5; ++i) {
        HoldOnly(-1, 0);
        Scene().Update();
    }
    EXPECT_FLOAT_EQ(Stall()->GetSpeed(), 2.5f);
    FinishSwing();
    // A banana hit while slowing counts and speeds the belt up again.
    SwingOnto(12, 450.0f);
    EXPECT_EQ(Stall()->GetBananaCount(), 1);
    EXPECT_FLOAT_EQ(Stall()->GetSpeed(), 2.85f);
    EXPECT_TRUE(Stall()->IsFailed());
    FinishSwing();
    // Two targets on the belt: two slow-down steps each update.
    Stall()->SetTarget(0, 100.0f, true);
    Stall()->SetTarget(1, 200.0f, true);
    // Read from the stall and not written as 2.85, because the belt was left to itself while the
    // swing finished and a spawned fruit may already have slowed it. From 2.85 the two steps would
    // give 2.825.
    float expected = Stall()->GetSpeed();
    Scene().Update();
    expected = expected - 0.0125f - 0.0125f;
    EXPECT_FLOAT_EQ(Stall()->GetSpeed(), expected);
    int updates = 0;
    while (Stall()->IsFailed() && updates < 2000) {
        // Both targets are put back before each update, as the moving belt would carry them away
        // and an empty belt does not slow down.
        Stall()->SetTarget(0, 100.0f, true);
        Stall()->SetTarget(1, 200.0f, true);
        Scene().Update();
        ++updates;
    }
    ASSERT_FALSE(Stall()->IsFailed());
    // The restart waits for the tumble (240 updates from the last hit).
    EXPECT_EQ(Stall()->GetTumble(), nullptr);
    EXPECT_FLOAT_EQ(Stall()->GetSpeed(), 2.5f);
    // The restart keeps the count. The wrong fruit had already cleared it, so this 1 is the banana
    // hit while the belt was slowing.
    EXPECT_EQ(Stall()->GetBananaCount(), 1);
    EXPECT_EQ(Stall()->GetBananaX(), 1);  // back at 0, then this update's step
    for (int i = 0; i < DuckSmashTables::kTargets; ++i) EXPECT_FALSE(Stall()->GetTarget(i).active) << i;
    // One loop from the entry and one from the restart, since the failure stopped the music.
    EXPECT_GE(sounds_.Count("loop " + kSounds + "BackgroundMusic.ogg 1"), 2);
}

TEST_F(StallLock, TheFirstSpawnsComeFromTheProcessStream) {
    // Seeded before the entry, so this also requires that entering the stall draws no number: the
    // first one drawn must be the one that picks the first target.
    Random::Seed(1);
    ASSERT_NE(Scene().Enter("DuckSmash"), nullptr);
    // rand() from a fresh stream: 41, 18467, 6334, 26500, ...
    Scene().Update(119);  // 120 updates: 1999.2 ms
    for (int i = 0; i < DuckSmashTables::kTargets; ++i) EXPECT_FALSE(Stall()->GetTarget(i).active) << i;
    Scene().Update();
    // A spawn draws twice, first the target and then the wait until the next spawn. 41 % 15 is
    // target 11, and 18467 % 1000 + 1500 is 1967 ms.
    EXPECT_TRUE(Stall()->GetTarget(41 % 15).active);
    EXPECT_FLOAT_EQ(Stall()->GetSpawnInterval(), 18467 % 1000 + 1500);
    EXPECT_FLOAT_EQ(Stall()->GetSpawnTimer(), 0.0f);
    // 1967 ms later: 119 updates give 1982.5 ms, 118 only 1965.9.
    Scene().Update(118);
    EXPECT_FALSE(Stall()->GetTarget(6334 % 15).active);
    Scene().Update();
    // The second pair of numbers: 6334 % 15 is target 4, and 26500 % 1000 + 1500 gives a wait of
    // 2000 ms.
    EXPECT_TRUE(Stall()->GetTarget(6334 % 15).active);
    EXPECT_FLOAT_EQ(Stall()->GetSpawnInterval(), 26500 % 1000 + 1500);
}

TEST_F(StallLock, TwoQuickHitsKeepOneTumble) {
    ASSERT_NE(Scene().Enter("DuckSmash"), nullptr);
    Layer* tumble = StallLayer(DuckSmashTables::kTumble);
    // Counted before the first hit, so that the checks measure only what the tumbles add, whatever
    // the layer holds already.
    const int quads = LiveQuads(tumble);
    SwingOnto(6, 450.0f);
    FinishSwing();
    const SpriteAnim* first = Stall()->GetTumble();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LiveQuads(tumble), quads + 1);
    // Target 3 is an orange, which tumbles just as a banana does. This hit comes about 37 + 68 =
    // 105 updates after the first, while the first fruit still has more than half of its 240
    // updates to fall. The new tumble has to take the old one's place and quad, or the layer would
    // show two.
    SwingOnto(3, 450.0f);
    ASSERT_NE(Stall()->GetTumble(), nullptr);
    EXPECT_EQ(LiveQuads(tumble), quads + 1);
    EXPECT_EQ(Played("Fall.ogg"), 2);
    // Longer than the 240 updates of a tumble, so the second one has ended and its quad is gone.
    Scene().Update(300);
    EXPECT_EQ(Stall()->GetTumble(), nullptr);
    EXPECT_EQ(LiveQuads(tumble), quads);
}

TEST_F(StallLock, EachSheetMissingInTurnLeavesAPlayableOrBlockedStall) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    const int before = layers->GetLayerCount();
    for (const DuckSmashLayer& layer : DuckSmashTables::Layers()) {
        SCOPED_TRACE(layer.name);
        const std::string host = Hide(layer.image);
        // The sound counts below are for one missing sheet at a time, while the log covers the
        // whole test.
        sounds_.events.clear();
        ASSERT_NE(Scene().Enter("DuckSmash"), nullptr);
        // The stall makes its eight layers even when the picture of one cannot be found.
        EXPECT_EQ(layers->GetLayerCount(), before + 8);
        const std::string name = layer.name;
        const int updates = SwingOnto(6, 450.0f);
        if (name == DuckSmashTables::kHammerAnim1) {
            // No first phase: the swing never reaches its hit test.
            EXPECT_EQ(updates, 400);
            EXPECT_EQ(Stall()->GetBananaCount(), 0);
            EXPECT_TRUE(Stall()->IsSwinging());
        } else if (name == DuckSmashTables::kHammerAnim2) {
            // No second phase: the first starts again after each hit test.
            EXPECT_EQ(updates, 400);
            // SwingOnto puts the banana back before each update, so each repeated hit test finds a
            // fruit and counts it. Phase 2 never comes, which is why the helper runs to its limit.
            EXPECT_GE(Stall()->GetBananaCount(), 2);
        } else if (name == DuckSmashTables::kTumble) {
            // No tumble, no hit, and no miss for a target in the window.
            EXPECT_EQ(Stall()->GetBananaCount(), 0);
            EXPECT_EQ(Played("Miss.ogg"), 0);
            EXPECT_EQ(Played("Fall.ogg"), 0);
        } else {
            // The targets are whole without their quads' layer.
            EXPECT_EQ(Stall()->GetBananaCount(), 1);
            EXPECT_EQ(Played("Fall.ogg"), 1);
        }
        if (name == DuckSmashTables::kBananaAnim) {
            // Without its sheet the progress banana is not made at all, so GetBanana can return
            // null in a running stall.
            EXPECT_EQ(Stall()->GetBanana(), nullptr);
        }
        Scene().Update(50);
        Scene().Levels().UnloadLevel();
        Scene().Update();
        // A missing sheet must not leave a layer behind, or the next round would start from a
        // higher count and its + 8 would fail.
        EXPECT_EQ(layers->GetLayerCount(), before);
        Restore(host);
    }
}

TEST_F(StallLock, TheStallMutesTheSceneMusicLoopsItsOwnAndCompletes) {
    // Both stages are read before the entry, because the completion raises the stall scene as well
    // as its popup, each by one.
    const int stalls = Scene().Stage("10_CarnivalStalls");
    const int popup = Scene().Stage("10_CarnivalStalls_PuzzlePopup");
    ASSERT_NE(Scene().Enter("DuckSmash"), nullptr);
    EXPECT_EQ(sounds_.Count("loop " + kSounds + "BackgroundMusic.ogg 1"), 1);
    EXPECT_TRUE(Game::Instance()->GetSoundManager()->IsPlaying(Stall()->GetMusic()));
    // The skip takes two calls: the hint makes the offer and the yes button accepts it, which
    // solves the puzzle without a hit.
    Stall()->ShowHint();
    Puzzle::OnSkipYesButton();
    ASSERT_TRUE(Stall()->IsSolved());
    // A swing after the skip: the lever is refused, but one under way goes on.
    Scene().Click(556, 382);
    EXPECT_FALSE(Stall()->IsSwinging());
    Scene().Update(301);
    ASSERT_NE(Scene().Levels().GetCurrentLevel(), nullptr);
    EXPECT_EQ(Scene().Levels().GetCurrentLevel()->GetName(), "10_CarnivalStalls_PuzzlePopup");
    EXPECT_EQ(Scene().Levels().GetCurrentLevel()->GetEntry(), "10_CarnivalStalls");
    EXPECT_EQ(Scene().Stage("10_CarnivalStalls"), stalls + 1);
    EXPECT_EQ(Scene().Stage("10_CarnivalStalls_PuzzlePopup"), popup + 1);
}

// The stall mutes the chapter music while it is shown; leaving it, by the exit
// area or by its completion, gives the music its channel's volume again.
TEST_F(StallLock, LeavingTheStallRestoresTheChapterMusicsVolume) {
    SoundManager* sounds = Game::Instance()->GetSoundManager();
    // Kept and set back at the end, because the sound manager outlives this test and other tests
    // use the same channel.
    const int channelVolume = sounds->GetChannelVolume(1);
    const struct {
        const char* way;
        std::function<void()> leave;
        const char* scene;
    } ways[] = {
        {"exit area", [&] { Scene().Click(500, 740); }, "10_CarnivalStalls"},
        {"completion",
         [&] {
             Stall()->ShowHint();
             Puzzle::OnSkipYesButton();
         },
         "10_CarnivalStalls_PuzzlePopup"},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        const int track = ChapterMusic();
        ASSERT_GT(track, 0);
        // A volume set by the test, so the check after leaving shows that the channel's own volume
        // came back and not some fixed one.
        ASSERT_EQ(sounds->SetChannelVolume(1, 45), 0);
        ASSERT_EQ(sounds->GetVolume(track), 45);
        ASSERT_NE(Scene().Enter("DuckSmash"), nullptr);
        // The track is turned down to 0 but goes on playing, so leaving the stall needs only to
        // raise its volume again.
        EXPECT_EQ(sounds->GetVolume(track), 0);
        EXPECT_TRUE(sounds->IsPlaying(track));
        way.leave();
        // Ends when the stall is no longer current. The limit of 400 leaves room for the fade
        // after the exit area and for the longer solved sequence after the skip.
        for (int i = 0; i < 400 && Stall(); ++i) Scene().Update();
        ASSERT_NE(Scene().Levels().GetCurrentLevel(), nullptr);
        EXPECT_EQ(Scene().Levels().GetCurrentLevel()->GetName(), way.scene);
        EXPECT_EQ(sounds->GetVolume(track), 45);
        Scene().Levels().UnloadLevel();
        Scene().Update();
    }
    sounds->SetChannelVolume(1, channelVolume);
}

TEST_F(StallLock, ASwingUnderWayWhenSkippedStillHits) {
    ASSERT_NE(Scene().Enter("DuckSmash"), nullptr);
    Scene().Click(556, 382);
    // The pull has been made but the hammer is still waiting, as its first phase starts only at
    // update 31. The hit test is therefore 58 updates away when the skip comes.
    Scene().Update(10);
    Stall()->ShowHint();
    Puzzle::OnSkipYesButton();
    ASSERT_TRUE(Stall()->IsModal());
    int updates = 0;
    // Written out instead of calling SwingOnto, which would begin with a second click on the
    // lever.
    while (Stall()->GetHammerPhase() != 2 && updates++ < 200) {
        HoldOnly(6, 450.0f);
        Scene().Update();
    }
    EXPECT_EQ(Stall()->GetBananaCount(), 1);
}

// The knobs, one at a time, driven to both bounds: (knob, sign, the value
// it stops at, the angle after the updates).
TEST_F(StallLock, EachKnobDrivesItsHalfByTheSignOfTheMoveWithinTheBounds) {
    struct Case {
        const char* name;
        int knob, sign;
        int ax, by;            // where the slide stops (start 374, 200)
        float aAngle, bAngle;  // after 100 updates (start 1.2, -0.5)
        float knobTurn;
    };
    const float a = 0.04487989f;
    // A slide moves 3 an update and then stays at its bound: 374 reaches 548 after 58 updates and
    // 251 after 41, while 200 reaches 458 after 86 and 191 after 3. The angles have no bound and
    // do not wrap: 1.2 + 100 x 0.04487989 is 5.687989. The knob itself goes on turning after its
    // slide has stopped, so its rotation is 100 steps in each row.
    const Case cases[] = {
        {"bottom right", 0, +1, 548, 200, 1.2f, -0.5f, 0.05f},
        {"bottom left", 0, -1, 251, 200, 1.2f, -0.5f, -0.05f},
        {"right right", 1, +1, 374, 200, 1.2f + 100 * a, -0.5f, 0.1f},
        {"right left", 1, -1, 374, 200, 1.2f - 100 * a, -0.5f, -0.1f},
        {"left right", 2, +1, 374, 458, 1.2f, -0.5f, 0.05f},
        {"left left", 2, -1, 374, 191, 1.2f, -0.5f, -0.05f},
        {"top right", 3, +1, 374, 200, 1.2f, -0.5f + 100 * a, 0.1f},
        {"top left", 3, -1, 374, 200, 1.2f, -0.5f - 100 * a, -0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Scene().Enter("MagicRoomLockRotate"), nullptr);
        const LockKnob& k = LockRotateTables::Knobs()[static_cast<size_t>(c.knob)];
        const int x0 = static_cast<int>(k.hitLeft + k.hitRight) / 2, y0 = static_cast<int>(k.hitTop + k.hitBottom) / 2;
        Scene().PointerAt(x0, y0);
        Scene().Levels().OnLeftButton(Game::Instance()->GetMouse(), 1);
        ASSERT_EQ(Lock()->GetSelectedKnob(), c.knob);
        int x = x0;
        for (int i = 0; i < 100; ++i) {
            // Steps of 40 and 1 by turns must drive the lock alike. They add up to 2050 pixels,
            // far outside the hit box, so this also shows that a knob stays held until the button
            // is released.
            x += c.sign * (i % 2 ? 1 : 40);  // only the sign counts
            Scene().PointerAt(x, y0);
            Scene().Update();
        }
        EXPECT_STREQ(Game::Instance()->GetCursor(), "HIDDEN");
        EXPECT_EQ(Lock()->GetAX(), c.ax);
        EXPECT_EQ(Lock()->GetBY(), c.by);
        // A slides only sideways and B only up and down, so these two coordinates keep their
        // starting values whichever knob turns.
        EXPECT_EQ(Lock()->GetAY(), 277);
        EXPECT_EQ(Lock()->GetBX(), 409);
        EXPECT_NEAR(Lock()->GetAAngle(), c.aAngle, 1e-4);
        EXPECT_NEAR(Lock()->GetBAngle(), c.bAngle, 1e-4);
        EXPECT_NEAR(Lock()->GetKnobRotation(c.knob), 100 * c.knobTurn, 1e-4);
        Scene().Levels().OnLeftButton(Game::Instance()->GetMouse(), 0);
        EXPECT_EQ(Lock()->GetSelectedKnob(), -1);
        EXPECT_STREQ(Game::Instance()->GetCursor(), "NORMAL");
        EXPECT_FALSE(Lock()->IsSolved());
        // A new puzzle for the next case, since the expected values count from the starting
        // position and angles.
        Scene().Levels().UnloadLevel();
        Scene().Update();
    }
}

// A knob's hit box is strict on every side: a press on an edge takes no knob,
// one pixel inside takes it.
TEST_F(StallLock, AKnobIsTakenOnlyStrictlyInsideItsHitBox) {
    struct Box {
        int left, top, right, bottom;
    };
    const Box boxes[] = {{508, 610, 592, 710}, {784, 330, 868, 430}, {154, 340, 238, 440}, {515, 50, 599, 150}};
    ASSERT_NE(Scene().Enter("MagicRoomLockRotate"), nullptr);
    Mouse* mouse = Game::Instance()->GetMouse();
    for (int knob = 0; knob < 4; ++knob) {
        const Box& b = boxes[knob];
        const int midX = (b.left + b.right) / 2, midY = (b.top + b.bottom) / 2;
        const struct {
            const char* where;
            int x, y;
            bool taken;
        } presses[] = {
            {"left edge", b.left, midY, false},     {"inside left", b.left + 1, midY, true},
            {"right edge", b.right, midY, false},   {"inside right", b.right - 1, midY, true},
            {"top edge", midX, b.top, false},       {"inside top", midX, b.top + 1, true},
            {"bottom edge", midX, b.bottom, false}, {"inside bottom", midX, b.bottom - 1, true},
        };
        for (const auto& p : presses) {
            SCOPED_TRACE("knob " + std::to_string(knob) + ", " + p.where);
            Scene().PointerAt(p.x, p.y);
            Scene().Levels().OnLeftButton(mouse, 1);
            EXPECT_EQ(Lock()->GetSelectedKnob(), p.taken ? knob : -1);
            // Lets go before the next press, so that a knob still held cannot pass for one just
            // taken. No update runs in between, so the halves stay at their start and these
            // releases do not solve the lock.
            Scene().Levels().OnLeftButton(mouse, 0);
        }
    }
}

TEST_F(StallLock, TheScrollSoundPlaysOnlyForMovesOfMoreThanAPixel) {
    ASSERT_NE(Scene().Enter("MagicRoomLockRotate"), nullptr);
    SoundManager* sounds = Game::Instance()->GetSoundManager();
    Scene().PointerAt(550, 660);
    Scene().Levels().OnLeftButton(Game::Instance()->GetMouse(), 1);
    ASSERT_EQ(Lock()->GetSelectedKnob(), 0);
    struct Move {
        int dx;
        bool playing;
        int ax;
    };
    // The half moves by 3 for a step in either direction, whatever its size, but the sound needs
    // more than one pixel. The step of 1 thus takes A from 380 to 383 in silence, and the step of
    // 0 does neither.
    const Move moves[] = {{2, true, 377}, {5, true, 380}, {1, false, 383}, {0, false, 383}, {-2, true, 380}};
    int x = 550;
    for (const Move& m : moves) {
        SCOPED_TRACE(m.dx);
        x += m.dx;
        Scene().PointerAt(x, 660);
        Scene().Update();
        EXPECT_EQ(sounds->IsPlaying(Lock()->GetScrollSound()), m.playing);
        EXPECT_EQ(Lock()->GetAX(), m.ax);
    }
    // The last move left the sound playing, so it is the release, with the update after it, that
    // has to silence it.
    Scene().Levels().OnLeftButton(Game::Instance()->GetMouse(), 0);
    Scene().Update();
    EXPECT_FALSE(sounds->IsPlaying(Lock()->GetScrollSound()));
}

TEST_F(StallLock, CheckHeartHoldsItsTolerances) {
    struct Case {
        const char* name;
        int ax, by;
        float aAngle, bAngle;
        bool solved;
    };
    // Home is A at 402 across and B at 354 down, both upright. An offset of 9 passes and one of 10
    // does not. Angles count by their distance from the nearest whole turn: 6.1 is 0.183 short of
    // 6.283 and passes, 0.19 fails, and half a turn is as far off as can be.
    const Case cases[] = {
        {"home", 402, 354, 0.0f, 0.0f, true},
        {"nine off sideways", 411, 354, 0.0f, 0.0f, true},
        {"ten off sideways", 412, 354, 0.0f, 0.0f, false},
        {"nine off in two", 397, 350, 0.0f, 0.0f, true},
        {"ten off down", 402, 364, 0.0f, 0.0f, false},
        {"just upright", 402, 354, 0.18f, -0.18f, true},
        {"not upright", 402, 354, 0.19f, 0.0f, false},
        {"B not upright", 402, 354, 0.0f, -0.19f, false},
        {"whole turns", 402, 354, 6.283185f, -12.56637f, true},
        {"a turn back, nearly", 402, 354, -6.1f, 6.1f, true},
        {"half a turn", 402, 354, 3.1415925f, 0.0f, false},
        {"the start", 374, 200, 1.2f, -0.5f, false},
    };
    ASSERT_NE(Scene().Enter("MagicRoomLockRotate"), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A lock of its own for each case, so that no case inherits a solved state. CheckHeart is
        // called directly, without the press and release that lead to it in play.
        MagicRoomLockRotate lock;
        lock.PlaceHalves(c.ax, c.by, c.aAngle, c.bAngle);
        lock.CheckHeart();
        EXPECT_EQ(lock.IsSolved(), c.solved);
    }
}

TEST_F(StallLock, TheLockOpensOnlyOnAReleaseAndCompletesWithTheHallwayFlags) {
    ASSERT_NE(Scene().Enter("MagicRoomLockRotate", "05_MagicRoom"), nullptr);
    // The lock has a fixed entry: the name it was entered with does not replace it.
    EXPECT_EQ(Lock()->GetEntry(), "04_MayorHallway");
    const int stage = Scene().Stage("04_MayorHallway");
    // Put home before the press. The pointer then rests on knob 0 through the five updates, so
    // nothing moves and only the held button keeps the lock closed.
    Lock()->PlaceHalves(402, 354, 0.0f, 0.0f);
    Scene().PointerAt(550, 660);
    Scene().Levels().OnLeftButton(Game::Instance()->GetMouse(), 1);
    Scene().Update(5);
    EXPECT_FALSE(Lock()->IsSolved());  // home while held
    // Outside the four hit boxes: the release counts wherever the pointer is. No update follows
    // the move, so the halves are not driven away from home before the check.
    Scene().PointerAt(900, 100);
    Scene().Levels().OnLeftButton(Game::Instance()->GetMouse(), 0);
    ASSERT_TRUE(Lock()->IsSolved());
    Scene().Update(301);
    ASSERT_NE(Scene().Levels().GetCurrentLevel(), nullptr);
    EXPECT_EQ(Scene().Levels().GetCurrentLevel()->GetName(), "04_MayorHallway");
    EXPECT_EQ(Scene().Stage("04_MayorHallway"), stage + 1);
    const Profile* profile = Game::Instance()->GetProfileManager()->GetCurrentProfile();
    EXPECT_EQ(profile->GetLevelFlags("04_MayorHallway"), LockRotateTables::kOpenedFlags);
}

TEST_F(StallLock, TheLocksExitStripStartsBelow718) {
    ASSERT_NE(Scene().Enter("MagicRoomLockRotate", "04_MayorHallway"), nullptr);
    MagicRoomLockRotate* lock = Lock();
    EXPECT_EQ(lock->GetExitTop(), 718);
    // The top row itself is not part of the strip; 719 is the first that leads out.
    Scene().Click(500, 718);
    EXPECT_EQ(Scene().Levels().GetCurrentLevel(), lock);
    Scene().Click(500, 719);
    Scene().Update(80);  // the fade back
    // The old pointer is only compared here. It must not be used after the fade, as its puzzle may
    // be gone.
    EXPECT_NE(Scene().Levels().GetCurrentLevel(), lock);
}

TEST_F(StallLock, EachLockSheetMissingInTurnLeavesTheCheckWorking) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    const int before = layers->GetLayerCount();
    for (const LockLayer& layer : LockRotateTables::Layers()) {
        SCOPED_TRACE(layer.name);
        const std::string host = Hide(layer.image);
        ASSERT_NE(Scene().Enter("MagicRoomLockRotate"), nullptr);
        EXPECT_EQ(layers->GetLayerCount(), before + 3);
        // A point inside the box of knob 2, which drives B up and down.
        Scene().PointerAt(196, 390);
        Scene().Levels().OnLeftButton(Game::Instance()->GetMouse(), 1);
        for (int i = 0; i < 60; ++i) {
            Scene().PointerAt(196 + 2 * (i + 1), 390);
            Scene().Update();
        }
        // Sixty updates of 3 take B from 200 to 380, still short of its bound at 458, so the drive
        // works without the sheet.
        EXPECT_EQ(Lock()->GetBY(), 380);
        Lock()->PlaceHalves(402, 354, 0.0f, 0.0f);
        Scene().Levels().OnLeftButton(Game::Instance()->GetMouse(), 0);
        EXPECT_TRUE(Lock()->IsSolved());
        Scene().Update(20);
        Scene().Levels().UnloadLevel();
        Scene().Update();
        EXPECT_EQ(layers->GetLayerCount(), before);
        Restore(host);
    }
}

TEST_F(StallLock, BothPuzzlesDeletedUnenteredOrMidPlayLeaveNothing) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    const int before = layers->GetLayerCount();
    {
        // Made and destroyed without being entered, so the destructors have to cope with layers
        // that were never added.
        DuckSmash stall;
        MagicRoomLockRotate lock;
    }
    EXPECT_EQ(layers->GetLayerCount(), before);
    ASSERT_NE(Scene().Enter("DuckSmash"), nullptr);
    Scene().Update(200);
    // Returns just after the hit test, with the second hammer phase and the tumble both running.
    // With the menu opened on top, the unload has the most to clear away.
    SwingOnto(6, 450.0f);
    Stall()->ShowMenu();
    Scene().Levels().UnloadLevel();
    Scene().Update();
    EXPECT_EQ(layers->GetLayerCount(), before);
    ASSERT_NE(Scene().Enter("MagicRoomLockRotate"), nullptr);
    Scene().PointerAt(550, 660);
    // The knob is still held when the lock is unloaded, so no release comes to end the drag first.
    Scene().Levels().OnLeftButton(Game::Instance()->GetMouse(), 1);
    Scene().Update(3);
    Scene().Levels().UnloadLevel();
    Scene().Update();
    EXPECT_EQ(layers->GetLayerCount(), before);
}

}  // namespace
