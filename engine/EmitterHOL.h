#pragma once

#include "engine/Emitter.h"

// Kind 1: glowing sparkles drifting up and to the right, at most 29 at a time.
class EmitterHOL : public Emitter {
public:
    static constexpr int kKind = 1;

    EmitterHOL(int id, LayerManager& layers) : Emitter(id, kKind, layers) {}

    void Update(float dt) override;

protected:
    void Spawn(Particle& particle) override;
    void Move(Particle& particle, float dt) override;
};
