/*
 * Plays drag-and-place scenes from the outside and checks what they show, count and store. A test
 * builds a PlaceScene, writes a level file or uses a named scene, enters it, then sends pointer
 * presses and updates and reads the LevelPlace back. Objects go from a bar position into the hand,
 * and from there either to their target or, after a miss, back to the bar. The last placement or
 * an accepted skip offer completes the scene, which for some scenes starts a test video or a timed
 * wait before the next level. Window buttons act through static callbacks, so a test needs no
 * pointer to the window. A LevelPlace pointer holds only until the next scene is entered, so it
 * has to be fetched again after a change.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/GameHUD.h"
#include "game/ui/UICanvas.h"
#include "game/ui/UIElement.h"
#include "platform/Clock.h"
#include "scenes/LevelPlace.h"
#include "scenes/PlaceScripts.h"
#include "tests/support/PlaceScene.h"

namespace {

constexpr float kPi = 3.1415927f;

// Objects at (100 i + 100, 300), side 100, unless given.
std::vector<LevelObject> Row(int count, float angle = 0.0f) {
    std::vector<LevelObject> objects;
    for (int i = 0; i < count; ++i) {
        // Three objects give Thing0 at x 100, Thing1 at 200 and Thing2 at 300, so target positions
        // in the tests follow from the index alone.
        objects.push_back(PlaceScene::Object("Thing" + std::to_string(i), 100.0f + 100.0f * static_cast<float>(i),
                                             300.0f, 100.0f, angle));
    }
    return objects;
}

// The file is written under the stored name, which carries the stage suffix where the scene has
// one, while entering uses the base name. The result can be null, so callers assert on it before
// use.
LevelPlace* EnterTest(PlaceScene& scene, const std::vector<LevelObject>& objects, const std::string& stored = "TestPlaceV1",
                      const std::string& base = PlaceScene::kTestBase) {
    scene.WriteLevel(base, stored, objects);
    return scene.Enter(base);
}

// Closes the intro window through its button's callback.
void CloseIntro() { LevelPlace::OnMenuResume(); }

// Installs a clock for one scope and passes nullptr on the way out. Declare it after the clock it
// points to: locals are destroyed in reverse order, so the source is taken away before the clock
// itself goes.
struct ClockGuard {
    explicit ClockGuard(ClockSource* source) { Clock::SetSource(source); }
    ~ClockGuard() { Clock::SetSource(nullptr); }
};

// Works only for a position whose object is still in the bar or in the hand, since a placed
// position's slot reads as null. The reference is to the live copy, so values wanted from before
// an update must be saved first.
const LevelObject& Copy(const LevelPlace& place, int position) { return *place.GetSlot(position)->barCopy; }

// Elements marked dead can still be in the canvas list, so GetCount() alone would count windows
// that are already closed.
int CanvasElements() {
    UICanvas* canvas = Game::Instance()->GetLevelManager()->GetGameHUD()->GetCanvas();
    int live = 0;
    for (int i = 0; i < canvas->GetCount(); ++i) live += canvas->GetAt(i)->IsDead() ? 0 : 1;
    return live;
}

}  // namespace

// Objects 12 to 14 exist in the scene but get no bar position, so the slot count stays at 12 while
// the object count is 15.
TEST(PlaceBar, FifteenObjectsFillTwelvePositionsInFileOrder) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    std::vector<LevelObject> objects = Row(15);
    LevelPlace* place = EnterTest(scene, objects);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetName(), "TestPlaceV1");
    EXPECT_EQ(place->GetKind(), static_cast<int>(LevelKind::Place));
    EXPECT_EQ(place->GetObjectCount(), 15);
    EXPECT_EQ(place->GetSlotCount(), 12);
    for (int i = 0; i < 12; ++i) {
        const LevelObject& c = Copy(*place, i);
        // Position 0 starts at 50 and position 11 at 50 + 75 * 11 = 875, which puts the bar's
        // right edge at 950.
        EXPECT_EQ(c.x, 50.0f + 75.0f * static_cast<float>(i));
        EXPECT_EQ(c.y, 10.0f);
        EXPECT_EQ(c.w, 75.0f);
        EXPECT_EQ(c.h, 75.0f);
        // Compares addresses: a slot points at the scene's own object and does not hold a second
        // copy of the target.
        EXPECT_EQ(place->GetSlot(i)->target, &place->GetObject(i));
    }
    EXPECT_EQ(scene.LiveQuads("TestPlaceV1", "LevelObjectSlotLayer"), 12);
    EXPECT_EQ(scene.LiveQuads("TestPlaceV1", "LevelBackgroundLayer"), 1);
    std::string state;
    place->SaveState(state);
    // The text has one character for each of the twelve bar positions, not for each object, so the
    // three objects without a position leave no trace in it.
    EXPECT_EQ(state, std::string(12, '0'));
}

// The position is (x - 50) / 75 cut toward zero. Pointer x 0 gives -0.67 and so still takes
// position 0, 124 gives 0.99 and takes 0, 125 gives exactly 1, and 950 gives 12, one past the last
// position. The zone is as high as a grown object, 10 + 175, so y 184 takes and 185 does not.
TEST(PlaceBar, TakeZonesAtTheirEdges) {
    struct Case {
        int x, y;
        int taken;  // bar position, -1 none
    };
    // x0 50, step 75, zoom 175: y below 185; positions by truncation toward zero.
    const Case cases[] = {{40, 20, 0}, {0, 20, 0}, {124, 184, 0}, {125, 20, 1}, {949, 20, 11},
                          {950, 20, -1}, {60, 185, -1}};
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    for (const Case& c : cases) {
        LevelPlace* place = EnterTest(scene, Row(12));
        ASSERT_NE(place, nullptr);
        scene.Click(c.x, c.y);
        const PlaceSlot* carried = place->GetCarried();
        if (c.taken < 0) {
            EXPECT_EQ(carried, nullptr) << c.x << "," << c.y;
        } else {
            ASSERT_NE(carried, nullptr) << c.x << "," << c.y;
            EXPECT_EQ(carried->barPosition, c.taken);
            // Taking an object moves its picture from the bar layer to the hand layer; the sum
            // over both stays at 12.
            EXPECT_EQ(scene.LiveQuads("TestPlaceV1", "LevelObjectSlotLayer"), 11);
            EXPECT_EQ(scene.LiveQuads("TestPlaceV1", "LevelObjectPickedLayer"), 1);
        }
        // Leaving for another scene drops the object in the hand, so the next case starts with a
        // full bar.
        scene.Enter("03_MayorLounge");
    }
}

// Growing adds 5 per update and shrinking takes off 5/3, so the way from 75 to 175 needs 20
// updates and the way back 60. The longer runs of 30 and 100 updates show that the size stops at
// both ends.
TEST(PlaceBar, HoverGrowsToTheZoomSizeAndShrinksBack) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelPlace* place = EnterTest(scene, Row(3));
    ASSERT_NE(place, nullptr);
    scene.PointerAt(60, 20);
    EXPECT_TRUE(place->GetSlot(0)->hover);
    EXPECT_FALSE(place->GetSlot(1)->hover);
    scene.Update();
    EXPECT_EQ(Copy(*place, 0).w, 80.0f);
    // The width grew by 5 and x moved left by half of that, from 50 to 47.5, which keeps the
    // centre at 87.5.
    EXPECT_EQ(Copy(*place, 0).x, 47.5f);
    scene.Update(30);
    EXPECT_EQ(Copy(*place, 0).w, 175.0f);
    EXPECT_EQ(Copy(*place, 0).x, 0.0f);  // grown about its centre
    scene.PointerAt(500, 400);
    EXPECT_FALSE(place->GetSlot(0)->hover);
    scene.Update();
    EXPECT_FLOAT_EQ(Copy(*place, 0).w, 175.0f - 5.0f / 3.0f);
    scene.Update(100);
    EXPECT_EQ(Copy(*place, 0).w, 75.0f);
    // The width is set to its end value exactly, but x is the sum of many steps of a third that
    // floats can't hold exactly, hence the small tolerance.
    EXPECT_NEAR(Copy(*place, 0).x, 50.0f, 1e-3f);
}

// A move in one poll grows the bar position it lands on, and a press that
// comes with its move takes the object where the pointer went.
TEST(PlaceBar, MovesAndPressesInOnePollActWhereThePointerWent) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelPlace* place = EnterTest(scene, Row(3));
    ASSERT_NE(place, nullptr);
    scene.PointerAt(60, 20);
    ASSERT_TRUE(place->GetSlot(0)->hover);
    // No update runs between the two moves, so hover has to follow the pointer itself: (135 - 50)
    // / 75 = 1.13 is position 1.
    scene.PointerAt(135, 20);
    EXPECT_FALSE(place->GetSlot(0)->hover);
    EXPECT_TRUE(place->GetSlot(1)->hover);
    // The pointer was last over position 1, while (210 - 50) / 75 = 2.13 is position 2. Taking by
    // the remembered hover would pick the wrong object.
    scene.Click(210, 20);
    ASSERT_NE(place->GetCarried(), nullptr);
    EXPECT_EQ(place->GetCarried()->barPosition, 2);
}

// Each axis is checked by itself and not by distance: (76, 276) is 24 off on both axes, about 34
// away in a straight line, and still fits.
TEST(PlacePlacement, TopLeftCornersWithinTheToleranceStrictly) {
    struct Case {
        float x, y;
        bool placed;
    };
    // Target (100, 300): tolerance 25, strict on both axes.
    const Case cases[] = {{100, 300, true},  {124, 300, true}, {125, 300, false}, {76, 276, true},
                          {75, 300, false},  {100, 325, false}, {100, 276, true}};
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    for (const Case& c : cases) {
        LevelPlace* place = EnterTest(scene, Row(2));
        ASSERT_NE(place, nullptr);
        scene.Carry(0, c.x, c.y);
        ASSERT_NE(place->GetCarried(), nullptr);
        EXPECT_EQ(place->GetCarried()->barCopy->x, c.x);
        // The hand holds a copy by the point 128 right of and 128 below its top left corner.
        // Adding 128 therefore presses where Carry left the pointer, and the copy does not shift
        // before it is compared.
        scene.Click(static_cast<int>(c.x) + 128, static_cast<int>(c.y) + 128);
        EXPECT_EQ(place->GetPlacedCount(), c.placed ? 1 : 0) << c.x << "," << c.y;
        // Placing empties the slot, so null here means placed, and a miss keeps the slot.
        EXPECT_EQ(place->GetSlot(0) == nullptr, c.placed);
        if (c.placed) {
            EXPECT_EQ(place->GetCarried(), nullptr);
            EXPECT_EQ(place->GetPlacementOrder(0), 0);
            EXPECT_EQ(scene.LiveQuads("TestPlaceV1", "LevelObjectLayer"), 1);
            EXPECT_EQ(scene.LiveQuads("TestPlaceV1", "LevelObjectPickedLayer"), 0);
        } else {
            // After a miss the object still counts as carried while it glides home, so
            // GetCarried() is not null yet.
            EXPECT_TRUE(place->GetCarried()->returning);
        }
        scene.Enter("03_MayorLounge");
    }
}

TEST(PlacePlacement, StoredAnglesAreComparedUnreduced) {
    struct Case {
        float angle;
        bool placed;
    };
    // The copy keeps the target's angle: 6.5 is reduced on the copy only.
    const Case cases[] = {{0.0f, true}, {0.3f, true}, {6.5f, false}, {-0.3f, true}};
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    for (const Case& c : cases) {
        LevelPlace* place = EnterTest(scene, Row(2, c.angle));
        ASSERT_NE(place, nullptr);
        scene.CarryAndClick(0, 100, 300);
        // For 6.5 the copy is brought down by a full turn to about 0.217. It looks the same as the
        // target, but the stored 6.5 is still a full turn away, so the object can't be placed.
        EXPECT_EQ(place->GetPlacedCount(), c.placed ? 1 : 0) << c.angle;
        scene.Enter("03_MayorLounge");
    }
}

TEST(PlacePlacement, MissGlidesBackAndLastPlacementCompletes) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelPlace* place = EnterTest(scene, Row(2));
    ASSERT_NE(place, nullptr);
    scene.CarryAndClick(1, 500, 500);
    ASSERT_NE(place->GetCarried(), nullptr);
    EXPECT_TRUE(place->GetCarried()->returning);
    // Nothing has been placed yet, so the one animation counted here is the glide home.
    EXPECT_EQ(place->GetAnimationCount(), 1);
    // Saved by value, because the copy moves with the next update and the expected step is worked
    // out from where it began.
    const float startX = Copy(*place, 1).x;
    scene.Update();
    // 0.2 of the remaining distance per update, whatever dt.
    EXPECT_FLOAT_EQ(Copy(*place, 1).x, startX - 0.2f * (startX - 125.0f));
    scene.Update(60);
    EXPECT_EQ(place->GetCarried(), nullptr);
    // Sixty more steps of 0.2 leave a remainder below a thousandth of a pixel, not zero. Exact
    // equality holds because the glide ends by setting the bar position itself.
    EXPECT_EQ(Copy(*place, 1).x, 125.0f);
    EXPECT_EQ(Copy(*place, 1).y, 10.0f);
    EXPECT_EQ(scene.LiveQuads("TestPlaceV1", "LevelObjectSlotLayer"), 2);
    EXPECT_EQ(scene.LiveQuads("TestPlaceV1", "LevelObjectPickedLayer"), 0);

    // Both objects go to their own targets, in the order 1, then 0. The placement order lists bar
    // positions by time of placing, so it reads 1, 0.
    scene.CarryAndClick(1, 200, 300);
    scene.CarryAndClick(0, 100, 300);
    EXPECT_EQ(place->GetPlacedCount(), 2);
    EXPECT_EQ(place->GetPlacementOrder(0), 1);
    EXPECT_EQ(place->GetPlacementOrder(1), 0);
    // Completed and closed at once: no progression, the scene stays.
    EXPECT_FALSE(place->IsCompleting());
    EXPECT_EQ(place->GetAnimationCount(), 0);
    EXPECT_EQ(scene.Current(), place);
    std::string state;
    place->SaveState(state);
    // Two characters stand for the placed objects and ten for positions that never had one; both
    // kinds are written as 1.
    EXPECT_EQ(state, std::string(12, '1'));
}

TEST(PlacePlacement, StateTextMarksPlacedPositionsAndThoseBeyondTheObjects) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelPlace* place = EnterTest(scene, Row(5));
    ASSERT_NE(place, nullptr);
    scene.CarryAndClick(0, 100, 300);
    scene.CarryAndClick(3, 400, 300);
    std::string state;
    place->SaveState(state);
    // Positions 0 and 3 are placed and give 1, positions 1, 2 and 4 still hold objects and give 0,
    // and positions 5 to 11 have no object and give 1. A reader of this text can't tell a placed
    // object from a missing one.
    EXPECT_EQ(state, "100101111111");
}

// A press leaves for x from 201 to 824 and y from 669 to 767; the cases one pixel outside each
// side stay in the scene.
TEST(PlaceExit, ZoneEdgesAndBeforeThePlacement) {
    struct Case {
        int x, y;
        bool leaves;
    };
    const Case cases[] = {{201, 669, true}, {824, 767, true}, {200, 700, false}, {825, 700, false},
                          {500, 668, false}, {500, 768, false}};
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    for (const Case& c : cases) {
        LevelPlace* place = EnterTest(scene, Row(2));
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->GetEntry(), "03_MayorLounge");
        scene.Click(c.x, c.y);
        EXPECT_EQ(scene.Levels().IsTransitionRunning(), c.leaves) << c.x << "," << c.y;
        if (c.leaves) {
            EXPECT_EQ(scene.Levels().GetPendingName(), "03_MayorLounge");
        }
        // Gives a started transition time to finish, so that the next case does not begin inside
        // it.
        scene.Update(200);
    }
    // With an object in the hand the exit still comes first.
    LevelPlace* place = EnterTest(scene, Row(2));
    ASSERT_NE(place, nullptr);
    scene.Carry(0, 300, 560);
    // The press would put the copy at (372, 572), far from its target at (100, 300), but the exit
    // zone takes it before any placement is tried.
    scene.Click(500, 700);
    EXPECT_TRUE(scene.Levels().IsTransitionRunning());
    EXPECT_EQ(place->GetMissCount(), 0);
}

TEST(PlaceExit, EntryLosesItsStageAndTheArrowShowsOverTheZone) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    scene.WriteLevel(PlaceScene::kTestBase, "TestPlaceV1", Row(2));
    LevelPlace* place = scene.Enter(PlaceScene::kTestBase, "07_ShopV2");
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetEntry(), "07_Shop");
    // The arrow's zone begins lower than the press zone: a press at y 669 already leaves, while
    // the arrow is hidden at 670 and shows at 671.
    scene.PointerAt(201, 671);
    EXPECT_TRUE(place->IsExitArrowShown());
    scene.PointerAt(201, 670);
    EXPECT_FALSE(place->IsExitArrowShown());
}

// Entering already makes one step, so the first value read is -512 and not -1024. At 1024 the
// position is kept, as only a value beyond it wraps; the next step would give 1536 and goes to
// -1024, with the overshoot of 512 dropped.
TEST(PlaceBar, BackAnimationWrapsAtAFullScreen) {
    struct Case {
        float speed;
        std::vector<float> positions;  // after each update, the first on entering
    };
    // From -1024 (speed above 0) or 1024; a position beyond a full screen wraps.
    const Case cases[] = {{512, {-512, 0, 512, 1024, -1024, -512}}, {-512, {512, 0, -512, -1024, 1024, 512}}};
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    for (const Case& c : cases) {
        scene.WriteLevel(PlaceScene::kTestBase, "TestPlaceV1", Row(1), "", [&](LevelFile& file) {
            file.backAnimationImage = "Back.png";
            file.backAnimationSpeed = c.speed;
            file.backAnimationY = 100;
        });
        LevelPlace* place = scene.Enter(PlaceScene::kTestBase);
        ASSERT_NE(place, nullptr);
        ASSERT_TRUE(place->IsBackAnimationOn());
        EXPECT_EQ(scene.LiveQuads("TestPlaceV1", "LevelBackAnimLayer1"), 2);
        for (size_t i = 0; i < c.positions.size(); ++i) {
            if (i > 0) scene.Update();
            EXPECT_EQ(place->GetBackAnimationPosition(), c.positions[i]) << c.speed << " update " << i;
        }
        scene.Enter("03_MayorLounge");
    }
}

TEST(PlaceWindows, IntroPauseAndSkipOffer) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    scene.WriteLevel(PlaceScene::kTestBase, "TestPlaceV1", Row(2), "Close");
    LevelPlace* place = scene.Enter(PlaceScene::kTestBase);
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetWindowKind(), LevelPlace::WindowKind::Intro);
    const int withIntro = CanvasElements();
    // A stale answer of another window does nothing.
    LevelPlace::OnSkipYes();
    EXPECT_TRUE(place->IsWindowUp());
    EXPECT_FALSE(place->IsCompleting());
    // Presses beside the window's buttons still reach the scene.
    scene.Click(60, 20);
    EXPECT_NE(place->GetCarried(), nullptr);
    CloseIntro();
    EXPECT_FALSE(place->IsWindowUp());
    // A window adds three elements to the canvas, and closing it takes the same three away again.
    EXPECT_EQ(CanvasElements(), withIntro - 3);

    place->ShowMenu();
    EXPECT_EQ(place->GetWindowKind(), LevelPlace::WindowKind::Pause);
    place->ShowHint();  // one window at a time
    EXPECT_EQ(place->GetWindowKind(), LevelPlace::WindowKind::Pause);
    LevelPlace::OnMenuResume();
    EXPECT_FALSE(place->IsWindowUp());

    place->ShowHint();
    EXPECT_EQ(place->GetWindowKind(), LevelPlace::WindowKind::Skip);
    LevelPlace::OnSkipNo();
    EXPECT_FALSE(place->IsWindowUp());
    place->ShowHint();
    // Object 0 is still in the hand from the press above and object 1 in the bar, so accepting the
    // skip does not depend on what has been placed.
    LevelPlace::OnSkipYes();  // completes with one object still in the bar
    EXPECT_FALSE(place->IsWindowUp());
    // The same count as after the intro closed: none of the later windows left elements behind.
    EXPECT_EQ(CanvasElements(), withIntro - 3);
}

TEST(PlaceWindows, LastPlacementUnderTheIntroNeverCompletes) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelPlace* place = scene.Enter("MagicPicture");
    ASSERT_NE(place, nullptr);
    ASSERT_TRUE(place->IsWindowUp());
    // A completion asked for under an open window is dropped, not put off: closing the intro and
    // running 300 updates, well over the 188 that the delay takes, changes nothing.
    place->Complete();
    EXPECT_FALSE(place->IsCompleting());
    CloseIntro();
    scene.Update(300);
    EXPECT_FALSE(place->IsCompleting());
    EXPECT_EQ(scene.Current(), place);
}

TEST(PlaceWindows, AnswerAfterTheSceneWentDoesNothing) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelPlace* place = scene.Enter("MagicPicture");
    ASSERT_NE(place, nullptr);
    CloseIntro();
    // The skip offer is left open on purpose when the scene changes, so that its answer arrives
    // with no such window or scene behind it.
    place->ShowHint();
    scene.Enter("04_MayorHallway");
    const int stage = scene.Stage("04_MayorHallway");
    LevelPlace::OnSkipYes();
    LevelPlace::OnMenuResume();
    // Long enough for a delayed completion to run out. That would raise the hallway's stage, so an
    // unchanged stage shows that none was started.
    scene.Update(300);
    EXPECT_EQ(scene.Stage("04_MayorHallway"), stage);
}

TEST(PlaceScripts, ParametersOfTheNamedScenes) {
    struct Case {
        const char* scene;
        float x0, y0, step, zoom, tolerance;
        const char* forced;
    };
    const Case cases[] = {
        {"PotionPuzzleV1", 200, 0, 100, 155, 125, "12_CarnivalWagon"},
        {"InvPotionPuzzleV2", 200, 0, 100, 155, 125, "12_CarnivalWagon"},
        {"MagicPictureV1", 50, 45, 75, 175, 25, "04_MayorHallway"},
        {"Level03", 50, 10, 75, 175, 25, nullptr},
        {"MagicPictureV2", 50, 10, 75, 175, 25, nullptr},  // exact names only
        {"potionpuzzlev1", 50, 10, 75, 175, 25, nullptr},
    };
    for (const Case& c : cases) {
        // Find returns a reference for any name. Names without a row of their own, which includes
        // other stages and other letter cases, get the default values 50, 10, 75, 175 and 25.
        const PlaceScript& row = PlaceScripts::Find(c.scene);
        EXPECT_EQ(row.barX0, c.x0) << c.scene;
        EXPECT_EQ(row.barY0, c.y0) << c.scene;
        EXPECT_EQ(row.barStep, c.step) << c.scene;
        EXPECT_EQ(row.zoomSize, c.zoom) << c.scene;
        EXPECT_EQ(row.tolerance, c.tolerance) << c.scene;
        EXPECT_STREQ(row.forcedEntry ? row.forcedEntry : "", c.forced ? c.forced : "") << c.scene;
    }
}

TEST(PlacePotions, ForcedEntryWideToleranceAndBarPictureInTheHand) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    // The scene is entered from the shop, but the script names its own way out, so the place come
    // from is ignored.
    LevelPlace* place = scene.Enter("PotionPuzzle", "07_Shop");
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetName(), "PotionPuzzleV1");
    EXPECT_EQ(place->GetEntry(), "12_CarnivalWagon");
    const Layer* picked = Game::Instance()->GetLayerManager()->FindLayer("PotionPuzzleV1", "LevelObjectPickedLayer");
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->GetDepth(), 1800);
    EXPECT_NE(picked->GetImagePath().find("Slots.png"), std::string::npos);
    CloseIntro();
    // 120 pixels off on each axis still fits; the right button's release
    // also sends a carried potion back (held since before the potion was
    // taken, its press found nothing carried).
    const LevelObject& target = *place->GetSlot(2)->target;
    // The order matters: pressed with an empty hand, the button does nothing, so the return below
    // can come only from its release.
    scene.Right(1);
    scene.Carry(2, target.x + 120, target.y + 120);
    ASSERT_NE(place->GetCarried(), nullptr);
    ASSERT_FALSE(place->GetCarried()->returning);
    scene.Right(0);
    EXPECT_TRUE(place->GetCarried()->returning);
    // A time step of zero still brings the potion home, because the glide moves by a share of the
    // distance per update and not by time.
    scene.Update(60, 0.0f);
    EXPECT_EQ(place->GetCarried(), nullptr);
    scene.CarryAndClick(2, target.x + 120, target.y + 120);
    EXPECT_EQ(place->GetPlacedCount(), 1);
}

namespace {

// One run of a potion scene: the bar positions in the order they are placed, and the profile
// stages expected once the test has ended.
struct PotionCase {
    const char* scene;
    std::vector<int> order;
    bool success;
    int wagonStage, crossroadStage, graveyardStage;
    const char* next;     // the current scene at the end
    int potionStage;      // of the scene's base after a failure
};

// Each position may appear once only, since its slot is null after placing and would be
// dereferenced here. Placing the last potion starts the test inside the press, without an update.
void PlacePotions(PlaceScene& scene, LevelPlace* place, const std::vector<int>& order) {
    for (int position : order) {
        const LevelObject& target = *place->GetSlot(position)->target;
        scene.CarryAndClick(position, target.x, target.y);
    }
}

}  // namespace

// The same four potions fit in any order; the order alone decides the result. Success moves on the
// profile stages of other scenes, while failure raises the potion scene's own stage to 2 and so
// loads its V2.
TEST(PlacePotions, OrdersDecideTheVideoAndWhatFollows) {
    const PotionCase cases[] = {
        {"PotionPuzzle", {2, 1, 3, 0}, true, 2, 1, 0, "avi_Zulaikha3.AVI", 1},
        {"PotionPuzzle", {0, 1, 2, 3}, false, 1, 1, 0, "PotionPuzzleV2", 2},
        {"InvPotionPuzzle", {0, 3, 2, 1}, true, 1, 2, 1, "17_Crossroad2", 1},
        {"InvPotionPuzzle", {2, 1, 3, 0}, false, 1, 1, 0, "InvPotionPuzzleV2", 2},
    };
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    for (bool videos : {true, false}) {
        scene.SetVideos(videos);
        for (const PotionCase& c : cases) {
            SCOPED_TRACE(std::string(c.scene) + (videos ? " with videos" : " without videos"));
            // The eight runs share one PlaceScene. Without the reset, stages raised by one case
            // would show up in the next and change which stage of the scene is entered.
            scene.ResetProfile();
            // The videos keep the clock's time: a manual clock makes them end
            // after a fixed number of updates.
            ManualClock clock;
            ClockGuard guard(&clock);
            LevelPlace* place = scene.Enter(c.scene);
            ASSERT_NE(place, nullptr);
            CloseIntro();
            PlacePotions(scene, place, c.order);
            EXPECT_TRUE(place->IsTesting());
            EXPECT_EQ(place->IsTestSuccess(), c.success);
            const PlaceScript::PotionTest& test = *place->GetScript().potionTest;
            if (videos) {
                ASSERT_NE(place->GetTestVideo(), nullptr);
                EXPECT_TRUE(place->GetTestVideo()->HasFrame());
                EXPECT_GT(place->GetTestSound(), 0);
            } else {
                // A video that did not open counts as ended at once.
                EXPECT_TRUE(place->GetTestVideo() == nullptr || !place->GetTestVideo()->HasFrame());
            }
            if (videos) {
                EXPECT_EQ(place->GetTestVideoPath(), c.success ? test.successVideo : test.failureVideo);
                EXPECT_EQ(Game::Instance()->GetLayerManager()->FindLayer(c.scene + std::string("V1"),
                                                                        PlaceScripts::kTestLayer)->GetDepth(), 1700);
            }
            // Refused while the test runs.
            place->ShowMenu();
            place->ShowHint();
            EXPECT_FALSE(place->IsWindowUp());
            // This point lies inside the exit zone and would leave the scene at any other time.
            scene.Click(500, 700);
            EXPECT_FALSE(scene.Levels().IsTransitionRunning());
            // Forty steps of 100 give the clock 4000 milliseconds, enough for the test to end and
            // the next scene to come up. The scene change can delete the old scene, so place and
            // test must not be used after this loop.
            for (int i = 0; i < 40; ++i) {
                clock.Advance(100);
                scene.Update();
            }
            ASSERT_NE(scene.Levels().GetCurrentLevel(), nullptr);
            EXPECT_EQ(scene.Levels().GetCurrentLevel()->GetName(), c.next) << c.scene << " videos " << videos;
            EXPECT_EQ(scene.Stage("12_CarnivalWagon"), c.wagonStage);
            EXPECT_EQ(scene.Stage("17_Crossroad2"), c.crossroadStage);
            EXPECT_EQ(scene.Stage("GraveyardGateHOL"), c.graveyardStage);
            EXPECT_EQ(scene.Stage(c.scene), c.potionStage);
        }
    }
}

TEST(PlacePotions, FailureFromTheSecondStageReturnsToTheFirst) {
    PlaceScene scene(false);
    ASSERT_TRUE(scene.Ready());
    LevelPlace* place = scene.Enter("PotionPuzzle");
    ASSERT_NE(place, nullptr);
    CloseIntro();
    PlacePotions(scene, place, {0, 1, 2, 3});
    // Two updates are enough here for the test to end and the next stage to be entered.
    scene.Update(2);
    // The V1 scene has been replaced, so the old pointer is overwritten before anything is read
    // through it.
    place = scene.Current();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetName(), "PotionPuzzleV2");
    EXPECT_EQ(place->GetSlotCount(), 4);
    EXPECT_NE(place->GetSlot(0), nullptr);
    CloseIntro();
    // Another wrong order. A failure at stage 2 goes back to stage 1 and not on to a third, so the
    // two stages alternate.
    PlacePotions(scene, place, {3, 2, 1, 0});
    scene.Update(2);
    ASSERT_NE(scene.Current(), nullptr);
    EXPECT_EQ(scene.Current()->GetName(), "PotionPuzzleV1");
    EXPECT_EQ(scene.Stage("PotionPuzzle"), 1);
}

TEST(PlaceMagicPicture, QuarterTurnsInTheHand) {
    struct Case {
        int position;
        int presses;
        bool placed;
    };
    // Targets 0, pi/2, pi and 3pi/2; every piece starts upright in the hand.
    const Case cases[] = {{0, 0, true}, {0, 4, true}, {0, 1, false}, {1, 1, true},
                          {2, 2, true}, {3, 3, true}, {3, 7, true},  {3, 0, false}};
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    for (const Case& c : cases) {
        LevelPlace* place = scene.Enter("MagicPicture");
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->GetEntry(), "04_MayorHallway");
        CloseIntro();
        const LevelObject& target = *place->GetSlot(c.position)->target;
        scene.Carry(c.position, target.x, target.y);
        // Holds for the turned targets too: here the copy does not take over its target's angle,
        // and the player has to turn it.
        EXPECT_EQ(place->GetCarried()->barCopy->angle, 0.0f);
        for (int i = 0; i < c.presses; ++i) {
            // One press with its release makes one quarter turn and keeps the piece in the hand;
            // in the potion scene the release sends the object back.
            scene.Right(1);
            scene.Right(0);
        }
        // The angle adds up without being reduced: seven presses read about 10.996. Placing still
        // sees this as three quarter turns, since a full turn makes no difference in this scene.
        EXPECT_FLOAT_EQ(place->GetCarried()->barCopy->angle, static_cast<float>(c.presses) * 1.5707963f);
        scene.Click(static_cast<int>(target.x) + 128, static_cast<int>(target.y) + 128);
        EXPECT_EQ(place->GetPlacedCount(), c.placed ? 1 : 0) << c.position << " " << c.presses;
        scene.Enter("03_MayorLounge");
    }
}

TEST(PlaceMagicPicture, ProgressionComesAfter3000Milliseconds) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelPlace* place = scene.Enter("MagicPicture");
    ASSERT_NE(place, nullptr);
    CloseIntro();
    ASSERT_EQ(place->GetSlotCount(), 4);
    scene.PlaceTurnedPieces();
    ASSERT_TRUE(place->IsCompleting());
    EXPECT_EQ(place->GetAnimationCount(), 4 + 2);  // the found animations and Welldone
    // Presses do nothing.
    scene.Click(60, 60);
    scene.Click(500, 700);
    EXPECT_FALSE(scene.Levels().IsTransitionRunning());
    // 16 whole milliseconds per update with dt 1: above 3000 at the 188th.
    scene.Update(187);
    EXPECT_TRUE(place->IsCompleting());
    EXPECT_EQ(place->GetCompletionTimer(), 2992.0f);
    scene.Update(1);
    ASSERT_NE(scene.Levels().GetCurrentLevel(), nullptr);
    EXPECT_EQ(scene.Levels().GetCurrentLevel()->GetName(), "04_MayorHallway");
    EXPECT_EQ(scene.Stage("03_MayorLounge"), 2);
    EXPECT_EQ(scene.Stage("04_MayorHallway"), 2);
    EXPECT_EQ(scene.Flags("04_MayorHallway"), "1111111111000000000000000000000");
}

// The progression raises the stages as read from the profile: a lounge at
// the largest value stays there.
TEST(PlaceMagicPicture, SkipStartsTheDelayedCompletion) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelPlace* place = scene.Enter("MagicPicture");
    ASSERT_NE(place, nullptr);
    CloseIntro();
    // The largest int can't be raised by one without overflow. It is set before the skip, because
    // the progression reads the profile when the wait ends.
    Game::Instance()->GetProfileManager()->GetCurrentProfile()->SetLevelStage("03_MayorLounge", 2147483647);
    place->ShowHint();
    LevelPlace::OnSkipYes();
    EXPECT_TRUE(place->IsCompleting());
    EXPECT_GT(place->GetCompletionSound(), 0);
    // No pause window opens during the wait; the press does nothing.
    place->ShowMenu();
    EXPECT_FALSE(place->IsWindowUp());
    // The point is over bar position 0, so this press would take an object if the scene were not
    // waiting.
    scene.Click(100, 100);
    EXPECT_EQ(scene.Current(), place);
    scene.Update(188);
    ASSERT_NE(scene.Levels().GetCurrentLevel(), nullptr);
    EXPECT_EQ(scene.Levels().GetCurrentLevel()->GetName(), "04_MayorHallway");
    EXPECT_EQ(scene.Stage("03_MayorLounge"), 2147483647);
    EXPECT_EQ(scene.Stage("04_MayorHallway"), 2);
}

TEST(PlaceSingleRules, Level03KeepsTheObjectForTwoMissesAndTakesItFromAbove) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelPlace* place = EnterTest(scene, Row(2), "Level03", "Level03");
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->GetName(), "Level03");
    scene.Carry(0, 500, 500);
    // The pointer is already at 500 + 128, so the three presses test the same spot. The first two
    // misses leave the object in the hand; the third sends it back and sets the count to zero.
    scene.Click(628, 628);
    scene.Click(628, 628);
    EXPECT_FALSE(place->GetCarried()->returning);
    EXPECT_EQ(place->GetMissCount(), 2);
    scene.Click(628, 628);
    EXPECT_TRUE(place->GetCarried()->returning);
    EXPECT_EQ(place->GetMissCount(), 0);
    // The glide has to end before the object can be taken from the bar again.
    scene.Update(60);
    // 30 above and 10 to the side fits; 50 above does not, nor anything below.
    scene.CarryAndClick(0, 110, 250);
    EXPECT_EQ(place->GetPlacedCount(), 0);
    // MoveAndPress goes on with the object already in the hand, where CarryAndClick would take one
    // from the bar first.
    scene.MoveAndPress(110, 330);  // below by 30: no
    scene.MoveAndPress(110, 240);
    EXPECT_EQ(place->GetPlacedCount(), 0);
    ASSERT_TRUE(place->GetCarried()->returning);  // the third miss
    scene.Update(60);
    scene.CarryAndClick(0, 110, 270);
    EXPECT_EQ(place->GetPlacedCount(), 1);
}

// In SymbolMatch a placement is counted but adds no picture to the object layer. In Puzzle the
// scene completes as soon as the object named JewelTeddy is the only one left, so it never has to
// be placed.
TEST(PlaceSingleRules, SymbolMatchDrawsNothingAndPuzzleEndsAtTheTeddy) {
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    LevelPlace* place = EnterTest(scene, Row(2), "SymbolMatch", "SymbolMatch");
    ASSERT_NE(place, nullptr);
    scene.CarryAndClick(0, 100, 300);
    EXPECT_EQ(place->GetPlacedCount(), 1);
    EXPECT_EQ(scene.LiveQuads("SymbolMatch", "LevelObjectLayer"), 0);

    std::vector<LevelObject> objects = Row(3);
    // The name has to be set before EnterTest, which writes the objects to the level file that the
    // scene reads.
    objects[1].idName = "JewelTeddy";
    place = EnterTest(scene, objects, "Puzzle", "Puzzle");
    ASSERT_NE(place, nullptr);
    scene.CarryAndClick(0, 100, 300);
    EXPECT_EQ(place->GetAnimationCount(), 1);
    // The second placement leaves only position 1, the teddy, and so completes the scene; the
    // first left two objects and did not.
    scene.CarryAndClick(2, 300, 300);
    // Completed and closed: its animations are gone, the teddy is still in
    // the bar and the scene stays.
    EXPECT_EQ(place->GetAnimationCount(), 0);
    EXPECT_NE(place->GetSlot(1), nullptr);
    EXPECT_EQ(scene.Current(), place);
}

// Deletes scenes in the middle of what they are doing and compares layers, canvas elements and
// found animations with the counts from before. A state is set up without a following update, so a
// glide, test or wait is still running when the scene goes.
TEST(PlaceLifecycle, EveryFamilyDeletedInEveryStateLeavesNothing) {
    enum class State { Unentered, Idle, Carrying, Returning, Testing, Completing };
    struct Case {
        const char* scene;
        State state;
    };
    const Case cases[] = {
        {"TestPlace", State::Unentered}, {"TestPlace", State::Carrying},    {"TestPlace", State::Returning},
        {"PotionPuzzle", State::Unentered}, {"PotionPuzzle", State::Testing}, {"PotionPuzzle", State::Carrying},
        {"MagicPicture", State::Unentered}, {"MagicPicture", State::Completing}, {"MagicPicture", State::Returning},
        {"MagicPicture", State::Carrying}, {"PotionPuzzle", State::Returning},
        {"Level03", State::Unentered},    {"Level03", State::Idle},          {"Level03", State::Carrying},
    };
    PlaceScene scene;
    ASSERT_TRUE(scene.Ready());
    scene.WriteLevel(PlaceScene::kTestBase, "TestPlaceV1", Row(3), "Close");
    scene.WriteLevel("Level03", "Level03", Row(3));
    // The counts are taken in the lounge, and each entered case returns there, so differences can
    // come only from the scene just deleted.
    scene.Enter("03_MayorLounge");
    LayerManager* layers = Game::Instance()->GetLayerManager();
    const int layersBefore = layers->GetLayerCount();
    const int elementsBefore = CanvasElements();
    const int found = scene.LiveQuads(LevelManager::kGroup, "ObjectFoundAnimationLayer");
    for (const Case& c : cases) {
        if (c.state == State::Unentered) {
            std::string path;
            ASSERT_TRUE(LevelManager::MakeLevelPath(c.scene, 1, path));
            { LevelPlace unentered("", path); }
        } else {
            LevelPlace* place = scene.Enter(c.scene);
            ASSERT_NE(place, nullptr) << c.scene;
            CloseIntro();
            const LevelObject& target = *place->GetSlot(0)->target;
            switch (c.state) {
            case State::Carrying: scene.Carry(0, 500, 500); break;
            // One miss is enough to start the glide in the scenes listed with this state. Level03
            // would keep its object after a first miss, so it has no such case.
            case State::Returning: scene.CarryAndClick(0, 700, 500); break;
            case State::Testing: PlacePotions(scene, place, {0, 1, 2, 3}); break;
            case State::Completing:
                place->ShowHint();
                LevelPlace::OnSkipYes();
                EXPECT_TRUE(place->IsCompleting());
                break;
            default: scene.CarryAndClick(0, target.x, target.y); break;
            }
            scene.Enter("03_MayorLounge");
        }
        EXPECT_EQ(scene.GroupLayers(std::string(c.scene)), 0) << c.scene;
        EXPECT_EQ(layers->GetLayerCount(), layersBefore) << c.scene;
        EXPECT_EQ(CanvasElements(), elementsBefore) << c.scene;
        // These animations are drawn in a layer of the level manager's group, which outlives the
        // scene. Removing the scene's own layers would not clear them, so the scene has to take
        // them out itself.
        EXPECT_EQ(scene.LiveQuads(LevelManager::kGroup, "ObjectFoundAnimationLayer"), found) << c.scene;
    }
}
