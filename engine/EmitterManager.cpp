/*
 * Owns the emitters in a vector, in creation order, and finds them by a linear search on the id.
 * The setters hand a lambda to ForEachWithId and return its result. A gentle Remove and StopAll
 * only set the stopped flag; the emitter is still updated until UpdateAll finds it empty and
 * erases it.
 */
#include "engine/EmitterManager.h"

#include <algorithm>

#include "engine/EmitterHOL.h"
#include "engine/EmitterRain.h"
#include "engine/EmitterStarTrail.h"

EmitterManager::EmitterManager(LayerManager& layers) : layers_(layers) {}

EmitterManager::~EmitterManager() = default;

int EmitterManager::Create(int kind) {
    // Stopped emitters count towards the limit until UpdateAll erases them.
    if (GetEmitterCount() >= kMaxEmitters) {
        return -1;
    }
    std::unique_ptr<Emitter> emitter;
    switch (kind) {
        case EmitterHOL::kKind:
            emitter = std::make_unique<EmitterHOL>(nextId_, layers_);
            break;
        case EmitterStarTrail::kKind:
            emitter = std::make_unique<EmitterStarTrail>(nextId_, layers_);
            break;
        case EmitterRain::kKind:
            emitter = std::make_unique<EmitterRain>(nextId_, layers_);
            break;
        default:
            return -1;
    }
    emitters_.push_back(std::move(emitter));
    // The counter moves on only after a successful push, so refused calls leave no gap.
    return nextId_++;
}

// Walks the whole list; fn must not add or remove emitters, as that would invalidate the loop's
// iterators.
template <typename Fn>
int EmitterManager::ForEachWithId(int id, Fn fn) {
    int result = -1;
    for (const auto& emitter : emitters_) {
        if (emitter->GetId() == id) {
            result = fn(*emitter);
        }
    }
    return result;
}

int EmitterManager::SetTexture(int id, const char* imageFile) {
    return ForEachWithId(id, [&](Emitter& e) { return e.CreateLayer(imageFile); });
}

int EmitterManager::SetTextureAndDepth(int id, const char* imageFile, int depth) {
    return ForEachWithId(id, [&](Emitter& e) {
        const int result = e.CreateLayer(imageFile);
        // Done whatever CreateLayer returned; only that result is passed on.
        e.SetDepth(depth);
        return result;
    });
}

int EmitterManager::SetPosition(int id, float x, float y) {
    return ForEachWithId(id, [&](Emitter& e) { return e.SetPosition(x, y); });
}

int EmitterManager::SetArea(int id, float width, float height) {
    return ForEachWithId(id, [&](Emitter& e) { return e.SetArea(width, height); });
}

int EmitterManager::SetVisible(int id, bool visible) {
    return ForEachWithId(id, [&](Emitter& e) { return e.SetVisible(visible); });
}

void EmitterManager::Remove(int id, bool immediate) {
    if (immediate) {
        auto it = std::find_if(emitters_.begin(), emitters_.end(),
                               [id](const auto& e) { return e->GetId() == id; });
        // Erasing destroys the emitter, so pointers to it from Find must not be used afterwards.
        if (it != emitters_.end()) {
            emitters_.erase(it);
        }
        return;
    }
    ForEachWithId(id, [](Emitter& e) {
        e.SetStopped(true);
        return 1;
    });
}

void EmitterManager::StopAll() {
    for (const auto& emitter : emitters_) {
        emitter->SetStopped(true);
    }
}

void EmitterManager::UpdateAll(float dt) {
    // Nothing is erased inside this loop, which keeps its iterators valid.
    for (const auto& emitter : emitters_) {
        emitter->Update(dt);
    }
    // Stopped and empty emitters go; the others keep their order.
    std::erase_if(emitters_, [](const auto& e) { return e->IsStopped() && e->GetCount() == 0; });
}

Emitter* EmitterManager::Find(int id) const {
    for (const auto& emitter : emitters_) {
        if (emitter->GetId() == id) {
            return emitter.get();
        }
    }
    return nullptr;
}
