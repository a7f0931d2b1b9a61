#pragma once

// One gem of the priest's box: its quad on the gems layer, its hidden
// number, where its top-left is now and its place in the row.
class PriestBoxGem {
public:
    static constexpr float kWidth = 94.0f;
    static constexpr float kHeight = 72.0f;

    // Strictly inside the gem's rectangle.
    bool Contains(float px, float py) const;
    // Its top-left exactly at (ax, ay): the socket test.
    bool IsAt(float ax, float ay) const;
    void MoveTo(float nx, float ny);
    void GoHome() { MoveTo(homeX, homeY); }

    int quad = -1;
    int value = 0;
    float x = 0.0f, y = 0.0f;
    float homeX = 0.0f, homeY = 0.0f;
};
