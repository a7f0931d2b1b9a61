#pragma once

#include <string>
#include <vector>

class Layer;
class LayerManager;

// One live particle: a quad on its emitter's layer showing the whole texture.
// Times are in 1/60 s frames, velocities in pixels per frame.
struct Particle {
    int quadId = -1;
    int lifetime = 0;
    float age = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float alpha = 0.0f;
    float rotation = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float spin = 0.0f;
};

// A particle source: owns the image layer "<name>_ParticleLayer" (its name is
// "Emitter_<id>"), spawns particles at random places in its area each frame,
// moves and fades them, and drops them when their lifetime is over. The base
// kind spawns nothing; the kinds derive from it.
class Emitter {
public:
    static constexpr int kMaxParticles = 1000;
    static constexpr const char* kLayerName = "ParticleLayer";
    static constexpr int kDefaultDepth = 2000;

    // Area off screen until set: (-1000, -1000), -900 x -900.
    Emitter(int id, int kind, LayerManager& layers);
    virtual ~Emitter();
    Emitter(const Emitter&) = delete;
    Emitter& operator=(const Emitter&) = delete;

    // 1, or -1 when no layer of the emitter's name exists afterwards.
    int CreateLayer(const char* imageFile);
    int SetDepth(int depth);
    int SetPosition(float x, float y);
    int SetArea(float width, float height);
    // 1, or -1 without a layer. Hidden particles go on moving.
    int SetVisible(bool visible);
    void SetStopped(bool stopped) { stopped_ = stopped; }
    bool IsStopped() const { return stopped_; }
    int GetCount() const { return static_cast<int>(particles_.size()); }
    int GetId() const { return id_; }
    int GetKind() const { return kind_; }
    const std::string& GetName() const { return name_; }
    const Particle& GetParticle(int index) const { return particles_.at(static_cast<size_t>(index)); }
    Layer* FindLayer() const;

    virtual void Update(float dt);

protected:
    // The frame step every kind shares: spawn up to `most` live particles at
    // the kind's rate, move them all, then drop the dead ones.
    void Run(float dt, float rate, int most);
    // Draws the kind's random values into a zeroed particle.
    virtual void Spawn(Particle& particle);
    virtual void Move(Particle& particle, float dt);

    // Random draws of a new particle.
    static int DrawLifetime(int base, int range);
    static float DrawSpin();
    float DrawX() const;
    float DrawY() const;
    // Kinds 1 and 3: alpha rises and falls with age, size follows alpha.
    static void MoveSparkle(Particle& particle, float dt);

private:
    static float DrawOffset(float size);

    LayerManager& layers_;
    int id_;
    int kind_;
    std::string name_;
    bool stopped_ = false;
    float areaX_ = -1000.0f;
    float areaY_ = -1000.0f;
    float areaWidth_ = -900.0f;
    float areaHeight_ = -900.0f;
    std::vector<Particle> particles_;
};
