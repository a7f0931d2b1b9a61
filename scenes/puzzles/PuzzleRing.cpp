/*
 * Turns a ring at constant speed, clamping any overshoot to the target so that AtRest's exact
 * comparison can become true.
 */
#include "scenes/puzzles/PuzzleRing.h"

#include "scenes/puzzles/Puzzle.h"

void PuzzleRing::Turn(float dt) {
    if (angle == target) return;
    const float step = 0.025f * dt;
    if (target > angle) {
        angle += step;
        if (angle > target) angle = target;
    } else {
        angle -= step;
        if (angle < target) angle = target;
    }
}

bool PuzzleRing::IsHome() const { return Puzzle::IsWholeTurn(angle); }
