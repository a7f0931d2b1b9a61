/*
 * Starts small sparkles with random life, spin, place and speed, under a cap of 29.
 */
#include "engine/EmitterHOL.h"

#include "platform/Random.h"

void EmitterHOL::Update(float dt) { Run(dt, 0.01f, 29); }

void EmitterHOL::Spawn(Particle& p) {
    p.lifetime = DrawLifetime(100, 50);
    p.spin = DrawSpin();
    p.x = DrawX();
    p.y = DrawY();
    // A remainder of 0 gives 0.6, one of 4 gives 0.2.
    p.vx = 0.1f + static_cast<float>(Random::Next() % 5 - 5) * -0.1f;
    p.vy = -0.25f - static_cast<float>(Random::Next() % 5) * 0.025f;
    p.width = 5.0f;
    p.height = 5.0f;
}

void EmitterHOL::Move(Particle& p, float dt) { MoveSparkle(p, dt); }
