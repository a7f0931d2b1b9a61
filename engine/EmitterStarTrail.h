#pragma once

#include "engine/Emitter.h"

// Kind 3: a rising trail of sparkles, at most 249 at a time.
class EmitterStarTrail : public Emitter {
public:
    static constexpr int kKind = 3;

    EmitterStarTrail(int id, LayerManager& layers) : Emitter(id, kKind, layers) {}

    void Update(float dt) override;

protected:
    void Spawn(Particle& particle) override;
    void Move(Particle& particle, float dt) override;
};
