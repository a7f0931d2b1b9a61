/*
 * Plays the puzzles inside a running game: making, entering, solving, leaving and unloading them.
 * The helpers turn puzzle terms into presses, such as a band of a ring or a cell of the tile
 * board, and run updates until the game is ready for the next press. Time is counted in updates,
 * so the tests can name the very update on which something must happen. Leftovers are looked for
 * in two places: the number of layers, and the quads a puzzle adds to layers it shares with
 * others. Levels are switched by the level manager, so a puzzle pointer must not be used once its
 * puzzle has been let go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/LayerManager.h"
#include "engine/SpriteAnim.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/GameHUD.h"
#include "game/ui/UICanvas.h"
#include "scenes/puzzles/CanvasFlip.h"
#include "scenes/puzzles/ChestRingClickRotate.h"
#include "scenes/puzzles/ImaginariumClubs.h"
#include "scenes/puzzles/TilePuzzleTables.h"
#include "tests/support/PuzzleScene.h"

namespace {

// The names given to the level manager in the tests that go through the puzzles one by one; a name
// missing here goes untested there.
const char* const kPuzzles[] = {"ChestRingClickRotate", "EvilEye",    "ImaginariumClubs",
                                "ImaginariumDust",      "ImaginariumZulaikha", "CanvasFlip",
                                "PriestBox",            "WindmillFlowerCutting",
                                "DuckSmash",            "MagicRoomLockRotate"};

// Null when the current level is not a puzzle of this class or there is no current puzzle.
ChestRingClickRotate* Rings(PuzzleScene& scene) { return dynamic_cast<ChestRingClickRotate*>(scene.Current()); }

// Updates until none of the three rings is turning. The limit of 1000 keeps a ring that never
// comes to rest from hanging the test, and without a ring puzzle it returns at once.
void UntilRest(PuzzleScene& scene) {
    for (int i = 0; i < 1000; ++i) {
        ChestRingClickRotate* rings = Rings(scene);
        if (!rings) return;
        bool rest = true;
        for (int r = 0; r < 3; ++r) rest = rest && rings->GetRing(r).AtRest();
        if (rest) return;
        scene.Update();
    }
}

// Clicks on the outer, middle and inner bands, each after the rings rest.
void ClickRings(PuzzleScene& scene, int centreY, const std::array<int, 3>& radii, const std::array<int, 3>& clicks) {
    // Presses go straight below the centre, so the offset in y is the distance from it: the
    // chest's outer band is pressed at 352 + 210 = 562.
    for (int ring = 0; ring < 3; ++ring) {
        for (int i = 0; i < clicks[static_cast<size_t>(ring)]; ++i) {
            UntilRest(scene);
            scene.Click(510, centreY + radii[static_cast<size_t>(ring)]);
        }
    }
    // The last press is still turning its rings here; after they rest, two more updates give the
    // win test its chance to run.
    UntilRest(scene);
    scene.Update(2);
}

// The clicks that bring every column of the scrambled board home: each
// column sorted by swaps of neighbours.
std::vector<std::pair<int, int>> TileSolution() {
    // The board is indexed by column, then row, and each cell holds the home row of the tile lying
    // there. The scramble's swaps are replayed on it in their order.
    std::array<std::array<int, 5>, 6> board;
    for (auto& column : board) column = {0, 1, 2, 3, 4};
    for (const TileSwap& s : TilePuzzleTables::Scramble()) {
        std::swap(board[static_cast<size_t>(s.column)][static_cast<size_t>(s.rowA)],
                  board[static_cast<size_t>(s.column)][static_cast<size_t>(s.rowB)]);
    }
    std::vector<std::pair<int, int>> clicks;  // (row, column)
    for (int column = 0; column < 6; ++column) {
        auto& c = board[static_cast<size_t>(column)];
        // Bubble sort, since a click can only swap a tile with the one below it. Column 0 starts
        // as {2, 1, 0, 3, 4} and takes the clicks on rows 0, 1 and 0. Five passes are enough for
        // five rows, and the whole board takes 24 clicks.
        for (int pass = 0; pass < 5; ++pass) {
            for (int row = 0; row < 4; ++row) {
                if (c[static_cast<size_t>(row)] > c[static_cast<size_t>(row + 1)]) {
                    std::swap(c[static_cast<size_t>(row)], c[static_cast<size_t>(row + 1)]);
                    // The upper tile of the pair is the one to click, so the row is never 4.
                    clicks.emplace_back(row, column);
                }
            }
        }
    }
    return clicks;
}

// The middle of a 100 x 100 cell on a board whose corner is at (215, 130): row 1, column 2 is
// pressed at (465, 280).
void ClickTile(PuzzleScene& scene, int row, int column) { scene.Click(265 + 100 * column, 180 + 100 * row); }

TEST(PuzzleInGame, EveryPuzzleMadeAndDeletedUnenteredLeavesNothing) {
    PuzzleScene scene;
    ASSERT_TRUE(scene.Ready());
    LayerManager* layers = Game::Instance()->GetLayerManager();
    const int before = layers->GetLayerCount();
    // Shared layers outlive a puzzle, so a quad left in one would not show in the number of layers
    // and is counted on its own.
    const int arrows = scene.SharedQuads("ArrowLeftLayer");
    for (const char* name : kPuzzles) {
        SCOPED_TRACE(name);
        {
            // The level is created but not made current, and it is deleted at the end of this
            // block, before the counts below are taken.
            std::unique_ptr<Level> level = scene.Levels().CreateLevel("", name);
            ASSERT_NE(level, nullptr);
            EXPECT_EQ(level->GetName(), name);
            EXPECT_EQ(level->GetKind(), 5);
            EXPECT_GT(scene.GroupLayers(name), 0);
        }
        EXPECT_EQ(layers->GetLayerCount(), before);
        EXPECT_EQ(scene.SharedQuads("ArrowLeftLayer"), arrows);
    }
}

TEST(PuzzleInGame, PuzzlesLeftTurningRevealingOrSolvedLeaveNothing) {
    PuzzleScene scene;
    ASSERT_TRUE(scene.Ready());
    LayerManager* layers = Game::Instance()->GetLayerManager();
    const int before = layers->GetLayerCount();
    const int well = scene.SharedQuads("WelldoneAnimationLayer1");
    const int arrows = scene.SharedQuads("ArrowLeftLayer");
    UICanvas* canvas = scene.Levels().GetGameHUD()->GetCanvas();

    // Turning: the scramble under way.
    ASSERT_NE(scene.Enter("ChestRingClickRotate"), nullptr);
    // Sixty updates after the entry the rings are already being turned by the scramble.
    scene.Update(60);
    EXPECT_FALSE(Rings(scene)->GetRing(0).AtRest());
    scene.Levels().UnloadLevel();
    // No update runs in between: the unload itself has to take the layers away.
    EXPECT_EQ(layers->GetLayerCount(), before);

    // Revealing a pair, with the skip offer open.
    CanvasFlip* canvasFlip = dynamic_cast<CanvasFlip*>(scene.Enter("CanvasFlip", "05_MagicRoom"));
    ASSERT_NE(canvasFlip, nullptr);
    ASSERT_TRUE(canvasFlip->ArePicturesLaid());
    scene.Click(200, 180);  // tile 0
    scene.Click(800, 180);  // tile 3, its pair
    // Ten updates into a reveal that lasts 107, so the flip animations still exist when the level
    // goes.
    scene.Update(10);
    EXPECT_TRUE(canvasFlip->IsRevealing());
    ASSERT_NE(canvasFlip->GetFlipAnimation(0), nullptr);
    canvasFlip->ShowHint();
    // The window's number is kept because the puzzle cannot be asked for it after the unload.
    const int dialog = canvasFlip->GetDialogWindow();
    EXPECT_TRUE(canvas->Contains(dialog));
    scene.Levels().UnloadLevel();
    scene.Update();
    EXPECT_EQ(layers->GetLayerCount(), before);
    EXPECT_FALSE(canvas->Contains(dialog));

    // Solved: the Welldone animations running.
    ASSERT_NE(scene.Enter("ImaginariumZulaikha", "11_CarnivalArena"), nullptr);
    // Solving it directly saves playing the board; 20 updates later the sequence is far from its
    // end on the 301st.
    scene.Current()->Solved();
    scene.Update(20);
    EXPECT_EQ(scene.SharedQuads("WelldoneAnimationLayer1"), well + 1);
    scene.Levels().UnloadLevel();
    EXPECT_EQ(layers->GetLayerCount(), before);
    EXPECT_EQ(scene.SharedQuads("WelldoneAnimationLayer1"), well);
    EXPECT_EQ(scene.SharedQuads("ArrowLeftLayer"), arrows);
}

TEST(PuzzleInGame, EachRingPuzzleIsSolvedByItsShortestClicksAndNotByOneLess) {
    // One puzzle with the fewest clicks on each band that solve it.
    struct Case {
        const char* name;
        int centreY;
        std::array<int, 3> radii;   // a distance inside the outer, middle, inner band
        std::array<int, 3> clicks;  // outer, middle, inner
    };
    // A click turns more than the ring it hits. By the click tables the chest's 3, 4 and 9 clicks
    // turn the rings by -3, 3 + 4 = 7 and -4 + 9 = 5 steps, and the eye's 1, 2 and 5 by -1 - 2 =
    // -3, 2 - 5 = -3 and 5.
    const Case cases[] = {
        {"ChestRingClickRotate", 352, {210, 157, 105}, {3, 4, 9}},
        {"EvilEye", 375, {199, 145, 93}, {1, 2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PuzzleScene scene;
        ASSERT_TRUE(scene.Ready());
        ASSERT_NE(scene.Enter(c.name), nullptr);
        // Before the first press no win test runs, though every ring is home.
        scene.Update(20);
        EXPECT_FALSE(scene.Current()->IsSolved());
        std::array<int, 3> clicks = c.clicks;
        // The click left out is the very last one of the sequence, so the single inner click
        // further down completes it exactly.
        clicks[2] -= 1;
        ClickRings(scene, c.centreY, c.radii, clicks);
        EXPECT_FALSE(scene.Current()->IsSolved());  // one short
        ClickRings(scene, c.centreY, c.radii, {0, 0, 1});
        EXPECT_TRUE(scene.Current()->IsSolved());
    }
}

TEST(PuzzleInGame, TheSolvedSequenceLasts301UpdatesThenCompletesAtOnceOnALivePuzzle) {
    PuzzleScene scene;
    ASSERT_TRUE(scene.Ready());
    Puzzle* puzzle = scene.Enter("ChestRingClickRotate", "03_MayorLoungeV1");
    ASSERT_NE(puzzle, nullptr);
    // The "V1" of the entry is cut off, and the stage is kept under the short name.
    EXPECT_EQ(puzzle->GetEntry(), "03_MayorLounge");
    const int stage = scene.Stage("03_MayorLounge");
    puzzle->ShowHint();
    // The button handlers are static and reach the puzzle without being given it. Skipping closes
    // the offer, starts the sound and restarts the hint recharge at once.
    Puzzle::OnSkipYesButton();
    EXPECT_TRUE(puzzle->IsSolved());
    EXPECT_EQ(puzzle->GetDialogWindow(), 0);
    EXPECT_NE(puzzle->GetWelldoneSound(), 0);
    EXPECT_TRUE(scene.Levels().GetGameHUD()->IsRecharging());
    scene.Update(300);
    // One update before the end the puzzle must still be the current one and unfinished.
    EXPECT_EQ(scene.Current(), puzzle);
    EXPECT_FALSE(puzzle->IsFinished());
    scene.Update();
    // Switched inside the update; the puzzle waits for the next one to go.
    ASSERT_NE(scene.Levels().GetCurrentLevel(), nullptr);
    EXPECT_EQ(scene.Levels().GetCurrentLevel()->GetName(), "03_MayorLounge");
    EXPECT_EQ(scene.Levels().GetCurrentLevel()->GetEntry(), "03_MayorLounge");
    // The puzzle is inside its own update when the level changes, so it is only queued for
    // deletion. After the next update the pointer is no longer valid.
    EXPECT_EQ(scene.Levels().GetPendingDeletions(), 1);
    EXPECT_EQ(scene.Stage("03_MayorLounge"), stage + 1);
    scene.Update();
    EXPECT_EQ(scene.Levels().GetPendingDeletions(), 0);
}

// A completion raises stages read from the profile: one at the largest value
// stays there, the other rises.
TEST(PuzzleInGame, ACompletionLeavesAStageAtTheLargestValueThere) {
    PuzzleScene scene;
    ASSERT_TRUE(scene.Ready());
    Puzzle* puzzle = scene.Enter("ImaginariumZulaikha", "11_CarnivalArenaV1");
    ASSERT_NE(puzzle, nullptr);
    // The largest int: one more would overflow. The other stage raised by the same completion
    // shows that the completion did happen.
    Game::Instance()->GetProfileManager()->GetCurrentProfile()->SetLevelStage("10_CarnivalStalls", 2147483647);
    ASSERT_EQ(scene.Stage("10_CarnivalStalls"), 2147483647);
    const int wagon = scene.Stage("12_CarnivalWagon");
    puzzle->ShowHint();
    Puzzle::OnSkipYesButton();
    scene.Update(301);
    EXPECT_EQ(scene.Stage("12_CarnivalWagon"), wagon + 1);
    EXPECT_EQ(scene.Stage("10_CarnivalStalls"), 2147483647);
}

// Every puzzle's entry starts the hint recharge over, so a hint left ready in
// the scene before is not ready in the puzzle.
TEST(PuzzleInGame, EnteringAPuzzleRestartsTheHintRecharge) {
    PuzzleScene scene;
    ASSERT_TRUE(scene.Ready());
    GameHUD* hud = scene.Levels().GetGameHUD();
    ASSERT_NE(hud, nullptr);
    for (const char* name : kPuzzles) {
        SCOPED_TRACE(name);
        // The recharge is run out first, in large steps and at most 100 of them. Otherwise the one
        // started by the puzzle before could pass for a new one.
        for (int i = 0; i < 100 && hud->IsRecharging(); ++i) hud->Update(100.0f);
        ASSERT_FALSE(hud->IsRecharging());
        ASSERT_NE(scene.Enter(name), nullptr);
        EXPECT_TRUE(hud->IsRecharging());
        // A full recharge is 48 frames long, so anything less would mean that it was already under
        // way.
        EXPECT_EQ(hud->GetRechargeTime(), GameHUD::kRechargeFrameTime * 48);
        ASSERT_NE(hud->GetRecharge(), nullptr);
        // Frame 1 is allowed as well as frame 0, in case the animation has already taken its first
        // step.
        EXPECT_LE(hud->GetRecharge()->GetFrame(), 1);
    }
}

TEST(PuzzleInGame, TheBaseRefusesWhileSolvedOrUnderADialog) {
    PuzzleScene scene;
    ASSERT_TRUE(scene.Ready());
    // Without an entry the puzzle falls back on a scene of its own, here "23_Graves".
    Puzzle* puzzle = scene.Enter("EvilEye", nullptr);
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->GetEntry(), "23_Graves");

    puzzle->ShowMenu();
    const int menu = puzzle->GetDialogWindow();
    EXPECT_NE(menu, 0);
    EXPECT_TRUE(puzzle->IsModal());
    puzzle->ShowHint();  // refused under the menu
    EXPECT_EQ(puzzle->GetDialogWindow(), menu);
    // The menu has no text and the skip offer has one, so this tells which of the two is open.
    EXPECT_EQ(puzzle->GetDialogText(), 0);
    Puzzle::OnResumeButton();
    EXPECT_FALSE(puzzle->IsModal());
    puzzle->ShowHint();
    EXPECT_NE(puzzle->GetDialogText(), 0);
    puzzle->ShowMenu();  // refused under the skip offer
    // The skip offer's second button is still there, so the menu did not replace it.
    EXPECT_EQ(puzzle->GetSecondButton() != 0, true);
    Puzzle::OnSkipNoButton();
    EXPECT_EQ(puzzle->GetDialogWindow(), 0);
    EXPECT_FALSE(puzzle->IsModal());

    puzzle->Solved();
    // Once the puzzle is solved neither dialog opens, though no other dialog is in the way.
    for (auto open : {&Puzzle::ShowMenu, &Puzzle::ShowHint}) {
        (puzzle->*open)();
        EXPECT_EQ(puzzle->GetDialogWindow(), 0);
    }
    // The pending name need not be empty, so it is compared with what it was before the refused
    // requests.
    const std::string pending = scene.Levels().GetPendingName();
    scene.Click(500, 740);  // the exit area, refused once solved
    EXPECT_FALSE(scene.Levels().IsTransitionRunning());
    EXPECT_EQ(scene.Levels().GetPendingName(), pending);
    puzzle->OpenMap();
    EXPECT_EQ(scene.Levels().GetPendingName(), pending);
}

TEST(PuzzleInGame, TheExitAreaIsStrictAndLeadsBackToTheEntryUnderAnOpenMenu) {
    PuzzleScene scene;
    ASSERT_TRUE(scene.Ready());
    Puzzle* puzzle = scene.Enter("ImaginariumClubs", "11_CarnivalArenaV2");
    ASSERT_NE(puzzle, nullptr);
    EXPECT_EQ(puzzle->GetEntry(), "11_CarnivalArena");  // kept, its "V" cut
    struct Case {
        int x, y;
        bool inside;
    };
    // The bounds 200, 825, 668 and 768 are themselves outside. Each pair of cases steps over one
    // of them by a single pixel.
    const Case cases[] = {{200, 700, false}, {201, 700, true}, {824, 700, true}, {825, 700, false},
                          {500, 668, false}, {500, 669, true}, {500, 767, true}, {500, 768, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(puzzle->InExitArea(c.x, c.y), c.inside) << c.x << ", " << c.y;
    }
    scene.PointerAt(500, 300);
    EXPECT_FALSE(puzzle->IsExitArrowShown());
    scene.PointerAt(500, 700);
    EXPECT_TRUE(puzzle->IsExitArrowShown());
    // The menu blocks the hint but not the exit: the press below must still start the transition.
    puzzle->ShowMenu();
    scene.Click(500, 700);
    EXPECT_TRUE(scene.Levels().IsTransitionRunning());
    EXPECT_EQ(scene.Levels().GetPendingName(), "11_CarnivalArena");
    // A switch without an entry is held as this text and not as an empty string.
    EXPECT_EQ(scene.Levels().GetPendingEntry(), "(null)");
    // Runs until the current level is no longer a puzzle; the limit of 40 ends the wait if the
    // transition never finishes.
    for (int i = 0; i < 40 && scene.Current(); ++i) scene.Update();
    ASSERT_NE(scene.Levels().GetCurrentLevel(), nullptr);
    EXPECT_EQ(scene.Levels().GetCurrentLevel()->GetName(), "11_CarnivalArena");
}

// A press that comes with its move in one poll is tested where the pointer
// went: into the exit area it leaves, out of it it stays.
TEST(PuzzleInGame, APressThatComesWithItsMoveIsTestedWhereThePointerWent) {
    struct Case {
        const char* what;
        int restY, y;
        bool leaves;
    };
    for (const Case& c : {Case{"into the exit area", 300, 700, true}, Case{"out of the exit area", 700, 300, false}}) {
        SCOPED_TRACE(c.what);
        // Each case gets a scene of its own, since the first one ends with a transition running.
        PuzzleScene scene;
        ASSERT_TRUE(scene.Ready());
        ASSERT_NE(scene.Enter("ImaginariumClubs", "11_CarnivalArenaV2"), nullptr);
        // The pointer first rests on the other side of the area's edge. A press tested at the old
        // position would give the opposite result in both cases.
        scene.PointerAt(500, c.restY);
        scene.Click(500, c.y);
        EXPECT_EQ(scene.Levels().IsTransitionRunning(), c.leaves);
    }
}

TEST(PuzzleInGame, CanvasPairsRevealAndMismatchesTurnBackOnTime) {
    PuzzleScene scene;
    ASSERT_TRUE(scene.Ready());
    auto* canvas = dynamic_cast<CanvasFlip*>(scene.Enter("CanvasFlip", nullptr));
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetEntry(), "05_MagicRoom");
    ASSERT_TRUE(canvas->ArePicturesLaid());

    // Tiles 0 and 1 differ: both turn back on the 64th update.
    scene.Click(200, 180);
    scene.Click(400, 180);
    EXPECT_TRUE(canvas->IsHidePending());
    // While two open tiles wait to be turned back no other may open, or three would be face up at
    // once.
    scene.Click(600, 180);  // a third tile is refused meanwhile
    EXPECT_FALSE(canvas->IsFlipped(2));
    // With the single update that follows this makes 64, so turning back one update early fails as
    // well as one late.
    scene.Update(63);
    EXPECT_TRUE(canvas->IsFlipped(0));
    scene.Update();
    EXPECT_FALSE(canvas->IsFlipped(0));
    EXPECT_FALSE(canvas->IsFlipped(1));
    EXPECT_FALSE(canvas->IsHidePending());
    // Time for the tiles to finish turning before tile 0 is pressed again.
    scene.Update(30);

    // Tiles 0 and 3 pair: the symbols go on the 44th update, the picture is
    // whole on the 107th.
    scene.Click(200, 180);
    scene.Click(800, 180);
    EXPECT_TRUE(canvas->IsRevealing());
    EXPECT_EQ(canvas->GetPairsFound(), 1);
    // 43 + 1 + 62 + 1 = 107 updates in all, with a check on both sides of the 44th and of the
    // 107th.
    scene.Update(43);
    EXPECT_EQ(canvas->GetRevealAlpha(), 0.0f);
    scene.Update();
    EXPECT_GT(canvas->GetRevealAlpha(), 0.0f);
    scene.Update(62);
    EXPECT_TRUE(canvas->IsRevealing());
    scene.Update();
    EXPECT_FALSE(canvas->IsRevealing());
    EXPECT_EQ(canvas->GetRevealAlpha(), 1.0f);
    scene.Click(200, 180);  // a matched tile does nothing
    EXPECT_EQ(canvas->GetOpenCount(), 0);

    // The other five pairs solve it: the grid goes at once, then the
    // conversation is asked for.
    const int stageShop = scene.Stage("07_Shop"), stageRoom = scene.Stage("05_MagicRoom");
    const std::pair<int, int> pairs[] = {{1, 11}, {2, 5}, {4, 7}, {6, 9}, {8, 10}};
    for (auto [a, b] : pairs) {
        // Tiles are 203 apart, four to a row, and pressed near the middle: tile 11 is column 3,
        // row 2, at (820, 592).
        for (int tile : {a, b}) scene.Click(211 + 203 * (tile % 4), 186 + 203 * (tile / 4));
        // Longer than the 107 updates of a reveal, so each pair is done before the next is
        // pressed.
        scene.Update(120);
    }
    EXPECT_TRUE(canvas->IsSolved());
    LayerManager* layers = Game::Instance()->GetLayerManager();
    EXPECT_FALSE(layers->FindLayer("CanvasFlip", "ForegroundGrid_CF")->IsVisible());
    scene.Update(301);
    // The conversation is made at once; the demo has no such video, so it
    // counts as ended and its end script has already led to the magic room.
    Level* next = scene.Levels().GetCurrentLevel();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetName(), "05_MagicRoom");
    EXPECT_EQ(scene.Stage("07_Shop"), stageShop + 1);
    EXPECT_EQ(scene.Stage("05_MagicRoom"), stageRoom + 1);
}

TEST(PuzzleInGame, TilesSwapDownwardWithRotatingSoundsAndTheBoardSolves) {
    PuzzleScene scene;
    ASSERT_TRUE(scene.Ready());
    auto* tiles = dynamic_cast<ImaginariumClubs*>(scene.Enter("ImaginariumZulaikha", nullptr));
    // This puzzle is asked for by another name but is driven through the ImaginariumClubs class.
    ASSERT_NE(tiles, nullptr);
    ASSERT_NE(tiles->GetVideoLayer(), nullptr);
    EXPECT_EQ(tiles->GetEntry(), "11_CarnivalArena");
    // Column 0 has rows 0 and 2 exchanged, column 3 rows 0 and 1.
    const auto& home = tiles->GetHome();
    const auto& current = tiles->GetCurrent();
    // Cells are numbered row by row, six to a row, so 12 is row 2 of column 0 and 9 is row 1 of
    // column 3.
    EXPECT_EQ(current[0], home[12]);
    EXPECT_EQ(current[12], home[0]);
    EXPECT_EQ(current[3], home[9]);
    EXPECT_EQ(current[9], home[3]);

    const auto clicks = TileSolution();
    const int stalls = scene.Stage("10_CarnivalStalls"), wagon = scene.Stage("12_CarnivalWagon");
    for (size_t i = 0; i < clicks.size(); ++i) {
        EXPECT_FALSE(tiles->IsSolved());
        // The turn goes 0, 1, 2 and back to 0, one on for each swap; a click that swapped nothing
        // would break the count.
        EXPECT_EQ(tiles->GetSoundTurn(), static_cast<int>(i % 3));
        ClickTile(scene, clicks[i].first, clicks[i].second);
        scene.Update();
    }
    EXPECT_TRUE(tiles->IsSolved());
    // The solution brings back the whole board, not just one column.
    EXPECT_EQ(tiles->GetCurrent(), tiles->GetHome());
    scene.Update(301);
    ASSERT_NE(scene.Levels().GetCurrentLevel(), nullptr);
    EXPECT_EQ(scene.Levels().GetCurrentLevel()->GetName(), "11_CarnivalArena2");
    EXPECT_EQ(scene.Stage("10_CarnivalStalls"), stalls + 1);
    EXPECT_EQ(scene.Stage("12_CarnivalWagon"), wagon + 1);
}

TEST(PuzzleInGame, WithoutTheVideosNoTileIsLaidOrTurnedAndTheExitStillWorks) {
    // False sets the scene up without the videos the tile pictures are taken from.
    PuzzleScene scene(false);
    ASSERT_TRUE(scene.Ready());
    for (const char* name : {"ImaginariumDust", "CanvasFlip"}) {
        SCOPED_TRACE(name);
        Puzzle* puzzle = scene.Enter(name, "11_CarnivalArena");
        ASSERT_NE(puzzle, nullptr);
        scene.Update(5);
        // Both presses would land on tiles in either puzzle: columns 0 and 2 of the tile board,
        // tiles 0 and 1 of the canvas.
        scene.Click(265, 180);
        scene.Click(465, 180);
        // The casts pick the checks that fit the puzzle at hand; the rest of the loop is common to
        // both.
        if (auto* tiles = dynamic_cast<ImaginariumClubs*>(puzzle)) {
            EXPECT_EQ(tiles->GetVideoLayer(), nullptr);
            EXPECT_EQ(tiles->GetSoundTurn(), 0);
        }
        if (auto* canvas = dynamic_cast<CanvasFlip*>(puzzle)) {
            EXPECT_FALSE(canvas->ArePicturesLaid());
            EXPECT_EQ(canvas->GetOpenCount(), 0);
        }
        // Copied now, because the puzzle is gone when the name is compared after the transition.
        const std::string back = puzzle->GetEntry();
        puzzle->ShowMenu();
        EXPECT_NE(puzzle->GetDialogWindow(), 0);
        scene.Click(500, 700);
        EXPECT_TRUE(scene.Levels().IsTransitionRunning());
        for (int i = 0; i < 60 && scene.Levels().IsTransitionRunning(); ++i) scene.Update();
        ASSERT_NE(scene.Levels().GetCurrentLevel(), nullptr);
        EXPECT_EQ(scene.Levels().GetCurrentLevel()->GetName(), back);
    }
}

}  // namespace
