/*
 * Drives a hidden-object scene from search to finish: a found box flies into a box view, where
 * four lettered keys from a row are dropped on lock slots to spell its word. Each test writes a
 * level file and then builds the scene from it. Scenes from Make are driven by calling their mouse
 * handlers and Update by hand; those from Enter are the game's current scene and also take clicks,
 * buttons and keys through its routing. The fixture's tests share one game and its numbered files,
 * so each writes the file it needs. The software-device test has a game of its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/UICanvas.h"
#include "scenes/LevelBoxAndKeys.h"
#include "scenes/LevelFile.h"
#include "tests/support/BoxesScene.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tools/demodata/LevelFileWriter.h"

namespace {

constexpr int kKeyOne = 2;  // scan code of '1'

Mouse* Pointer() { return Game::Instance()->GetMouse(); }

std::string BoxesPath(int n) { return BoxesScene::Path(n); }

LevelObject Box(const std::string& word, float x, float y) { return BoxRecord(word, x, y); }

// The completion text chooses the ending: with one, a completion window opens and its Close
// finishes the scene; with an empty one, the scene finishes at the end of the fade. The boxes keep
// the order given here, and that is the index GetBox takes.
LevelFile BoxesFile(const std::string& scene, std::vector<LevelObject> boxes, const std::string& completion = "Done") {
    LevelFile file;
    file.sceneName = scene;
    file.introTextKey = "Open the boxes";
    file.completionTextKey = completion;
    file.backgroundImage = "Background.jpg";
    file.objectsImage = "Objects.png";
    file.hidingImage = "Hiding.png";
    file.objects = std::move(boxes);
    return file;
}

// One game for the suite, its files written once.
class BoxesTest : public ::testing::Test {
protected:
    // gtest calls this before it constructs the first fixture object, so shared_ is set by the
    // time the boxes_ reference below binds to it.
    static void SetUpTestSuite() { shared_ = new BoxesScene(); }
    static void TearDownTestSuite() {
        // The suite's game ends here rather than at program exit, so it never exists alongside the
        // one that BoxesSoftwareTest makes.
        delete shared_;
        shared_ = nullptr;
    }
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a game that did
    // not start.
    void SetUp() override { ASSERT_TRUE(boxes_.Ready()); }

    bool Write(int n, const LevelFile& file) { return boxes_.WriteLevel(n, file); }
    // Made directly, not through the level manager; the intro is closed.
    std::unique_ptr<LevelBoxAndKeys> Make(const LevelFile& file, int n = 2) {
        // EXPECT and not ASSERT, because the fatal form only works in functions returning void.
        // The file has to be on disk before the constructor below reads it.
        EXPECT_TRUE(Write(n, file));
        auto scene = std::make_unique<LevelBoxAndKeys>(BoxesPath(n));
        scene->CloseWindow();
        return scene;
    }
    // Made and entered as the current scene by its path.
    LevelBoxAndKeys* Enter(int n, const LevelFile& file) {
        EXPECT_TRUE(Write(n, file));
        // The scene stays current in the game, so the tests do not delete the pointer. Its intro
        // is still open and they close it themselves.
        return boxes_.Enter(n);
    }
    // The pointer is placed first because the handlers get only the mouse and two zeroes. Keys are
    // picked and dropped as the button goes down; the release that follows leaves a picked key
    // held.
    void Press(LevelBoxAndKeys& boxes, int x, int y) {
        scene_.PointerAt(x, y);
        boxes.OnMouseMove(Pointer(), 0, 0);
        boxes.OnLeftButton(Pointer(), 1);
        boxes.OnLeftButton(Pointer(), 0);
    }
    // Until the flight of a found box has ended; the number of updates.
    static int Fly(LevelBoxAndKeys& boxes) {
        int updates = 0;
        // The cap ends the loop if a flight never lands; a found box needs 91 updates of 1.0.
        while (boxes.GetFlightCount() > 0 && updates < 1000) {
            boxes.Update(1.0f);
            ++updates;
        }
        return updates;
    }
    // Presses the box at (x, y) and lets it fly to the box view.
    void OpenAt(LevelBoxAndKeys& boxes, int x, int y) {
        Press(boxes, x, y);
        Fly(boxes);
    }
    // Picks key `key` off the row, moves it to (x, y) and drops it there.
    void Seat(LevelBoxAndKeys& boxes, int key, int x, int y) {
        // The extra 10 keeps the press off the edge where KeyUnder changes key: key 3 is pressed
        // at x = 250, and 240 to 289 all pick it. The index counts places in the whole row, so
        // keys already seated do not shift it.
        Press(boxes, 90 + 50 * key + 10, 480);
        scene_.PointerAt(x, y);
        // Brings the held key to the pointer before the press that drops it. No update follows the
        // drop, so the tests that time the fade start counting from its beginning.
        boxes.Update(1.0f);
        Press(boxes, x, y);
    }
    static int KeyOf(char letter) {
        for (int i = 0; i < LevelBoxAndKeys::kKeyCount; ++i) {
            if (LevelBoxAndKeys::kKeyLetters[i] == letter) return i;
        }
        // The result must not go on to Seat as -1: that would press x = 90 - 50 + 10 = 50, which
        // still belongs to key 0.
        return -1;
    }
    // Alpha is the top byte of the colour, so 0 and 255 become exactly 0.0 and 1.0 and can be
    // compared with EXPECT_EQ. A missing layer or quad gives -1, which no real alpha equals.
    static float QuadAlpha(const Layer* layer, int quad) {
        const LayerVertex* v = layer ? layer->FindQuadVertices(quad) : nullptr;
        return v ? static_cast<float>(v->colour >> 24) / 255.0f : -1.0f;
    }
    // A removed quad still counts as a slot, so the live ones are the slots less the removed. A
    // missing layer gives -1 and so fails a check for 0 quads.
    static int LiveQuads(const Layer* layer) { return layer ? layer->GetSlotCount() - layer->GetRemovedCount() : -1; }

    static BoxesScene* shared_;
    // Members are initialised in the order they are declared, and scene_ is taken from boxes_, so
    // boxes_ has to stay above it.
    BoxesScene& boxes_ = *shared_;
    MatchScene& scene_ = boxes_.Game();
};

BoxesScene* BoxesTest::shared_ = nullptr;

TEST_F(BoxesTest, KeyPickTruncatesTowardZeroAndSlotsTieLow) {
    struct Pick {
        int px, py, key;
    };
    // The results fit (px - 90) / 50 with the fraction dropped: 41 gives -49 / 50 = 0, while 40
    // gives -1. Key 0 is therefore 99 wide, from 41 to 139, where the others have 50. At 690 the
    // division gives 12, one past the last key. In y both 430 and 550 are outside.
    const Pick kPicks[] = {
        {40, 480, -1}, {41, 480, 0},  {139, 480, 0},  {140, 480, 1},  {689, 480, 11}, {690, 480, -1},
        {100, 430, -1}, {100, 431, 0}, {100, 549, 0}, {100, 550, -1}, {-100000, 480, -1},
    };
    for (const Pick& p : kPicks) {
        EXPECT_EQ(LevelBoxAndKeys::KeyUnder(p.px, p.py), p.key) << p.px << "," << p.py;
    }
    struct Near {
        int px, py, slot, distance;
    };
    // Distance is the x difference plus the y difference. (406, 326) is 22 + 7 = 29 from both
    // (384, 333) and (428, 319), and the lower index wins. (480, 300) is 7 above the slot at (480,
    // 307).
    const Near kNear[] = {
        {384, 333, 0, 0}, {384 + 24, 333, 0, 24}, {406, 326, 0, 29} /* equally far from slots 1 and 2 */,
        {523, 295, 3, 0}, {480, 300, 2, 7},
    };
    for (const Near& n : kNear) {
        int distance = -1;
        EXPECT_EQ(LevelBoxAndKeys::NearestSlot(n.px, n.py, distance), n.slot) << n.px << "," << n.py;
        EXPECT_EQ(distance, n.distance);
    }
    EXPECT_EQ(LevelBoxAndKeys::FindWord("gold"), nullptr) << "matched exactly";
    const LevelBoxAndKeys::BoxWord* salt = LevelBoxAndKeys::FindWord("Salt");
    ASSERT_NE(salt, nullptr);
    // Only the first and last letters are given away. The spaces at the end belong to the line and
    // are compared too.
    EXPECT_EQ(LevelBoxAndKeys::HintLine(salt->letters), "S  _  _   T" + std::string(11, ' '));
}

// Found, the box flies for 61 ticks of growing and 30 of fading (single
// precision needs one more of each than 60 and 30), then the box view opens.
TEST_F(BoxesTest, FoundGoldBoxFliesThenOpensItsBoxView) {
    // Gold stands second, so the found box is GetBox(1), and Lamp is left over as the target for a
    // press during the flight.
    auto boxes = Make(BoxesFile("FlightA", {Box("Lamp", 500, 100), Box("Gold", 100, 100)}));
    Layer* objects = boxes->FindLayer("LevelObjectLayer");
    Press(*boxes, 720, 50);  // a clear texel: a miss
    EXPECT_EQ(boxes->GetFlightCount(), 0);
    EXPECT_EQ(boxes->GetWrongIndex(), 1);
    Press(*boxes, 150, 150);
    ASSERT_EQ(boxes->GetFlightCount(), 1);
    EXPECT_TRUE(boxes->IsBoxPicked());
    // The box's quad is made transparent and not removed, which lets a return to the search show
    // the same box again.
    EXPECT_EQ(QuadAlpha(objects, boxes->GetBox(1).quadId), 0.0f);
    EXPECT_EQ(boxes->GetSuccessIndex(), 1);
    Press(*boxes, 550, 150);  // input waits while the box flies
    EXPECT_EQ(boxes->GetFlightCount(), 1);
    // Ninety updates are one short of 61 + 30, so the view must still be closed; the next update
    // opens it.
    for (int i = 0; i < 90; ++i) boxes->Update(1.0f);
    EXPECT_FALSE(boxes->IsBoxViewOpen());
    boxes->Update(1.0f);
    ASSERT_TRUE(boxes->IsBoxViewOpen());
    EXPECT_EQ(boxes->GetWord(), "Gold");
    EXPECT_EQ(std::string({boxes->GetLockLetter(0), boxes->GetLockLetter(1), boxes->GetLockLetter(2),
                           boxes->GetLockLetter(3)}),
              "GOLD");
    ASSERT_EQ(boxes->GetKeyCount(), 12);
    // Key 11 stands at x = 40 + 50 * 11 = 590. Its texture corner, 0.75 across and 2/3 down, is
    // the fourth column and third row of a sheet four keys wide and three high.
    const BoxKeyPicture& last = *boxes->GetKey(11)->picture;
    EXPECT_EQ(last.letter, 'D');
    EXPECT_EQ(last.x, 590.0f);
    EXPECT_EQ(last.y, 430.0f);
    EXPECT_FLOAT_EQ(last.topV, 2.0f / 3.0f);
    EXPECT_EQ(last.leftU, 0.75f);
    EXPECT_NE(boxes->GetSelectButton(), 0);
    EXPECT_EQ(LiveQuads(boxes->FindLayer("KeysStraightLayer")), 12);
    EXPECT_EQ(LiveQuads(boxes->FindLayer("BoxesAndKeysImagesLayer")), 1);
}

TEST_F(BoxesTest, KeysSeatWithinTwentyFourAndFlyBackOtherwise) {
    struct Case {
        const char* name;
        char letter;
        int x, y;
        bool seated;
    };
    // The names count slots from 1, the code from 0. G is dropped 12 + 12 = 24 and then 13 + 12 =
    // 25 from slot 0, on either side of the limit. The rest show that the nearest slot must also
    // want the letter: G is refused at (523, 295) although its distance there is 0.
    const Case kCases[] = {
        {"G at 24", 'G', 384 + 12, 333 + 12, true},
        {"G at 25", 'G', 384 + 13, 333 + 12, false},
        {"O nearest slot 1", 'O', 384, 333, false},
        {"L on slot 3", 'L', 480, 307, true},
        {"G on slot 4", 'G', 523, 295, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto boxes = Make(BoxesFile("Seats", {Box("Gold", 100, 100)}));
        OpenAt(*boxes, 150, 150);
        ASSERT_TRUE(boxes->IsBoxViewOpen());
        const int key = KeyOf(c.letter);
        Seat(*boxes, key, c.x, c.y);
        EXPECT_EQ(boxes->GetInsertedCount(), c.seated ? 1 : 0);
        // GetKey gives null once a key is seated, but a refused key is still found at its index
        // while it flies back.
        EXPECT_EQ(boxes->GetKey(key) == nullptr, c.seated) << "a seated key leaves the row for good";
        EXPECT_EQ(boxes->GetWrongIndex(), c.seated ? 0 : 1);
        if (c.seated) {
            EXPECT_EQ(boxes->GetHeldKey(), nullptr);
            EXPECT_EQ(LiveQuads(boxes->FindLayer("KeysInsertedLayer")), 1);
            continue;
        }
        ASSERT_NE(boxes->GetHeldKey(), nullptr);
        EXPECT_TRUE(boxes->GetHeldKey()->returning);
        // Back home by a fifth of the way each update, whatever dt, then in the row.
        for (int i = 0; i < 60 && boxes->GetHeldKey(); ++i) boxes->Update(4.0f);
        EXPECT_EQ(boxes->GetHeldKey(), nullptr);
        // Covering a fifth of what is left each time only comes closer and closer, so the exact 40
        // + 50 * key shows that the key is set on its place at the end.
        const BoxKeyPicture& p = *boxes->GetKey(key)->picture;
        EXPECT_EQ(p.x, 40.0f + 50.0f * static_cast<float>(key));
        EXPECT_EQ(p.y, 430.0f);
        EXPECT_EQ(LiveQuads(boxes->FindLayer("KeysPickedLayer")), 0);
        EXPECT_EQ(LiveQuads(boxes->FindLayer("KeysStraightLayer")), 12);
    }
}

// A picked key sits on the pointer at 256 x 256; a hovered key in the row
// grows towards the upper left by 3 a tick up to 200 and shrinks back by 1.
TEST_F(BoxesTest, HeldKeyFollowsThePointerAndHoveredKeysGrow) {
    auto boxes = Make(BoxesFile("Hover", {Box("King", 100, 100)}));
    OpenAt(*boxes, 150, 150);
    scene_.PointerAt(110, 480);
    boxes->OnMouseMove(Pointer(), 0, 0);
    EXPECT_TRUE(boxes->GetKey(0)->hover);
    // A key starts 100 wide, so 40 updates would add 120 and the limit stops it at 200. The right
    // edge stays at 40 + 100 = 140, which puts x at 140 - 200 = -60.
    for (int i = 0; i < 40; ++i) boxes->Update(1.0f);
    const BoxKeyPicture& hovered = *boxes->GetKey(0)->picture;
    EXPECT_EQ(hovered.w, 200.0f);
    EXPECT_EQ(hovered.x, -60.0f);
    scene_.PointerAt(300, 100);
    boxes->OnMouseMove(Pointer(), 0, 0);
    // A single update with a dt of 10 takes off 10, so shrinking follows dt, unlike the flight of
    // a refused key.
    boxes->Update(10.0f);
    EXPECT_EQ(hovered.w, 190.0f);
    Press(*boxes, 160, 480);  // key 1
    scene_.PointerAt(400, 300);
    boxes->Update(1.0f);
    ASSERT_NE(boxes->GetHeldKey(), nullptr);
    // The held key's left edge is 178 left of the pointer: 400 - 178 = 222. One step of shrinking
    // moves it to 223 and cuts the width from 256 to 255.
    const BoxKeyPicture& held = *boxes->GetHeldKey()->picture;
    // Placed at the pointer, then shrunk back one step as every unhovered key is.
    EXPECT_EQ(held.x, 400.0f - 178.0f + 1.0f);
    EXPECT_EQ(held.w, 255.0f);
    EXPECT_EQ(LiveQuads(boxes->FindLayer("KeysPickedLayer")), 1);
}

TEST_F(BoxesTest, SelectAnotherBoxShowsEveryBoxAndRebuildsTheRow) {
    // The buttons below are pressed through the game, which needs this scene to be the current
    // one; a scene from Make would not get the press.
    LevelBoxAndKeys* boxes = Enter(3, BoxesFile("Select", {Box("Gold", 100, 100), Box("Seal", 300, 100)}));
    ASSERT_NE(boxes, nullptr);
    ASSERT_TRUE(boxes->IsWindowOpen()) << "the intro";
    scene_.PressButton(400, 462, &LevelBoxAndKeys::OnCloseWindow);
    EXPECT_FALSE(boxes->IsWindowOpen());
    OpenAt(*boxes, 150, 150);
    // A seated key gives the return to the search something to undo: the count, the inserted quad
    // and the gap in the row are all checked afterwards.
    Seat(*boxes, KeyOf('G'), 384, 333);
    ASSERT_EQ(boxes->GetInsertedCount(), 1);
    scene_.PressButton(400, 577, &LevelBoxAndKeys::OnSelectAnotherBox);
    EXPECT_FALSE(boxes->IsBoxViewOpen());
    EXPECT_EQ(boxes->GetKeyCount(), 0);
    EXPECT_EQ(boxes->GetSelectButton(), 0);
    EXPECT_EQ(boxes->GetInsertedCount(), 0);
    Layer* objects = boxes->FindLayer("LevelObjectLayer");
    // Box 0 went transparent when it was found and has to come back; box 1 was never hidden.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(QuadAlpha(objects, boxes->GetBox(i).quadId), 1.0f);
    EXPECT_EQ(LiveQuads(boxes->FindLayer("KeysInsertedLayer")), 0);
    OpenAt(*boxes, 150, 150);  // the same box again
    ASSERT_TRUE(boxes->IsBoxViewOpen());
    EXPECT_EQ(boxes->GetKeyCount(), 12);
    // G was seated before the return, so its presence shows that the row was made anew.
    EXPECT_NE(boxes->GetKey(KeyOf('G')), nullptr);
}

// Four right keys open the box; at the end of the 300-tick fade the
// completion window opens once, and its Close finishes the scene.
TEST_F(BoxesTest, FourKeysOpenTheBoxThenTheCompletionWindowEndsTheScene) {
    LevelBoxAndKeys* boxes = Enter(4, BoxesFile("Solve", {Box("Gold", 100, 100)}));
    ASSERT_NE(boxes, nullptr);
    boxes->CloseWindow();
    OpenAt(*boxes, 150, 150);
    // The slots from left to right. Dropping a key right on one makes its distance 0.
    const int slots[4][2] = {{384, 333}, {428, 319}, {480, 307}, {523, 295}};
    const char* word = "GOLD";
    // Seated keys leave empty places behind, so the index from KeyOf stays right for the letters
    // still to come.
    for (int i = 0; i < 4; ++i) Seat(*boxes, KeyOf(word[i]), slots[i][0], slots[i][1]);
    EXPECT_TRUE(boxes->IsOpening());
    EXPECT_FALSE(boxes->IsBoxViewOpen());
    EXPECT_EQ(boxes->GetSelectButton(), 0);
    Layer* opened = boxes->FindLayer("BoxesAndKeysOpenedBoxLayer");
    EXPECT_EQ(QuadAlpha(opened, boxes->GetOpenedBoxQuad()), 0.0f);
    scene_.PressButton(40, 40, &LevelBoxAndKeys::OnMenuButton);
    EXPECT_EQ(boxes->GetWindow(), 0) << "no pause window while the box opens";
    int updates = 0;
    // The cap lies well past the 300 ticks, so a fade that never ended would fail the check below
    // instead of hanging the test.
    while (!boxes->IsWindowOpen() && updates < 400) {
        boxes->Update(1.0f);
        ++updates;
    }
    // The button's press took 12 updates of the fade.
    EXPECT_NEAR(updates + 12, 300, 2);
    EXPECT_EQ(QuadAlpha(opened, boxes->GetOpenedBoxQuad()), 1.0f);
    const int animations = boxes->GetClickAnimCount();
    for (int i = 0; i < 5; ++i) boxes->Update(1.0f);
    EXPECT_EQ(boxes->GetClickAnimCount(), animations) << "the window opens once";
    EXPECT_FALSE(boxes->IsFinished());
    scene_.PressButton(400, 462, &LevelBoxAndKeys::OnCloseCompletion);
    EXPECT_TRUE(boxes->IsFinished());
    EXPECT_EQ(boxes->GetCompletionText(), "");
}

TEST_F(BoxesTest, EmptyCompletionTextFinishesAtTheFadeEnd) {
    auto boxes = Make(BoxesFile("Quiet", {Box("Amen", 100, 100)}, ""));
    OpenAt(*boxes, 150, 150);
    const int slots[4][2] = {{384, 333}, {428, 319}, {480, 307}, {523, 295}};
    // The file stores the word as "Amen" but the keys carry capitals, and KeyOf compares exactly.
    for (int i = 0; i < 4; ++i) Seat(*boxes, KeyOf("AMEN"[i]), slots[i][0], slots[i][1]);
    int updates = 0;
    while (!boxes->IsFinished() && updates < 400) {
        boxes->Update(1.0f);
        ++updates;
    }
    // No button is pressed during this fade, so unlike the test above nothing has to be added to
    // the count.
    EXPECT_NEAR(updates, 300, 2);
    EXPECT_FALSE(boxes->IsWindowOpen());
    EXPECT_EQ(boxes->GetWindow(), 0);
}

TEST_F(BoxesTest, UnknownWordReturnsToTheSearchWithTheBoxShown) {
    // Lamp can be found and flies like any other box, but it is no word the box view knows. Seal
    // is pressed afterwards to show that input is taken again.
    auto boxes = Make(BoxesFile("Unknown", {Box("Lamp", 100, 100), Box("Seal", 300, 100)}));
    OpenAt(*boxes, 150, 150);
    EXPECT_FALSE(boxes->IsBoxViewOpen());
    EXPECT_FALSE(boxes->IsBoxPicked());
    EXPECT_EQ(QuadAlpha(boxes->FindLayer("LevelObjectLayer"), boxes->GetBox(0).quadId), 1.0f);
    OpenAt(*boxes, 350, 150);
    EXPECT_TRUE(boxes->IsBoxViewOpen()) << "the search goes on";
}

// Moves and presses in one poll, through the game's routing, act where the
// pointer went: the box is found from a place that misses, the key landed
// on grows, and the key pressed is the one taken.
TEST_F(BoxesTest, MovesAndPressesInOnePollActWhereThePointerWent) {
    LevelBoxAndKeys* boxes = Enter(1, BoxesFile("Taps", {Box("Gold", 100, 100)}));
    ASSERT_NE(boxes, nullptr);
    boxes->CloseWindow();
    scene_.PointerAt(720, 50);  // a clear texel: a press there misses
    scene_.Click(150, 150);
    EXPECT_EQ(boxes->GetWrongIndex(), 0);
    ASSERT_EQ(boxes->GetFlightCount(), 1);
    Fly(*boxes);
    ASSERT_TRUE(boxes->IsBoxViewOpen());
    const auto keyX = [](int key) { return 100 + 50 * key; };
    scene_.PointerAt(keyX(0), 480);
    ASSERT_TRUE(boxes->GetKey(0)->hover);
    scene_.PointerAt(keyX(3), 480);
    EXPECT_FALSE(boxes->GetKey(0)->hover);
    EXPECT_TRUE(boxes->GetKey(3)->hover);
    scene_.Click(keyX(5), 480);
    ASSERT_NE(boxes->GetHeldKey(), nullptr);
    // The held key is the row's own entry and not a copy, so comparing the pointers is enough.
    EXPECT_EQ(boxes->GetHeldKey(), boxes->GetKey(5));
}

TEST_F(BoxesTest, HintWindowShowsTheLockLineOrTheSearchText) {
    LevelBoxAndKeys* boxes = Enter(5, BoxesFile("Hints", {Box("Salt", 100, 100)}));
    ASSERT_NE(boxes, nullptr);
    boxes->CloseWindow();
    scene_.PressButton(755, 552, &LevelBoxAndKeys::OnHintButton);
    ASSERT_NE(boxes->GetWindowElement(3), 0);
    // IsWindowOpen being false therefore does not mean that the search takes presses, as the press
    // below shows.
    EXPECT_FALSE(boxes->IsWindowOpen()) << "the hint leaves the flag alone";
    UICanvas* canvas = boxes->GetCanvas();
    EXPECT_NE(canvas->Find(boxes->GetWindowElement(3)), nullptr);
    Press(*boxes, 150, 150);
    EXPECT_EQ(boxes->GetFlightCount(), 0) << "no search under the hint window";
    scene_.PressButton(400, 462, &LevelBoxAndKeys::OnCloseHint);
    EXPECT_EQ(boxes->GetWindow(), 0);
    OpenAt(*boxes, 150, 150);
    ASSERT_TRUE(boxes->IsBoxViewOpen());
    // Opened on the lock line this time; its text is the line.
    boxes->OpenHintWindow();
    EXPECT_NE(boxes->GetWindowElement(3), 0);
    boxes->CloseHint();
}

// Callbacks act only on the scene whose canvas took the press; '1' ends it.
TEST_F(BoxesTest, CallbacksNeedTheirOwnPressAndKeyOneFinishes) {
    LevelBoxAndKeys* boxes = Enter(6, BoxesFile("Keys", {Box("Mage", 100, 100)}));
    ASSERT_NE(boxes, nullptr);
    ASSERT_TRUE(boxes->IsWindowOpen());
    // The callbacks are static and are given no scene, so the scene they act on comes from the
    // press. Without one there is nothing to close.
    LevelBoxAndKeys::OnCloseWindow();  // never pressed
    EXPECT_TRUE(boxes->IsWindowOpen());
    EXPECT_FALSE(boxes->IsFinished());
    scene_.Key(kKeyOne);
    EXPECT_TRUE(boxes->IsFinished());
}

TEST_F(BoxesTest, FolderComesFromTheStoredNameAndTheDeviceDecidesAmbience) {
    struct Case {
        const char* scene;
        const char* folder;
    };
    // A plain name becomes a folder under ./data/gfx/. A name that starts at the root or climbs
    // with ".." gives an empty folder and so no object layer, while GetName still returns it as
    // stored.
    const Case kCases[] = {{"Level01", "./data/gfx/Level01/"}, {"/etc", ""}, {"a/../../b", ""}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.scene);
        auto boxes = std::make_unique<LevelBoxAndKeys>(BoxesPath(1));
        boxes.reset();
        LevelFile file = BoxesFile(c.scene, {Box("Gold", 100, 100)});
        DemoDataWriter out(scene_.Folder().Path());
        out.Binary(BoxesPath(1), LevelFileWriter::Encode(file, LevelFileLayout::BoxAndKeys));
        boxes = std::make_unique<LevelBoxAndKeys>(BoxesPath(1));
        EXPECT_EQ(boxes->GetImageFolder(), c.folder);
        EXPECT_EQ(boxes->GetName(), c.scene);
        if (*c.folder == '\0') {
            EXPECT_EQ(boxes->FindLayer("LevelObjectLayer"), nullptr);
        }
    }
    // The last case left its own name in file 1, so the file is written again before the Level01
    // checks.
    Write(1, BoxesFile("Level01", {Box("Gold", 100, 100)}));
    auto level01 = std::make_unique<LevelBoxAndKeys>(BoxesPath(1));
    EXPECT_EQ(level01->GetClickAnimCount(), 2) << "the water drop and the butterfly, hardware only";
    EXPECT_GT(level01->GetAmbientMusic(), 0);
    EXPECT_NE(level01->FindLayer("LevelObjectLayer"), nullptr);
}

// Saved under the name its file stores, the scene is made from its file again.
TEST_F(BoxesTest, StoredSceneNameResolvesToItsBoxesFile) {
    ASSERT_TRUE(Write(1, BoxesFile("Level01", {Box("Gold", 100, 100)})));
    std::string path;
    // The search goes by the name stored inside the files and hands back the path of the file that
    // holds it.
    ASSERT_TRUE(LevelBoxAndKeys::FindStoredScene("Level01", path));
    EXPECT_EQ(path, BoxesPath(1));
    EXPECT_FALSE(LevelBoxAndKeys::FindStoredScene("Level09", path));
    EXPECT_TRUE(scene_.Levels().CanCreateLevel("Level01"));
    EXPECT_FALSE(scene_.Levels().CanCreateLevel("Level09"));
    std::unique_ptr<Level> level = scene_.Levels().CreateLevel("", "Level01");
    auto* boxes = dynamic_cast<LevelBoxAndKeys*>(level.get());
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->GetName(), "Level01");
}

// Deleted in every state, nothing stays behind (the sanitized build checks
// the memory) and the group holds no layer of it.
TEST_F(BoxesTest, DeletedInEveryStateLeavesNothing) {
    const LevelFile file = BoxesFile("Gone", {Box("Gold", 100, 100), Box("Seal", 300, 100)});
    ASSERT_TRUE(Write(2, file));
    const int before = scene_.GroupLayers("Gone");
    EXPECT_EQ(before, 0);
    // Each state includes the steps of those before it: state 5 has closed the intro, found the
    // box, opened its view, picked key 0 and had it refused.
    auto run = [&](int state) {
        auto boxes = std::make_unique<LevelBoxAndKeys>(BoxesPath(2));
        if (state >= 1) boxes->CloseWindow();
        if (state >= 2) Press(*boxes, 150, 150);  // flying
        if (state >= 3) Fly(*boxes);
        if (state >= 4) Press(*boxes, 100, 480);  // a held key
        if (state >= 5) {
            boxes->Update(1.0f);
            Press(*boxes, 384, 333);  // wrong: flying back
        }
        if (state >= 6) {
            // Gives the refused key time to get home, so that the row is full before the four
            // right keys are picked.
            for (int i = 0; i < 40; ++i) boxes->Update(1.0f);
            const int slots[4][2] = {{384, 333}, {428, 319}, {480, 307}, {523, 295}};
            for (int i = 0; i < 4; ++i) Seat(*boxes, KeyOf("GOLD"[i]), slots[i][0], slots[i][1]);
        }
        if (state >= 7) {
            // 320 updates outlast the 300-tick fade.
            for (int i = 0; i < 320; ++i) boxes->Update(1.0f);  // the completion window
        }
        boxes.reset();
        EXPECT_EQ(scene_.GroupLayers("Gone"), 0) << "state " << state;
    };
    for (int state = 0; state <= 7; ++state) run(state);
}

// On the software device "Level01" gets no ambient animations or music, and
// keys in the row keep their quads where they were made.
TEST(BoxesSoftwareTest, NoAmbienceAndRowQuadsStayPut) {
    // The argument false asks for the software device. The fixture's shared game runs on the
    // hardware one, hence a plain TEST here.
    BoxesScene boxes(false);
    ASSERT_TRUE(boxes.Ready());
    ASSERT_TRUE(boxes.WriteLevel(1, BoxesFile("Level01", {Box("Gold", 100, 100), Box("Seal", 680, 20)})));
    auto level = std::make_unique<LevelBoxAndKeys>(BoxesPath(1));
    EXPECT_EQ(level->GetClickAnimCount(), 0);
    EXPECT_EQ(level->GetAmbientMusic(), -1);
    EXPECT_EQ(level->FindLayer("LevelAnimation1"), nullptr);
    level->CloseWindow();
    // The point is 40 right of and 30 below Seal's corner at (680, 20), so the press lands within
    // the box's rectangle and still finds nothing.
    boxes.Game().PointerAt(720, 50);  // a clear texel
    level->OnLeftButton(Pointer(), 1);
    EXPECT_EQ(level->GetFlightCount(), 0);
    boxes.Game().PointerAt(150, 150);
    level->OnLeftButton(Pointer(), 1);
    for (int i = 0; i < 100 && !level->IsBoxViewOpen(); ++i) level->Update(1.0f);
    ASSERT_TRUE(level->IsBoxViewOpen());
    const BoxKeyPicture& key = *level->GetKey(0)->picture;
    const LayerVertex* quad = level->FindLayer("KeysStraightLayer")->FindQuadVertices(key.quad);
    ASSERT_NE(quad, nullptr);
    const float made = quad[0].x;
    boxes.Game().PointerAt(110, 480);
    level->OnMouseMove(Pointer(), 0, 0);
    for (int i = 0; i < 10; ++i) level->Update(1.0f);
    // The picture's own width still grows, 100 + 10 * 3 = 130; it is only the drawn quad that
    // stays as made.
    EXPECT_EQ(key.w, 130.0f);
    EXPECT_EQ(level->FindLayer("KeysStraightLayer")->FindQuadVertices(key.quad)[0].x, made);
}

}  // namespace
