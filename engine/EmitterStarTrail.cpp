/*
 * Starts rising sparkles without setting a sideways speed, and leaves their motion to MoveSparkle.
 */
#include "engine/EmitterStarTrail.h"

#include "platform/Random.h"

void EmitterStarTrail::Update(float dt) { Run(dt, 0.005f, 249); }

void EmitterStarTrail::Spawn(Particle& p) {
    p.lifetime = DrawLifetime(50, 30);
    p.spin = DrawSpin();
    p.x = DrawX();
    p.y = DrawY();
    // From -0.25 at remainder 0 to -0.35 at 4.
    p.vy = -0.25f - static_cast<float>(Random::Next() % 5) * 0.025f;
    p.width = 5.0f;
    p.height = 5.0f;
}

void EmitterStarTrail::Move(Particle& p, float dt) { MoveSparkle(p, dt); }
