#include "scenes/puzzles/PuzzleRing.h"

#include <cmath>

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

bool PuzzleRing::IsHome() const {
    const float turns = angle / 6.283185f;
    const float fraction = std::fabs(turns - std::trunc(turns));
    return fraction < 0.03f || fraction > 0.97f;
}
