/*
 * Plays two story scenes of LevelMatch from fixture files and checks what each builds, how it
 * answers clicks and drops, and that deleting it leaves no layers behind. The checks are methods
 * of StoryTest; two derived fixtures run them, one with a hardware device and one without. Each
 * suite starts one shared MatchScene and writes both level files once, and each test then makes
 * its own LevelMatch from them. Expected values that depend on the device are chosen through
 * Hardware().
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/ui/UICanvas.h"
#include "scenes/LevelMatch.h"
#include "scenes/MatchStoryTables.h"
#include "tests/support/MatchScene.h"

// The two story scenes are named without a stage, so they are made from
// fixtures named after them; each runs on both devices, where the hardware
// device alone gets the story's animations and sounds.
namespace {

// The order matters: a test names an object by its index here, and the index also fixes its
// position. The jewelry box is 4 and the key it waits for is 5.
const char* const kLevel02Objects[] = {"curtain", "wall", "pot", "cat", "jbox", "key", "tea"};
const char* const kLevel12Objects[] = {"light", "stand", "music", "cat"};

// Objects in a row at y 300, their slots above them at y 100.
LevelFile StoryFile(const std::string& scene, const std::vector<std::string>& ids) {
    LevelFile file;
    file.sceneName = scene;
    file.introTextKey = "Intro";
    file.completionTextKey = "Done";
    file.backAnimationImage = "Hint.png";
    file.backAnimationSpeed = 1.0f;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Object i and its slot share this x. Steps of 80 with a width of 60 leave a gap of 20, so
        // a click in the middle of one object cannot touch the next.
        const float x = 20.0f + 80.0f * static_cast<float>(i);
        file.objects.push_back(MatchRecord(ids[i], "Clue " + ids[i], x, 300, 60, 60));
        // The slot carries the object's id as its second text, where the object itself has its
        // clue.
        file.slots.push_back(MatchRecord("slot " + ids[i], ids[i], x, 100, 60, 60));
    }
    return file;
}

// The middle of object i across: 20 + 30 = 50 for the first. Clicks use y 330, the middle of the
// row from 300 to 360.
int PickX(int index) { return 50 + 80 * index; }
// The drop point lies 128 to the right of the slot's corner, and Carry uses 100 + 128 = 228 for y.
// For index 0 that is (148, 228), outside the slot's own 60 by 60 box and above the row of
// objects.
int DropX(int index) { return 20 + 80 * index + 128; }

class StoryTest : public ::testing::Test {
protected:
    // The device kind the running suite was started with. It lives in a static because suite setup
    // runs before any fixture object exists.
    static bool& Hardware() {
        static bool hardware = true;
        return hardware;
    }
    // One scene for both derived suites, since the static belongs to this base class. Each suite
    // must therefore give it up before the other starts.
    static std::unique_ptr<MatchScene>& Shared() {
        static std::unique_ptr<MatchScene> scene;
        return scene;
    }
    static void Start(bool hardware) {
        // Destroys the old scene first. The assignment below would otherwise build the new one
        // while the old one was still alive.
        Shared().reset();
        Shared() = std::make_unique<MatchScene>(hardware);
        Hardware() = hardware;
        // Setup cannot go on without a working scene. It writes no files, and SetUp then fails
        // each test of the suite.
        if (!Shared()->Ready()) return;
        std::vector<std::string> ids02(std::begin(kLevel02Objects), std::end(kLevel02Objects));
        std::vector<std::string> ids12(std::begin(kLevel12Objects), std::end(kLevel12Objects));
        Shared()->WriteLevel(StoryFile("Level02", ids02));
        Shared()->WriteLevel(StoryFile("Level12", ids12));
    }
    static void TearDownTestSuite() { Shared().reset(); }
    void SetUp() override { ASSERT_TRUE(Shared() && Shared()->Ready()); }

    MatchScene& Scene() { return *Shared(); }
    std::unique_ptr<LevelMatch> Make(const char* scene) {
        return std::make_unique<LevelMatch>("", MatchScene::FixturePath(scene));
    }
    void Press(LevelMatch& match, int x, int y) {
        Scene().PointerAt(x, y);
        match.OnLeftButton(Game::Instance()->GetMouse(), 1);
    }
    // Picks object index up and drops it on its own slot. The update in between gives the scene
    // one step with the pointer at the new place. A refused drop leaves a message window open,
    // which the caller has to close before the next carry.
    void Carry(LevelMatch& match, int index) {
        Press(match, PickX(index), 330);
        Scene().PointerAt(DropX(index), 228);
        match.Update(1.0f);
        Press(match, DropX(index), 228);
    }
    int Messages(LevelMatch& match) { return match.GetCanvas()->GetCount(); }

    void Level02Construction();
    void Level02Play();
    void Level12Construction();
    void Level12Play();
    void StoryScenesDeletedCleanly();
};

// These checks are void methods because ASSERT leaves by a plain return. That ends only the
// method, so the test bodies below do nothing after the call.
void StoryTest::Level02Construction() {
    auto match = Make("Level02");
    const bool hw = Hardware();
    EXPECT_TRUE(match->IsHelpMode());
    EXPECT_TRUE(match->IsCurtainShown());
    EXPECT_EQ(match->GetCurtainAlpha(), 1.0f);
    Layer* curtain = match->FindLayer(MatchStoryTables::kCurtainLayer);
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->GetDepth(), 400);
    ASSERT_NE(match->FindLayer(MatchStoryTables::kHelpLayer), nullptr);
    // The layer is there from the start but empty. The first help picture appears only once the
    // intro is closed.
    EXPECT_EQ(match->FindLayer(MatchStoryTables::kHelpLayer)->GetSlotCount(), 0);
    EXPECT_EQ(match->GetHelpQuad(), -1);
    EXPECT_EQ(match->FindLayer("LevelBackAnimLayer1")->GetDepth(), 101);

    EXPECT_EQ(match->FindLayer("LevelAnimation1") != nullptr, hw);
    EXPECT_EQ(match->FindLayer("LevelAnimation2") != nullptr, hw);
    EXPECT_EQ(match->GetStoryAnimation() != nullptr, hw);
    // The cat and three sound-only animations.
    EXPECT_EQ(match->GetAnimationCount(), hw ? 4 : 0);
    SoundManager* sounds = Game::Instance()->GetSoundManager();
    if (hw) {
        EXPECT_EQ(match->FindLayer("LevelAnimation2")->GetDepth(), 390);
        EXPECT_EQ(match->GetStoryAnimation()->GetLayer(), match->FindLayer("LevelAnimation2"));
        EXPECT_NE(match->GetStoryAnimation()->GetSoundId(), 0);
        // Index 0 is the cat, so the loop starts at 1. The sound-only animations draw nothing and
        // have no layer.
        for (int i = 1; i < 4; ++i) EXPECT_EQ(match->GetAnimation(i)->GetLayer(), nullptr);
        EXPECT_GT(match->GetAmbientSound(), 0);
        // Playing can be checked only where sound output works; the id is expected either way.
        if (sounds->IsReady()) {
            EXPECT_TRUE(sounds->IsPlaying(match->GetAmbientSound()));
        }
    } else {
        EXPECT_EQ(match->GetAmbientSound(), -1);
    }
    EXPECT_EQ(match->GetSecondMusic(), 0);
}

void StoryTest::Level02Play() {
    // One match is played from the intro to the completion window, so each step relies on the
    // state the steps before it left.
    auto match = Make("Level02");
    const bool hw = Hardware();
    ASSERT_TRUE(match->IsWindowOpen());
    match->CloseIntro();
    // The help's first picture fades in.
    Layer* help = match->FindLayer(MatchStoryTables::kHelpLayer);
    const int firstHelp = match->GetHelpQuad();
    ASSERT_NE(firstHelp, -1);
    EXPECT_EQ(match->GetHelpAlpha(), 0.0f);
    match->Update(10.0f);
    // The picture gains 0.02 for each unit of time, so 10 units give 0.2. Another 100 would lead
    // to 2.2, which has to stop at 1.
    EXPECT_FLOAT_EQ(match->GetHelpAlpha(), 0.2f);
    match->Update(100.0f);
    EXPECT_EQ(match->GetHelpAlpha(), 1.0f);

    // In help mode the pause and hint windows stay shut.
    match->OpenMenuWindow();
    match->OpenHintWindow();
    EXPECT_FALSE(match->IsWindowOpen());

    // Another object than the curtain: a wrong click, the help dims.
    const int animations = match->GetAnimationCount();
    Press(*match, PickX(1), 330);
    EXPECT_EQ(match->GetCarried(), nullptr);
    EXPECT_EQ(match->GetAnimationCount(), animations + 1);
    EXPECT_EQ(match->GetHelpAlpha(), 0.0f);

    // The cat spot on no object restarts the cat (where it exists), no wrong click.
    Press(*match, 150, 400);
    // At y 400 the pointer is below the row of objects, which ends at 360. The count stays put
    // because restarting the cat adds no animation, while a wrong click would add one.
    EXPECT_EQ(match->GetAnimationCount(), animations + 1);
    if (hw) {
        EXPECT_EQ(match->GetStoryAnimation()->GetFrame(), 0);
    }

    // The curtain: its help picture, a wrong drop not counted, then the match.
    Press(*match, PickX(0), 330);
    ASSERT_NE(match->GetCarried(), nullptr);
    EXPECT_NE(match->GetHelpQuad(), firstHelp);
    EXPECT_NE(help->FindQuadVertices(match->GetHelpQuad()), nullptr);
    // The old picture must be gone from the layer, not just covered by the new one.
    EXPECT_EQ(help->FindQuadVertices(firstHelp), nullptr);
    // A drop far from every slot. The curtain stays in hand: it is not picked up again before the
    // drop on its slot below, which still matches.
    Press(*match, 700, 450);
    EXPECT_EQ(match->GetMissCount(), 0);
    Scene().PointerAt(DropX(0), 228);
    match->Update(1.0f);
    Press(*match, DropX(0), 228);
    EXPECT_EQ(match->GetMatchedCount(), 1);
    EXPECT_FALSE(match->IsHelpMode());
    // The layer goes with the help mode, so the help pointer must not be used from here on.
    EXPECT_EQ(match->FindLayer(MatchStoryTables::kHelpLayer), nullptr);
    EXPECT_TRUE(match->IsCurtainOpening());
    // The curtain loses 0.01 for each unit, so 50 units leave half of it. The 51 below go just
    // past zero, so rounding cannot leave a trace of it.
    match->Update(50.0f);
    EXPECT_FLOAT_EQ(match->GetCurtainAlpha(), 0.5f);
    EXPECT_NE(match->FindLayer(MatchStoryTables::kCurtainLayer), nullptr);
    match->Update(51.0f);
    EXPECT_FALSE(match->IsCurtainShown());
    EXPECT_EQ(match->FindLayer(MatchStoryTables::kCurtainLayer), nullptr);

    // The jewelry box is refused while the key lies there: message, return, one miss.
    Carry(*match, 4);
    EXPECT_EQ(match->GetMatchedCount(), 1);
    EXPECT_TRUE(match->IsWindowOpen());
    EXPECT_EQ(match->GetCarried(), nullptr);
    // Back at its starting place, 20 + 320 = 340, and not where it was dropped.
    EXPECT_EQ(match->GetObject(4).x, 20.0f + 80.0f * 4);
    EXPECT_EQ(match->GetMissCount(), 1);
    match->CloseMessage();
    // With the key placed first, the same drop of the box is accepted. Curtain, key and box make
    // three matches.
    Carry(*match, 5);
    Carry(*match, 4);
    EXPECT_EQ(match->GetMatchedCount(), 3);

    // Timed messages for the wall, the pot and the cat; the tea's smoke.
    for (int index : {1, 2, 3}) {
        // Counted afresh for each object, since messages of earlier rounds may still be on the
        // canvas.
        const int before = Messages(*match);
        Carry(*match, index);
        EXPECT_GT(Messages(*match), before) << kLevel02Objects[index];
    }
    const int before = match->GetAnimationCount();
    Carry(*match, 6);
    // The match animation, the smoke where its layer exists, and the last
    // match's two Welldone animations.
    EXPECT_EQ(match->GetAnimationCount(), before + (hw ? 4 : 3));
    EXPECT_EQ(match->GetMatchedCount(), 7);
    EXPECT_TRUE(match->IsWindowOpen());  // completion
}

// Unlike Level02, this scene starts without help or curtain, and its back animation layer sits at
// depth 1 instead of 101.
void StoryTest::Level12Construction() {
    auto match = Make("Level12");
    const bool hw = Hardware();
    EXPECT_FALSE(match->IsHelpMode());
    EXPECT_FALSE(match->IsCurtainShown());
    EXPECT_EQ(match->FindLayer("LevelBackAnimLayer1")->GetDepth(), 1);
    for (const char* layer : {"LevelAnimation1", "LevelAnimation2", "LevelAnimation3"}) {
        EXPECT_EQ(match->FindLayer(layer) != nullptr, hw) << layer;
    }
    // Three layers but a single animation at the start; Level12Play expects the flames to be added
    // when the candles are placed.
    EXPECT_EQ(match->GetAnimationCount(), hw ? 1 : 0);
    if (hw) {
        EXPECT_EQ(match->GetStoryAnimation()->GetLayer(), match->FindLayer("LevelAnimation3"));
        EXPECT_GT(match->GetSecondMusic(), 0);
        EXPECT_GT(match->GetAmbientSound(), 0);
    } else {
        // Absence has a different value for each: null for the animation, 0 for the second music
        // and -1 for the ambient sound.
        EXPECT_EQ(match->GetStoryAnimation(), nullptr);
        EXPECT_EQ(match->GetSecondMusic(), 0);
        EXPECT_EQ(match->GetAmbientSound(), -1);
    }
}

void StoryTest::Level12Play() {
    auto match = Make("Level12");
    const bool hw = Hardware();
    match->CloseIntro();
    // The candles first need their stand.
    Carry(*match, 0);
    EXPECT_EQ(match->GetMatchedCount(), 0);
    EXPECT_TRUE(match->IsWindowOpen());
    EXPECT_EQ(match->GetMissCount(), 1);
    match->CloseMessage();
    // Placing the stand is what lets the same drop of the candles succeed two steps later.
    Carry(*match, 1);
    int animations = match->GetAnimationCount();
    int messages = Messages(*match);
    Carry(*match, 0);
    EXPECT_EQ(match->GetMatchedCount(), 2);
    EXPECT_EQ(match->GetAnimationCount(), animations + (hw ? 4 : 1));  // three flames and the match
    EXPECT_GT(Messages(*match), messages);

    animations = match->GetAnimationCount();
    Carry(*match, 2);
    // Matching the music adds one animation on either device and a second one on hardware only.
    EXPECT_EQ(match->GetAnimationCount(), animations + (hw ? 2 : 1));
    SoundManager* sounds = Game::Instance()->GetSoundManager();
    if (hw && sounds->IsReady()) {
        EXPECT_TRUE(sounds->IsPlaying(match->GetSecondMusic()));
        // The ambient sound goes on under the second music, at volume 80.
        EXPECT_EQ(sounds->GetVolume(match->GetAmbientSound()), 80);
    }
    messages = Messages(*match);
    Carry(*match, 3);
    EXPECT_GT(Messages(*match), messages);
    EXPECT_EQ(match->GetMatchedCount(), 4);
}

void StoryTest::StoryScenesDeletedCleanly() {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    // Read before the first scene is made, so layers that belong to the shared MatchScene are part
    // of the baseline.
    const int before = layers->GetLayerCount();
    for (const char* scene : {"Level02", "Level12"}) {
        for (bool carrying : {false, true}) {
            SCOPED_TRACE(std::string(scene) + (carrying ? " carrying" : " unentered"));
            auto match = Make(scene);
            if (carrying) {
                match->CloseIntro();
                // Index 0 can be picked up in both scenes. In Level02 it is the curtain, the
                // object the help waits for; in Level12 it is the light, which can be lifted even
                // before its stand is placed.
                Press(*match, PickX(0), 330);
                ASSERT_NE(match->GetCarried(), nullptr);
                match->Update(1.0f);
            }
            // Deleted here by hand, since the scene would otherwise live to the end of the loop
            // body and its layers would still be counted.
            match.reset();
            EXPECT_EQ(layers->GetLayerCount(), before);
        }
    }
}

// The derived fixtures differ only in the flag they pass to Start. As separate suites they get a
// scene each, and the inherited teardown destroys it.
class StoryOnHardware : public StoryTest {
protected:
    static void SetUpTestSuite() { Start(true); }
};

class StoryOnSoftware : public StoryTest {
protected:
    static void SetUpTestSuite() { Start(false); }
};

// Each body calls the StoryTest method of the same name. A new check needs a test here for both
// devices, or it runs on just one of them.
TEST_F(StoryOnHardware, Level02Construction) { Level02Construction(); }
TEST_F(StoryOnHardware, Level02Play) { Level02Play(); }
TEST_F(StoryOnHardware, Level12Construction) { Level12Construction(); }
TEST_F(StoryOnHardware, Level12Play) { Level12Play(); }
TEST_F(StoryOnHardware, DeletedCleanly) { StoryScenesDeletedCleanly(); }
TEST_F(StoryOnSoftware, Level02Construction) { Level02Construction(); }
TEST_F(StoryOnSoftware, Level02Play) { Level02Play(); }
TEST_F(StoryOnSoftware, Level12Construction) { Level12Construction(); }
TEST_F(StoryOnSoftware, Level12Play) { Level12Play(); }
TEST_F(StoryOnSoftware, DeletedCleanly) { StoryScenesDeletedCleanly(); }

}  // namespace
