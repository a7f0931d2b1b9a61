/*
 * Keeps one creator per scene class in an array indexed by the enum's value, and passes stored-box
 * lookups to an installed finder.
 */
#include "game/SceneCatalog.h"

#include <algorithm>

void SceneCatalog::SetCreator(SceneClass sceneClass, SceneCreator creator) {
    creators_[static_cast<size_t>(sceneClass)] = std::move(creator);
}

const SceneCreator& SceneCatalog::GetCreator(SceneClass sceneClass) const {
    return creators_[static_cast<size_t>(sceneClass)];
}

bool SceneCatalog::FindStoredBoxes(const std::string& sceneName, std::string& path) const {
    return storedBoxes_ && !sceneName.empty() && storedBoxes_(sceneName, path);
}

// A namer alone does not count: with only that installed, this still returns true.
bool SceneCatalog::IsEmpty() const {
    return !storedBoxes_ && std::none_of(creators_.begin(), creators_.end(),
                                         [](const SceneCreator& creator) { return bool(creator); });
}
