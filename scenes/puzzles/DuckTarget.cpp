/*
 * Keeps a target's 90-pixel quad at its x; parking resets x before moving the quad.
 */
#include "scenes/puzzles/DuckTarget.h"

#include "engine/Layer.h"

void DuckTarget::Park(Layer* layer) {
    x = 0.0f;
    active = false;
    MoveQuad(layer);
}

void DuckTarget::MoveQuad(Layer* layer) const {
    if (layer) layer->MoveQuad(quad, x, kTop, x + kSize, kTop + kSize, 0.0f);
}
