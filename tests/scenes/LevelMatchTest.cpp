#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/UIButton.h"
#include "game/ui/UICanvas.h"
#include "scenes/LevelMatch.h"
#include "scenes/MatchStoryTables.h"
#include "scenes/SceneCreators.h"
#include "tests/support/MatchScene.h"
#include "tools/demodata/DemoMatchSection.h"

namespace {

constexpr int kKeyOne = 2;  // scan code of '1'

Mouse* Pointer() { return Game::Instance()->GetMouse(); }

LevelFile MatchFile(const std::string& scene, std::vector<LevelObject> objects, std::vector<LevelObject> slots) {
    LevelFile file;
    file.sceneName = scene;
    file.objects = std::move(objects);
    file.slots = std::move(slots);
    return file;
}

// Presses on the scene itself (not through the level manager): the pointer
// goes to (x, y) first.
void Press(MatchScene& scene, LevelMatch& match, int x, int y) {
    scene.PointerAt(x, y);
    match.OnLeftButton(Pointer(), 1);
    match.OnLeftButton(Pointer(), 0);
}

// Moves the pointer to (x, y), lets the carried object follow and drops it there.
void DropAt(MatchScene& scene, LevelMatch& match, int x, int y) {
    scene.PointerAt(x, y);
    match.Update(1.0f);
    Press(scene, match, x, y);
}

// Picks the object whose visible pixel is at (x, y) and drops it at (dropX, dropY).
void Carry(MatchScene& scene, LevelMatch& match, int x, int y, int dropX, int dropY) {
    Press(scene, match, x, y);
    DropAt(scene, match, dropX, dropY);
}

FontLayer* Clues(const LevelMatch& match) { return dynamic_cast<FontLayer*>(match.FindLayer("ClueFontLayer")); }

int LiveQuads(const Layer* layer) { return layer ? layer->GetSlotCount() - layer->GetRemovedCount() : -1; }

std::string ClueText(const char* key, int count) {
    std::string text;
    Game::Instance()->FormatClueText(key, text, count, "");
    return text;
}

// One game for the suite: its folder takes a while to write.
class MatchTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { shared_ = new MatchScene(); }
    static void TearDownTestSuite() {
        delete shared_;
        shared_ = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(scene_.Ready()); }
    void TearDown() override { scene_.Levels().SetSceneCreator(SceneClass::Match, MatchScene::FixtureCreator()); }
    std::unique_ptr<LevelMatch> Make(const LevelFile& file) {
        EXPECT_TRUE(scene_.WriteLevel(file));
        return std::make_unique<LevelMatch>("", MatchScene::FixturePath(file.sceneName));
    }
    static MatchScene* shared_;
    MatchScene& scene_ = *shared_;
};

MatchScene* MatchTest::shared_ = nullptr;

// A drop is judged by the carried picture's top-left corner (pointer - 128)
// against the slot's, within 50 pixels exclusive, whatever the object's size.
TEST_F(MatchTest, DropsMatchByTopLeftCornersWithinFiftyPixels) {
    struct Case {
        const char* name;
        int px, py;
        bool matched;
    };
    const Case kCases[] = {
        {"corner on corner", 328, 278, true},  {"49 right", 377, 278, true},   {"50 right", 378, 278, false},
        {"49 left", 279, 278, true},           {"50 left", 278, 278, false},   {"49 down", 328, 327, true},
        {"50 down", 328, 328, false},          {"49 up", 328, 229, true},      {"50 up", 328, 228, false},
        {"49 both ways", 377, 327, true},      {"centre on centre", 250, 200, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Made after the last one went: a scene takes over its group's layers.
        auto match = Make(MatchFile("Corners", {MatchRecord("cup", "Cup", 20, 300, 60, 60)},
                           {MatchRecord("cupSlot", "cup", 200, 150, 100, 100)}));
        Carry(scene_, *match, 50, 330, c.px, c.py);
        EXPECT_EQ(match->GetMatchedCount(), c.matched ? 1 : 0);
        EXPECT_EQ(match->GetSlot(0).active, c.matched ? 0 : 1);
        EXPECT_EQ(match->GetCarried() == nullptr, c.matched);
        EXPECT_EQ(match->GetMissCount(), c.matched ? 0 : 1);
    }
}

// The carried object follows the pointer once per update: a drop before the
// next update is judged where the object last was.
TEST_F(MatchTest, DropUsesThePositionOfTheLastUpdate) {
    auto match = Make(MatchFile("Glide", {MatchRecord("cup", "Cup", 20, 300, 60, 60)},
                                {MatchRecord("cupSlot", "cup", 200, 150, 100, 100)}));
    Press(scene_, *match, 50, 330);
    Press(scene_, *match, 328, 278);  // no update yet: still at (20, 300)
    EXPECT_EQ(match->GetMatchedCount(), 0);
    EXPECT_EQ(match->GetMissCount(), 1);
    match->Update(1.0f);
    EXPECT_EQ(match->GetCarried()->x, 200.0f);
    EXPECT_EQ(match->GetCarried()->y, 150.0f);
    Layer* picked = match->FindLayer("LevelObjectPickedLayer");
    EXPECT_NE(picked->FindQuadVertices(match->GetCarried()->quadId), nullptr);
    Press(scene_, *match, 328, 278);
    EXPECT_EQ(match->GetMatchedCount(), 1);
}

// The first fitting active slot in file order takes the object; a slot for a
// twin (same clue, other id name) never does.
TEST_F(MatchTest, FirstFittingSlotWinsAndTwinsSlotsRefuse) {
    auto match = Make(MatchFile("Ties",
                            {MatchRecord("candleA", "Candle", 20, 300, 60, 60),
                             MatchRecord("candleB", "Candle", 120, 300, 60, 60)},
                            {MatchRecord("slotB", "candleB", 200, 150, 60, 60),
                             MatchRecord("slotA1", "candleA", 210, 160, 60, 60),
                             MatchRecord("slotA2", "candleA", 200, 150, 60, 60)}));
    Carry(scene_, *match, 50, 330, 328, 278);
    EXPECT_EQ(match->GetMatchedCount(), 1);
    EXPECT_EQ(match->GetSlot(0).active, 1);  // the twin's slot
    EXPECT_EQ(match->GetSlot(1).active, 0);  // first fitting in file order
    EXPECT_EQ(match->GetSlot(2).active, 1);
    Layer* placed = match->FindLayer("LevelObjectPlacedLayer");
    EXPECT_NE(placed->FindQuadVertices(match->GetSlot(1).quadId), nullptr);
    EXPECT_EQ(LiveQuads(placed), 1);
}

TEST_F(MatchTest, ThreeWrongDropsInARowReturnTheObjectAsItLay) {
    auto match = Make(MatchFile("Misses", {MatchRecord("cup", "Cup", 20, 300, 60, 70)},
                            {MatchRecord("cupSlot", "cup", 500, 100, 100, 100)}));
    Layer* raw = match->FindLayer("LevelObjectRawLayer");
    Layer* picked = match->FindLayer("LevelObjectPickedLayer");
    Press(scene_, *match, 50, 330);
    ASSERT_NE(match->GetCarried(), nullptr);
    EXPECT_EQ(LiveQuads(raw), 0);
    EXPECT_EQ(LiveQuads(picked), 1);
    for (int miss = 1; miss <= 3; ++miss) {
        scene_.PointerAt(300, 300);
        match->Update(1.0f);
        EXPECT_EQ(match->GetObject(0).w, 256.0f);
        Press(scene_, *match, 300, 300);
        EXPECT_EQ(match->GetMissCount(), miss % 3);
        EXPECT_EQ(match->GetCarried() == nullptr, miss == 3);
    }
    const LevelObject& cup = match->GetObject(0);
    EXPECT_EQ(cup.x, 20.0f);
    EXPECT_EQ(cup.y, 300.0f);
    EXPECT_EQ(cup.w, 60.0f);
    EXPECT_EQ(cup.h, 70.0f);
    EXPECT_EQ(LiveQuads(raw), 1);
    EXPECT_EQ(LiveQuads(picked), 0);
    EXPECT_EQ(match->GetAnimationCount(), 3);  // one wrong-click animation a miss

    // Two misses, then the right button returns it and resets the count.
    Press(scene_, *match, 50, 330);
    for (int miss = 0; miss < 2; ++miss) Press(scene_, *match, 300, 300);
    EXPECT_EQ(match->GetMissCount(), 2);
    scene_.PointerAt(300, 300);
    match->OnRightButton(Pointer(), 1);
    EXPECT_EQ(match->GetCarried(), nullptr);
    EXPECT_EQ(match->GetMissCount(), 0);
    EXPECT_EQ(match->GetObject(0).x, 20.0f);
}

// Misses count in a row: a match ends the row, so the next object's first
// wrong drop is its first miss, not a third.
TEST_F(MatchTest, AMatchResetsTheMissCount) {
    auto match = Make(MatchFile("MissRow",
                                {MatchRecord("cup", "Cup", 20, 300, 60, 60),
                                 MatchRecord("plate", "Plate", 120, 300, 60, 60)},
                                {MatchRecord("cupSlot", "cup", 200, 150, 60, 60),
                                 MatchRecord("plateSlot", "plate", 500, 100, 60, 60)}));
    Press(scene_, *match, 50, 330);
    for (int miss = 0; miss < 2; ++miss) DropAt(scene_, *match, 700, 500);
    ASSERT_EQ(match->GetMissCount(), 2);
    DropAt(scene_, *match, 328, 278);
    ASSERT_EQ(match->GetMatchedCount(), 1);
    EXPECT_EQ(match->GetMissCount(), 0);

    Press(scene_, *match, 150, 330);
    ASSERT_NE(match->GetCarried(), nullptr);
    DropAt(scene_, *match, 700, 500);
    EXPECT_EQ(match->GetMissCount(), 1);
    ASSERT_NE(match->GetCarried(), nullptr);  // still in the hand
    EXPECT_EQ(match->GetCarried()->w, 256.0f);
}

// Pixel-exact picking: strictly inside the rectangle and over an opaque
// texel of the objects image; a wrong click there is no miss.
TEST_F(MatchTest, PicksOnlyStrictlyInsideOverOpaqueTexels) {
    struct Case {
        const char* name;
        int x, y;
        bool picked;
    };
    // The fixture's objects image is clear in its top-right 100 x 100 corner.
    const Case kCases[] = {
        {"inside", 160, 160, true},        {"left edge", 140, 160, false},    {"top edge", 160, 140, false},
        {"right edge", 200, 160, false},  {"bottom edge", 160, 200, false}, {"one in from the corner", 141, 141, true},
        {"over clear texels", 750, 50, false}, {"beside everything", 400, 400, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto match = Make(MatchFile("Picks",
                                {MatchRecord("box", "Box", 140, 140, 60, 60), MatchRecord("ghost", "Ghost", 720, 20, 60, 60)},
                                {}));
        Press(scene_, *match, c.x, c.y);
        EXPECT_EQ(match->GetCarried() != nullptr, c.picked);
        EXPECT_EQ(match->GetAnimationCount(), c.picked ? 0 : 1);
        EXPECT_EQ(match->GetWrongClickIndex(), c.picked ? 0 : 1);
        EXPECT_EQ(match->GetMissCount(), 0);
    }
}

// Only the first twelve objects (and slots) can be picked; with fifteen the
// scene never completes, and only the '1' key ends it.
TEST_F(MatchTest, FifteenObjectsLeaveThreeInactiveAndTheSceneUnfinished) {
    std::vector<LevelObject> objects, slots;
    for (int i = 0; i < 15; ++i) {
        const std::string id = "o" + std::to_string(i);
        objects.push_back(MatchRecord(id, "Clue" + std::to_string(i), 10.0f + 50.0f * static_cast<float>(i), 400, 40, 40));
        slots.push_back(MatchRecord("s" + std::to_string(i), id, 10.0f + 50.0f * static_cast<float>(i), 100, 40, 40));
    }
    auto match = Make(MatchFile("Fifteen", objects, slots));
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(match->GetObject(i).active, i < 12 ? 1 : 0) << i;
        EXPECT_EQ(match->GetSlot(i).active, i < 12 ? 1 : 0) << i;
    }
    EXPECT_EQ(Clues(*match)->GetTextCount(), 12);
    for (int i = 0; i < 15; ++i) {
        const int x = 30 + 50 * i;
        Carry(scene_, *match, x, 420, x - 20 + 128, 100 + 128);
        if (match->GetCarried()) match->DropBack();
    }
    EXPECT_EQ(match->GetMatchedCount(), 12);
    EXPECT_FALSE(match->IsFinished());
    match->OnKey(kKeyOne, 1);
    EXPECT_TRUE(match->IsFinished());
}

// Three "Candle" objects make one line, counted 3, at the slot of the
// group's last object; each match recounts it and the last removes it.
TEST_F(MatchTest, ClueLinesRecountAfterEachMatch) {
    auto match = Make(MatchFile("Clues",
                            {MatchRecord("c1", "Candle", 20, 400, 40, 40), MatchRecord("vase", "Vase", 80, 400, 40, 40),
                             MatchRecord("c2", "Candle", 140, 400, 40, 40), MatchRecord("clock", "Clock", 200, 400, 40, 40),
                             MatchRecord("c3", "Candle", 260, 400, 40, 40)},
                            {MatchRecord("s1", "c1", 20, 100, 40, 40), MatchRecord("s2", "c2", 140, 100, 40, 40),
                             MatchRecord("s3", "c3", 260, 100, 40, 40)}));
    FontLayer* font = Clues(*match);
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->GetTextCount(), 3);
    // Lines in file order of each group's last member: vase 0, clock 1, candles 2.
    struct Line {
        int object;
        int slot;
        float x, y;
    };
    const Line kLines[] = {{1, 0, 70, 510}, {3, 1, 275, 510}, {4, 2, 480, 510}};
    for (const Line& line : kLines) {
        const LevelObject& object = match->GetObject(line.object);
        EXPECT_EQ(object.clueSlot, line.slot);
        EXPECT_EQ(font->GetTextX(object.clueTextId), line.x);
        EXPECT_EQ(font->GetTextY(object.clueTextId), line.y);
    }
    const int first = match->GetObject(0).clueTextId;
    EXPECT_EQ(match->GetObject(2).clueTextId, first);
    EXPECT_EQ(match->GetObject(4).clueTextId, first);
    EXPECT_EQ(font->GetTextQuads(first)->size(), ClueText("Candle", 3).size());

    const int expected[] = {2, 1, 0};
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        const int x = 20 + 120 * step;
        Carry(scene_, *match, x + 20, 420, x + 128, 228);
        ASSERT_EQ(match->GetMatchedCount(), step + 1);
        if (expected[step] == 0) {
            EXPECT_EQ(font->GetTextCount(), 2);
            continue;
        }
        const int id = match->GetObject(4).clueTextId;
        EXPECT_EQ(font->GetTextCount(), 3);
        EXPECT_EQ(font->GetTextX(id), 480.0f);
        EXPECT_EQ(font->GetTextY(id), 510.0f);
        EXPECT_EQ(font->GetTextQuads(id)->size(), ClueText("Candle", expected[step]).size());
    }
}

TEST_F(MatchTest, ClueRowsHoldThreeLinesFifteenPixelsApart) {
    std::vector<LevelObject> objects;
    for (int i = 0; i < 12; ++i) {
        objects.push_back(
            MatchRecord("o" + std::to_string(i), "Key" + std::to_string(i), 10.0f + 60.0f * static_cast<float>(i), 400, 40, 40));
    }
    // Past the first twelve the stored inactive byte stays: a group whose last
    // member is inactive gets no line.
    objects.push_back(MatchRecord("late", "Key0", 600, 300, 40, 40));
    auto match = Make(MatchFile("Rows", objects, {}));
    FontLayer* font = Clues(*match);
    EXPECT_EQ(font->GetTextCount(), 11);
    EXPECT_EQ(match->GetObject(0).clueTextId, LevelMatch::kNoText);
    const float kX[] = {70, 275, 480};
    for (int i = 1; i < 12; ++i) {
        const LevelObject& object = match->GetObject(i);
        EXPECT_EQ(object.clueSlot, i - 1);
        EXPECT_EQ(font->GetTextX(object.clueTextId), kX[(i - 1) % 3]);
        EXPECT_EQ(font->GetTextY(object.clueTextId), 510.0f + 15.0f * static_cast<float>((i - 1) / 3));
    }
}

TEST_F(MatchTest, LastMatchFinishesAtOnceWithoutACompletionText) {
    auto match = Make(MatchFile("Quick", {MatchRecord("cup", "Cup", 20, 300, 60, 60)},
                            {MatchRecord("cupSlot", "cup", 200, 150, 100, 100)}));
    Carry(scene_, *match, 50, 330, 328, 278);
    EXPECT_TRUE(match->IsFinished());
    EXPECT_EQ(match->GetWindow(), 0);
    EXPECT_EQ(match->GetCompletionSound(), 0);
    EXPECT_EQ(match->GetAnimationCount(), 1);  // the match animation only
}

TEST_F(MatchTest, CompletionWindowShowsWelldoneAndItsCloseFinishes) {
    LevelFile file = MatchFile("Done", {MatchRecord("cup", "Cup", 20, 300, 60, 60)},
                           {MatchRecord("cupSlot", "cup", 200, 150, 100, 100)});
    file.completionTextKey = "All done";
    auto match = Make(file);
    Carry(scene_, *match, 50, 330, 328, 278);
    EXPECT_FALSE(match->IsFinished());
    EXPECT_TRUE(match->IsWindowOpen());
    EXPECT_NE(match->GetWindow(), 0);
    EXPECT_EQ(match->GetAnimationCount(), 3);
    EXPECT_NE(match->GetCompletionSound(), 0);
    // Presses on the scene do nothing while the window is up; '1' still ends it.
    match->CloseCompletion();
    EXPECT_TRUE(match->IsFinished());
    EXPECT_EQ(match->GetWindow(), 0);
    EXPECT_EQ(match->GetCompletionSound(), 0);
}

TEST_F(MatchTest, MessageWindowIsSizedByItsKey) {
    auto match = Make(MatchFile("Messages", {}, {}));
    FontLayer* font = match->GetCanvas()->GetFontLayer();
    ASSERT_NE(font, nullptr);
    std::string shortKey = "Short", longKey = "Long";
    while (font->MeasureText(longKey) < 600) longKey += " and longer";
    for (const std::string& key : {shortKey, longKey}) {
        SCOPED_TRACE(key);
        match->ShowMessage(key);
        ASSERT_TRUE(match->IsWindowOpen());
        auto* close = dynamic_cast<UIButton*>(match->GetCanvas()->Find(match->GetWindowButton()));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(close->GetY(), key == shortKey ? 395 : 440);
        // A second message waits for the first to close.
        const int window = match->GetWindow();
        match->ShowMessage(shortKey);
        EXPECT_EQ(match->GetWindow(), window);
        match->CloseMessage();
        EXPECT_FALSE(match->IsWindowOpen());
        EXPECT_EQ(match->GetWindow(), 0);
    }
}

TEST_F(MatchTest, HintWindowShowsTheFirstActivePieceAndNeedsOne) {
    LevelFile file = MatchFile("Hints", {MatchRecord("cup", "Cup", 20, 300, 60, 60), MatchRecord("pot", "Pot", 120, 300, 60, 60)},
                           {MatchRecord("cupSlot", "cup", 200, 150, 100, 100)});
    auto match = Make(file);
    Layer* hint = match->FindLayer("HintLayer");
    ASSERT_NE(hint, nullptr);
    match->OpenHintWindow();
    EXPECT_TRUE(match->IsWindowOpen());
    EXPECT_EQ(LiveQuads(hint), 1);
    match->CloseHint();
    EXPECT_EQ(LiveQuads(hint), 0);
    EXPECT_FALSE(match->IsWindowOpen());
    // Not while an object is carried.
    Press(scene_, *match, 150, 330);
    ASSERT_NE(match->GetCarried(), nullptr);
    match->OpenHintWindow();
    EXPECT_FALSE(match->IsWindowOpen());

    auto empty = Make(MatchFile("NoHints", {}, {}));
    empty->OpenHintWindow();
    EXPECT_FALSE(empty->IsWindowOpen());
}

// Through the level manager, the scene's intro is up when the switch ends,
// its buttons queue callbacks, and a callback acts only on the scene whose
// canvas took the press.
TEST_F(MatchTest, ButtonCallbacksActOnlyOnTheSceneThatQueuedThem) {
    LevelFile file = MatchFile("Buttons", {MatchRecord("cup", "Cup", 20, 300, 60, 60)},
                           {MatchRecord("cupSlot", "cup", 200, 150, 100, 100)});
    file.introTextKey = "Match them all";
    ASSERT_TRUE(scene_.WriteLevel(file));
    LevelMatch* match = scene_.Enter("Buttons");
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->GetKind(), static_cast<int>(LevelKind::Match));
    ASSERT_TRUE(match->IsWindowOpen());
    // No press on this scene: the callback does nothing.
    LevelMatch::OnIntroClose();
    EXPECT_TRUE(match->IsWindowOpen());
    scene_.Click(50, 330);  // under the intro: ignored
    EXPECT_EQ(match->GetCarried(), nullptr);
    scene_.PressButton(400, 462, &LevelMatch::OnIntroClose);
    EXPECT_FALSE(match->IsWindowOpen());

    scene_.PressButton(47, 47, &LevelMatch::OnMenuButton);
    ASSERT_TRUE(match->IsWindowOpen());
    auto* quit = dynamic_cast<UIButton*>(match->GetCanvas()->Find(match->GetWindowText()));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->GetY(), 310);
    scene_.RightClick(50, 330);  // the right button does nothing under a window
    scene_.PressButton(400, 272, &LevelMatch::OnMenuResume);
    EXPECT_FALSE(match->IsWindowOpen());

    // A press queued on this scene, then another scene takes its place.
    scene_.Click(47, 47);
    scene_.Update(12);
    ASSERT_TRUE(scene_.WriteLevel(MatchFile("Other", {}, {})));
    LevelMatch* other = scene_.Enter("Other");
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, match);
    LevelMatch::OnMenuButton();
    EXPECT_FALSE(other->IsWindowOpen());
}

TEST_F(MatchTest, KeyOneEndsTheSceneEvenUnderAWindow) {
    LevelFile file = MatchFile("Keys", {}, {});
    file.introTextKey = "Intro";
    auto match = Make(file);
    ASSERT_TRUE(match->IsWindowOpen());
    match->OnKey(3, 1);  // '2'
    EXPECT_FALSE(match->IsFinished());
    match->OnKey(kKeyOne, 0);
    EXPECT_FALSE(match->IsFinished());
    match->OnKey(kKeyOne, 1);
    EXPECT_TRUE(match->IsFinished());
}

TEST_F(MatchTest, BackAnimationWrapsEachWay) {
    struct Case {
        float speed;
        float start, afterOne;
    };
    const Case kCases[] = {{10.0f, -800.0f, -790.0f}, {-10.0f, 800.0f, 790.0f}};
    for (const Case& c : kCases) {
        LevelFile file = MatchFile("Strip", {}, {});
        file.backAnimationImage = "Hint.png";
        file.backAnimationSpeed = c.speed;
        file.backAnimationY = 40;
        auto match = Make(file);
        ASSERT_TRUE(match->IsBackAnimationOn());
        EXPECT_EQ(match->GetBackAnimationPosition(), c.start);
        EXPECT_EQ(match->FindLayer("LevelBackAnimLayer1")->GetDepth(), 101);
        match->Update(1.0f);
        EXPECT_EQ(match->GetBackAnimationPosition(), c.afterOne);
        match->Update(160.0f);  // past the far end: back to the start
        EXPECT_EQ(match->GetBackAnimationPosition(), c.start);
    }
}

// A strip 300 pixels high from a y near the largest value lies wholly below
// the screen when made and after each update (in int the sum would wrap and
// the strip would reach up over the whole screen).
TEST_F(MatchTest, AStripFarBelowTheScreenStaysThere) {
    for (int y : {2147483647, 2147483400}) {
        SCOPED_TRACE(y);
        LevelFile file = MatchFile("FarStrip", {}, {});
        file.backAnimationImage = "Hint.png";
        file.backAnimationSpeed = 10.0f;
        file.backAnimationY = y;
        auto match = Make(file);
        ASSERT_TRUE(match->IsBackAnimationOn());
        const Layer* strips = match->FindLayer("LevelBackAnimLayer1");
        ASSERT_NE(strips, nullptr);
        for (int update = 0; update < 2; ++update) {
            if (update > 0) match->Update(1.0f);
            int live = 0;
            for (int i = 0; i < strips->GetSlotCount(); ++i) {
                const LayerVertex* v = strips->FindQuadVertices(strips->GetSlot(i).id);
                if (strips->GetSlot(i).id < 0 || !v) continue;
                ++live;
                for (int k = 0; k < 6; ++k) EXPECT_GT(v[k].y, 2.0e9f) << "update " << update << " vertex " << k;
            }
            EXPECT_EQ(live, 2);
        }
    }
}

TEST_F(MatchTest, AMissingFileLeavesAnEmptySceneThatOnlyTheKeyEnds) {
    LevelMatch match("", "./data/match/Nowhere/Nowhere.lvl");
    EXPECT_EQ(match.GetObjectCount(), 0);
    EXPECT_EQ(match.GetSlotCount(), 0);
    Press(scene_, match, 100, 100);
    match.OnRightButton(Pointer(), 1);
    match.Update(1.0f);
    EXPECT_FALSE(match.IsFinished());
    match.OnKey(kKeyOne, 1);
    EXPECT_TRUE(match.IsFinished());
}

// Deleted in every state, the scene leaves no layer, sound or quad behind.
TEST_F(MatchTest, DeletedInEveryStateLeavesNothing) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    const int layersBefore = layers->GetLayerCount();
    LevelFile file = MatchFile("States", {MatchRecord("cup", "Cup", 20, 300, 60, 60), MatchRecord("pot", "Pot", 120, 300, 60, 60)},
                           {MatchRecord("cupSlot", "cup", 200, 150, 100, 100)});
    file.introTextKey = "Intro";
    file.completionTextKey = "Done";
    file.backAnimationImage = "Hint.png";
    file.backAnimationSpeed = 2.0f;
    ASSERT_TRUE(scene_.WriteLevel(file));
    file.objects.pop_back();
    file.sceneName = "States2";
    ASSERT_TRUE(scene_.WriteLevel(file));
    const std::vector<std::string> kStates = {"unentered", "intro", "carrying", "menu", "message", "completion"};
    for (const std::string& state : kStates) {
        SCOPED_TRACE(state);
        auto match = std::make_unique<LevelMatch>("", MatchScene::FixturePath(state == "completion" ? "States2" : "States"));
        if (state != "unentered" && state != "intro") match->CloseIntro();
        if (state == "carrying") Press(scene_, *match, 50, 330);
        if (state == "menu") match->OpenMenuWindow();
        if (state == "message") match->ShowMessage("Hello");
        if (state == "completion") {
            Carry(scene_, *match, 50, 330, 328, 278);
            EXPECT_NE(match->GetCompletionSound(), 0);
        }
        match->Update(1.0f);
        match.reset();
        EXPECT_EQ(layers->GetLayerCount(), layersBefore);
        EXPECT_EQ(scene_.GroupLayers(state == "completion" ? "States2" : "States"), 0);
    }
}

// The real creator makes the scene from the factory's stage path; a story
// name without a stage gets no pictures there, since its folder is cut by
// the name's length.
TEST_F(MatchTest, FactoryPathGivesPicturesOnlyToStagedNames) {
    SceneCreators::Install();
    for (const char* name : {"RoomV0", "Level02"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(scene_.WriteLevel(MatchFile(name, {MatchRecord("cup", "Cup", 20, 300, 60, 60)}, {})));
        // The fixture writes the stage file too; its pictures go beside it here.
        std::unique_ptr<Level> level = scene_.Levels().CreateLevel("", name);
        auto* match = dynamic_cast<LevelMatch*>(level.get());
        ASSERT_NE(match, nullptr);
        EXPECT_EQ(match->GetKind(), static_cast<int>(LevelKind::Match));
        EXPECT_EQ(match->GetObjectCount(), 1);
        EXPECT_EQ(match->FindLayer("LevelObjectRawLayer") != nullptr, std::string(name) == "RoomV0");
    }
}

}  // namespace

namespace {

// The demo folder's match scene, played through: intro, every piece picked
// at its picture and dropped where its slot's outline is, the clue lines
// counting down, then the completion window.
TEST_F(MatchTest, DemoScenePlaysThrough) {
    LevelMatch match("", DemoMatchSection::kPath);
    const LevelFile file = DemoMatchSection::File();
    ASSERT_EQ(match.GetName(), DemoMatchSection::kScene);
    ASSERT_EQ(match.GetObjectCount(), static_cast<int>(file.objects.size()));
    for (const char* layer : {"LevelBackgroundLayer", "LevelObjectRawLayer", "LevelHidingLayer",
                              "LevelObjectPlacedLayer", "HintLayer", "ClueFontLayer"}) {
        EXPECT_NE(match.FindLayer(layer), nullptr) << layer;
    }
    EXPECT_EQ(Clues(match)->GetTextCount(), 3);  // candles, vase, clock
    ASSERT_TRUE(match.IsWindowOpen());
    match.CloseIntro();
    for (int i = 0; i < match.GetObjectCount(); ++i) {
        SCOPED_TRACE(file.objects[static_cast<size_t>(i)].idName);
        int x = 0, y = 0, dropX = 0, dropY = 0;
        DemoMatchSection::PickPoint(i, x, y);
        DemoMatchSection::DropPoint(i, dropX, dropY);
        Carry(scene_, match, x, y, dropX, dropY);
        EXPECT_EQ(match.GetMatchedCount(), i + 1);
    }
    EXPECT_EQ(Clues(match)->GetTextCount(), 0);
    EXPECT_TRUE(match.IsWindowOpen());
    match.CloseCompletion();
    EXPECT_TRUE(match.IsFinished());
}

}  // namespace
