/*
 * Bounds of a gem are exclusive: x = 200 covers 201 to 293; IsAt needs exact equality.
 */
#include "scenes/puzzles/PriestBoxGem.h"

bool PriestBoxGem::Contains(float px, float py) const {
    return x < px && px < x + kWidth && y < py && py < y + kHeight;
}

bool PriestBoxGem::IsAt(float ax, float ay) const { return x == ax && y == ay; }

void PriestBoxGem::MoveTo(float nx, float ny) {
    x = nx;
    y = ny;
}
