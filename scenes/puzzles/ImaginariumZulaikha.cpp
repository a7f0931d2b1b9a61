/*
 * Passes its table and the name by which the base finds its completion.
 */
#include "scenes/puzzles/ImaginariumZulaikha.h"

#include "scenes/puzzles/TilePuzzleTables.h"

ImaginariumZulaikha::ImaginariumZulaikha() : ImaginariumClubs("ImaginariumZulaikha", TilePuzzleTables::Zulaikha()) {}
