/*
 * Checks the arithmetic of the ring, tile and canvas puzzles with no game running. Ring objects
 * are made on the spot, the tile and canvas classes are asked through static methods, and the
 * fixed tables are read directly. The in-game puzzle tests build on these numbers, for their
 * presses have to land in the bands and cells tested here.
 */
#include <gtest/gtest.h>

#include <array>

#include "scenes/puzzles/CanvasFlip.h"
#include "scenes/puzzles/ChestRingClickRotate.h"
#include "scenes/puzzles/ImaginariumClubs.h"
#include "scenes/puzzles/PuzzleRing.h"
#include "scenes/puzzles/RingPuzzleTables.h"
#include "scenes/puzzles/TilePuzzleTables.h"

namespace {

// The bands of both ring puzzles at their boundary distances: the bounds
// themselves hit nothing.
TEST(PuzzleRules, RingBandsAreStrictAtTheirBoundaries) {
    // A band's inner radius and width, and the distance of a press from the centre.
    struct Case {
        const char* name;
        int radius, width, d;
        bool hit;
    };
    // A hit needs radius < d < radius + width. The chest's outer band ends at 183 + 55 = 238, so
    // 237 hits and 238 does not. Its middle band ends at 183 where the outer one begins, so a
    // press at exactly 183 hits neither.
    const Case cases[] = {
        {"chest outer at 183", 183, 55, 183, false}, {"chest outer at 184", 183, 55, 184, true},
        {"chest outer at 237", 183, 55, 237, true},  {"chest outer at 238", 183, 55, 238, false},
        {"chest middle at 131", 131, 52, 131, false}, {"chest middle at 182", 131, 52, 182, true},
        {"chest middle at 183", 131, 52, 183, false}, {"chest inner at 79", 79, 52, 79, false},
        {"chest inner at 80", 79, 52, 80, true},     {"eye outer at 171", 171, 56, 171, false},
        {"eye outer at 226", 171, 56, 226, true},    {"eye outer at 227", 171, 56, 227, false},
        {"eye inner at 67", 67, 52, 67, false},      {"eye inner at 118", 67, 52, 118, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PuzzleRing(c.radius, c.width).Hits(c.d), c.hit);
    }
}

TEST(PuzzleRules, TheWinTestCountsWholeTurnsEitherWayWithoutReducing) {
    struct Case {
        float angle;
        bool home;
    };
    // Home means close to a multiple of a full turn: 12.56637 is two turns and -25.132741 is four
    // turns back. The tolerance lies between 0.18 and 0.19 to either side. Half a turn or a single
    // step of 0.6283185 is not home.
    const Case cases[] = {
        {0.0f, true},       {-6.283185f, true},  {12.56637f, true},   {-25.132741f, true},
        {0.18f, true},      {-0.18f, true},      {0.19f, false},      {3.1415925f, false},
        {6.283185f - 0.18f, true}, {6.283185f - 0.2f, false}, {-4.3982296f, false}, {0.6283185f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // The band does not matter to the win test, so any radius and width will do.
        PuzzleRing ring(0, 1);
        ring.angle = c.angle;
        EXPECT_EQ(ring.IsHome(), c.home);
    }
}

TEST(PuzzleRules, ARingTurnsAFortiethOfARadianPerUpdateAndSnapsOnItsTarget) {
    PuzzleRing ring(0, 1);
    ring.target = ChestRingClickRotate::kStep;
    int updates = 0;
    // The limit ends the loop if the ring never reaches its target.
    while (!ring.AtRest() && updates < 100) {
        ring.Turn(1.0f);
        ++updates;
    }
    // 25 x 0.025 = 0.625 leaves 0.0033 to go, so the 26th update would overshoot and is cut to the
    // target.
    EXPECT_EQ(updates, 26);  // 25 steps of 0.025 fall short of pi / 5
    EXPECT_EQ(ring.angle, ChestRingClickRotate::kStep);
    ring.target = -1.0f;
    // Turning back with a larger step also ends exactly on the target, and the calls left over do
    // not move the ring past it.
    for (int i = 0; i < 100; ++i) ring.Turn(6.0f);
    EXPECT_EQ(ring.angle, -1.0f);
}

TEST(PuzzleRules, BothClickTablesTurnTheRingsTheirPartsSay) {
    using T = RingPuzzleTables;
    // [hit][ring], rings outer, middle, inner.
    const std::array<std::array<int, 3>, 3> chest = {{{-1, 1, 0}, {0, 1, -1}, {0, 0, 1}}};
    // A click on the outer band turns the outer ring by -1 and the middle one by +1; a click on
    // the inner band turns the inner ring alone.
    const std::array<std::array<int, 3>, 3> eye = {{{-1, 0, 0}, {-1, 1, 0}, {0, -1, 1}}};
    EXPECT_EQ(T::Chest().clicks, chest);
    EXPECT_EQ(T::EvilEye().clicks, eye);
    EXPECT_EQ(T::Chest().centreX, 510);
    EXPECT_EQ(T::Chest().centreY, 352);
    EXPECT_EQ(T::EvilEye().centreY, 375);
}

TEST(PuzzleRules, TilePressesMapToCellsAtTheBoardsEdges) {
    struct Case {
        float x, y;
        bool on;
        int row, column;
    };
    // Cells are 100 wide from (215, 130), with left and top edges inside and the right edge at 815
    // outside. The bottom edge at 630 still counts. The last row answers as row 3, because a swap
    // needs a tile below: a press at y = 530 gives 3, not 4.
    const Case cases[] = {
        {215, 130, true, 0, 0},   {214.9f, 130, false, 0, 0}, {215, 129.9f, false, 0, 0},
        {814.9f, 300, true, 1, 5}, {815, 300, false, 0, 0},   {314.9f, 229.9f, true, 0, 0},
        {315, 230, true, 1, 1},   {500, 630, true, 3, 2},    {500, 530, true, 3, 2},
        {500, 529, true, 3, 2},   {500, 429.9f, true, 2, 2}, {500, 630.1f, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        int row = -1, column = -1;
        ASSERT_EQ(ImaginariumClubs::CellAt(c.x, c.y, row, column), c.on);
        // For a press off the board the row and column mean nothing and are not compared.
        if (!c.on) continue;
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(column, c.column);
    }
}

TEST(PuzzleRules, CanvasPressesMapToTilesAtTheGridsEdges) {
    struct Case {
        float x, y;
        int tile;
    };
    // Tiles are 203 x 203 from (110, 85), four across and three down, so the grid ends before 922
    // and 694. The press at (313, 288) is column 1 of row 1: 1 x 4 + 1 = 5.
    const Case cases[] = {
        {110, 85, 0},     {109.9f, 85, -1}, {110, 84.9f, -1}, {312.9f, 287.9f, 0}, {313, 288, 5},
        {921.9f, 693.9f, 11}, {922, 300, -1}, {500, 694, -1},   {110, 693, 8},       {921, 85, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(CanvasFlip::TileAt(c.x, c.y), c.tile);
    }
}

// Which home row each cell holds after the fixed scramble, column by column:
// columns never mix.
TEST(PuzzleRules, TheScrambleLeavesEachColumnItsOwnPermutation) {
    // Every cell starts with its own row number, and the swaps are applied in the order of the
    // table.
    std::array<std::array<int, 5>, 6> board;
    for (auto& column : board) column = {0, 1, 2, 3, 4};
    for (const TileSwap& swap : TilePuzzleTables::Scramble()) {
        std::swap(board[static_cast<size_t>(swap.column)][static_cast<size_t>(swap.rowA)],
                  board[static_cast<size_t>(swap.column)][static_cast<size_t>(swap.rowB)]);
    }
    // One line per column, from the top row down. The first says that rows 0 and 2 are exchanged,
    // the fourth that rows 0 and 1 are.
    const std::array<std::array<int, 5>, 6> expected = {{
        {2, 1, 0, 3, 4},
        {0, 2, 1, 4, 3},
        {2, 1, 3, 4, 0},
        {1, 0, 2, 3, 4},
        {2, 1, 4, 3, 0},
        {3, 4, 1, 0, 2},
    }};
    EXPECT_EQ(board, expected);
}

}  // namespace
