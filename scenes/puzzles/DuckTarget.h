#pragma once

#include <cstdint>
#include <string>

class Layer;

// One fruit on the conveyor belt: its quad on "DuckSmash_Duckies", its left
// edge, and whether it rides the belt; an inactive target waits at x = 0.
class DuckTarget {
public:
    static constexpr float kTop = 462.0f;
    static constexpr float kSize = 90.0f;

    // Under the hammer: left edge strictly between 400 and 500.
    bool InHitWindow() const { return 400.0f < x && x < 500.0f; }
    bool IsBanana() const { return fruit == "Banana"; }
    // Off the belt, waiting at x = 0 with its quad there.
    void Park(Layer* layer);
    // Its quad at its x, when the layer exists.
    void MoveQuad(Layer* layer) const;

    int32_t quad = -1;
    float x = 0.0f;
    bool active = false;
    std::string fruit;
};
