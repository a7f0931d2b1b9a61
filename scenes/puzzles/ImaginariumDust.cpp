/*
 * Builds the clubs' board with its own name and table.
 */
#include "scenes/puzzles/ImaginariumDust.h"

#include "scenes/puzzles/TilePuzzleTables.h"

ImaginariumDust::ImaginariumDust() : ImaginariumClubs("ImaginariumDust", TilePuzzleTables::Dust()) {}
