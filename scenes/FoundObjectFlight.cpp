/*
 * Animates a found object from a copy of its data, so the flight no longer depends on the object.
 * After AddQuad, a step method changes position, scale and alpha, and PlaceQuad writes them to the
 * quad.
 */
#include "scenes/FoundObjectFlight.h"

#include <algorithm>

#include "engine/Layer.h"
#include "scenes/LevelObject.h"

FoundObjectFlight::FoundObjectFlight(const LevelObject& object)
    : clueTextId(object.clueTextId),
      clueSlot(object.clueSlot),
      x(object.x),
      y(object.y),
      w(object.w),
      h(object.h),
      angle(object.angle),
      leftU(object.leftU),
      topV(object.topV),
      rightU(object.rightU),
      bottomV(object.bottomV),
      idName(object.idName),
      displayKey(object.displayKey) {}

void FoundObjectFlight::AddQuad(Layer* layer) {
    if (!layer) return;
    quad = layer->AddQuad(x, y, x + w, y + h, leftU, topV, rightU, bottomV, angle);
}

void FoundObjectFlight::PlaceQuad(Layer* layer) const {
    if (!layer || quad < 0) return;
    // At scale 1.3 a width of 100 gains 30 on both sides and is drawn 160 wide.
    const float d = scale - 1.0f;
    layer->SetQuad(quad, x - d * w, y - d * h, x + w + d * w, y + h + d * h, leftU, topV, rightU, bottomV, angle);
    layer->SetQuadAlpha(quad, std::min(alpha, 1.0f));
}

void FoundObjectFlight::RemoveQuad(Layer* layer) {
    if (layer && quad >= 0) layer->RemoveQuad(quad);
    quad = -1;
}

// Alpha starts at 1.5 but is drawn capped at 1, so the first five ticks of fading don't show.
void FoundObjectFlight::StepTowardsClueCorner(float dt) {
    scale += 0.01f * dt;
    x += 0.08f * dt * (384.0f - x);
    y += 0.08f * dt * (256.0f - y);
    if (growing && scale > 1.3f) growing = false;
    if (!growing) alpha -= 0.1f * dt;
}

// Position and scale freeze once growing ends.
void FoundObjectFlight::StepTowardsBoxView(float dt) {
    if (growing) {
        x += 0.04f * dt * (300.0f - x);
        y += 0.04f * dt * (200.0f - y);
        scale += 0.01f * dt;
        if (scale > 1.6f) growing = false;
    }
    if (!growing) alpha -= 0.05f * dt;
}
