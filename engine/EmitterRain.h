#pragma once

#include "engine/Emitter.h"

// Kind 4: falling drops, at most 349 at a time. Drops from m = 17 up have an
// alpha above 1; it goes to the layer unclamped, which keeps only its low byte
// (17 gives 33), and the game's rain looks that way on purpose.
class EmitterRain : public Emitter {
public:
    static constexpr int kKind = 4;

    EmitterRain(int id, LayerManager& layers) : Emitter(id, kKind, layers) {}

    void Update(float dt) override;

protected:
    void Spawn(Particle& particle) override;
    void Move(Particle& particle, float dt) override;
};
