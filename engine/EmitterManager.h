#pragma once

#include <memory>
#include <vector>

#include "engine/Emitter.h"

class LayerManager;

// Creates emitters of kinds 1, 3 and 4, addresses them by id (0, 1, 2, ...
// never reused), updates them once per frame and deletes stopped ones once
// their last particle is gone. Operations by id act on every emitter with
// that id and give the last result, -1 when there is none.
class EmitterManager {
public:
    static constexpr int kMaxEmitters = 1000;

    explicit EmitterManager(LayerManager& layers);
    ~EmitterManager();
    EmitterManager(const EmitterManager&) = delete;
    EmitterManager& operator=(const EmitterManager&) = delete;

    // The new id, or -1 for another kind or a full list (no id is used up).
    int Create(int kind);
    int SetTexture(int id, const char* imageFile);
    int SetTextureAndDepth(int id, const char* imageFile, int depth);
    int SetPosition(int id, float x, float y);
    int SetArea(int id, float width, float height);
    int SetVisible(int id, bool visible);
    // Immediate: deleted now with its layer and particles. Otherwise stopped
    // and deleted by UpdateAll once empty.
    void Remove(int id, bool immediate);
    void StopAll();
    void UpdateAll(float dt);

    int GetEmitterCount() const { return static_cast<int>(emitters_.size()); }
    // The first emitter with that id, or null.
    Emitter* Find(int id) const;

private:
    template <typename Fn>
    int ForEachWithId(int id, Fn fn);

    LayerManager& layers_;
    int nextId_ = 0;
    std::vector<std::unique_ptr<Emitter>> emitters_;
};
