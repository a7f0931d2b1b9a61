#pragma once

#include <cstdint>
#include <string>

class Layer;
struct LevelObject;

// A found object flying out of the picture on its own quad of the upper
// objects layer. The object scenes move it each in their own way; the quad
// always grows by (scale - 1) times its size on every side.
class FoundObjectFlight {
public:
    static constexpr float kStartAlpha = 1.5f;

    // Copied from the object: clue line, rectangle, angle, texture rectangle
    // and names; scale 1, alpha 1.5, growing. No quad yet.
    explicit FoundObjectFlight(const LevelObject& object);

    // The quad at the object's rectangle with its texture rectangle and angle
    // (none without a layer).
    void AddQuad(Layer* layer);
    // The grown rectangle, alpha min(alpha, 1).
    void PlaceQuad(Layer* layer) const;
    void RemoveQuad(Layer* layer);

    // The hidden-object scene's glide: the top-left corner towards
    // (384, 256), 30 ticks of growing, then fading by 0.1 a tick.
    void StepTowardsClueCorner(float dt);
    // The boxes-and-keys scene's glide: towards (300, 200) while the scale
    // grows to 1.6, then only fading by 0.05 a tick.
    void StepTowardsBoxView(float dt);

    int32_t quad = -1;
    int32_t clueTextId = -1;
    int32_t clueSlot = 0;
    float scale = 1.0f;
    float alpha = kStartAlpha;
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f, angle = 0.0f;
    float leftU = 0.0f, topV = 0.0f, rightU = 0.0f, bottomV = 0.0f;
    bool growing = true;
    std::string idName;
    std::string displayKey;
};
