/*
 * Hands its name and its ring table to ChestRingClickRotate, adding nothing else.
 */
#include "scenes/puzzles/EvilEye.h"

#include "scenes/puzzles/RingPuzzleTables.h"

EvilEye::EvilEye() : ChestRingClickRotate("EvilEye", RingPuzzleTables::EvilEye()) {}
