/*
 * Draws one random number per drop that sets its speed, size and alpha together.
 */
#include "engine/EmitterRain.h"

#include "platform/Random.h"

void EmitterRain::Update(float dt) { Run(dt, 0.005f, 349); }

void EmitterRain::Spawn(Particle& p) {
    p.lifetime = DrawLifetime(50, 30);
    p.x = DrawX();
    p.y = DrawY();
    // Odd, from 5 to 23; 15 gives a drop 32 wide and 48 high, alpha 1.
    const int m = 2 * (Random::Next() % 10) + 5;
    const float fm = static_cast<float>(m);
    p.vx = -0.7f;
    p.vy = fm;
    p.width = fm / 15.0f * 32.0f;
    p.height = fm / 10.0f * 32.0f;
    p.alpha = fm / 15.0f;
}

void EmitterRain::Move(Particle& p, float dt) {
    p.x = p.x + p.vx * dt;
    p.y = p.y + p.vy * dt;
    p.rotation = p.rotation + p.spin * dt;
    p.age = p.age + dt;
}
