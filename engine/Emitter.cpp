#include "engine/Emitter.h"

#include <cmath>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Truncation.h"
#include "platform/Random.h"

Emitter::Emitter(int id, int kind, LayerManager& layers)
    : layers_(layers), id_(id), kind_(kind), name_("Emitter_" + std::to_string(id)) {
    particles_.reserve(64);
}

Emitter::~Emitter() { layers_.RemoveLayer(name_, kLayerName); }

int Emitter::CreateLayer(const char* imageFile) {
    layers_.AddImageLayer(name_, kLayerName, imageFile == nullptr ? "" : imageFile);
    layers_.SetLayerDepth(name_, kLayerName, kDefaultDepth);
    return FindLayer() != nullptr ? 1 : -1;
}

int Emitter::SetDepth(int depth) {
    layers_.SetLayerDepth(name_, kLayerName, depth);
    return 1;
}

int Emitter::SetPosition(float x, float y) {
    areaX_ = x;
    areaY_ = y;
    return 1;
}

int Emitter::SetArea(float width, float height) {
    areaWidth_ = width;
    areaHeight_ = height;
    return 1;
}

int Emitter::SetVisible(bool visible) {
    Layer* layer = FindLayer();
    if (layer == nullptr) {
        return -1;
    }
    layer->SetVisible(visible);
    return 1;
}

Layer* Emitter::FindLayer() const { return layers_.FindLayer(name_, kLayerName); }

void Emitter::Update(float) {}

void Emitter::Spawn(Particle&) {}

void Emitter::Move(Particle&, float) {}

void Emitter::Run(float dt, float rate, int most) {
    Layer* layer = FindLayer();
    if (layer == nullptr) {
        return;
    }
    // The number is drawn even when the emitter is stopped.
    // A NaN or huge count (from such a dt) spawns nothing.
    int n = Truncation::TowardZeroOr(dt * static_cast<float>(Random::Next() % 1000) * rate, 0);
    const int count = GetCount();
    if (n > most - count) {
        n = most - count;
    }
    if (stopped_) {
        n = 0;
    }
    for (int i = 0; i < n && GetCount() < kMaxParticles; ++i) {
        Particle particle;
        Spawn(particle);
        particle.quadId = layer->AddQuad(particle.x, particle.y, particle.x + particle.width,
                                         particle.y + particle.height, 0, 0, 1, 1, 0);
        particles_.push_back(particle);
    }
    for (Particle& particle : particles_) {
        Move(particle, dt);
        layer->SetQuad(particle.quadId, particle.x, particle.y, particle.x + particle.width,
                       particle.y + particle.height, 0, 0, 1, 1, particle.rotation);
        layer->SetQuadAlpha(particle.quadId, particle.alpha);
    }
    // Dead particles go in list order; the rest keep theirs.
    size_t kept = 0;
    for (Particle& particle : particles_) {
        if (static_cast<float>(particle.lifetime) < particle.age) {
            layer->RemoveQuad(particle.quadId);
        } else {
            particles_[kept++] = particle;
        }
    }
    particles_.resize(kept);
}

int Emitter::DrawLifetime(int base, int range) { return base + Random::Next() % range; }

float Emitter::DrawSpin() { return 0.025f + static_cast<float>(Random::Next() % 5) * 0.005f; }

float Emitter::DrawOffset(float size) {
    // The remainder takes the sign of the (positive) random number, so a
    // negative size still gives offsets 0 to |size| - 1. A size under 1 in
    // magnitude has no offsets: the number is drawn anyway and the particle
    // spawns on the area's edge, and so does one past the int range.
    const int whole = Truncation::TowardZeroOr(size, 0);
    const int r = Random::Next();
    return whole == 0 ? 0.0f : static_cast<float>(r % whole);
}

float Emitter::DrawX() const { return areaX_ + DrawOffset(areaWidth_); }

float Emitter::DrawY() const { return areaY_ + DrawOffset(areaHeight_); }

void Emitter::MoveSparkle(Particle& p, float dt) {
    p.x = p.x + p.vx * dt;
    p.y = p.y + p.vy * dt;
    p.alpha = 1.0f - 2.0f * std::fabs(p.age / static_cast<float>(p.lifetime) - 0.5f);
    if (p.alpha < 0.0f) {
        p.alpha = 0.0f;
    } else if (p.alpha > 1.0f) {
        p.alpha = 1.0f;
    }
    p.width = p.alpha * 27.0f + 5.0f;
    p.height = p.width;
    p.rotation = p.rotation + p.spin * dt;
    p.age = p.age + dt;
}
