/*
 * Replays the fixed scramble on a board of six columns of five tiles, then bubble sorts each
 * column and records every swap as a press.
 */
#include "tests/support/TileBoardPlay.h"

#include <array>
#include <cstddef>

#include "scenes/puzzles/TilePuzzleTables.h"

std::vector<std::pair<int, int>> TileBoardPlay::Presses() {
    std::array<std::array<int, 5>, 6> board;
    for (auto& column : board) column = {0, 1, 2, 3, 4};
    for (const TileSwap& s : TilePuzzleTables::Scramble()) {
        std::swap(board[static_cast<size_t>(s.column)][static_cast<size_t>(s.rowA)],
                  board[static_cast<size_t>(s.column)][static_cast<size_t>(s.rowB)]);
    }
    std::vector<std::pair<int, int>> presses;
    for (int column = 0; column < 6; ++column) {
        auto& c = board[static_cast<size_t>(column)];
        // Five tiles are in order after at most four passes, so the last one finds nothing to
        // swap.
        for (int pass = 0; pass < 5; ++pass) {
            for (int row = 0; row < 4; ++row) {
                if (c[static_cast<size_t>(row)] <= c[static_cast<size_t>(row + 1)]) continue;
                std::swap(c[static_cast<size_t>(row)], c[static_cast<size_t>(row + 1)]);
                // Column 2, row 1 gives the point (465, 280).
                presses.emplace_back(265 + 100 * column, 180 + 100 * row);
            }
        }
    }
    return presses;
}
