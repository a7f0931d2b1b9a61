#pragma once

#include <cstdint>

// One ring of a ring puzzle: its quad, its angle and the angle it turns to,
// and the band of distances from the click centre it covers.
class PuzzleRing {
public:
    PuzzleRing(int radius, int width) : radius(radius), width(width) {}

    // Strictly inside the band: radius < d < radius + width.
    bool Hits(int d) const { return radius < d && d < radius + width; }
    bool AtRest() const { return angle == target; }
    // One update's turn of 0.025 rad per dt toward the target, snapping on it.
    void Turn(float dt);
    // Within 0.03 of a whole number of turns, either way; the angle is never
    // reduced, so -2 pi and 4 pi are home too.
    bool IsHome() const;

    int32_t quad = -1;
    float angle = 0.0f;
    float target = 0.0f;
    int32_t radius;
    int32_t width;
};
