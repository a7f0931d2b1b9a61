#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Level;

// The scene classes the factory can make. Their constructors live with the
// scenes; the program's start-up hands the level manager a creator for each.
enum class SceneClass {
    Conversation,  // made from its name
    BoxAndKeys,    // made from its fixed level-file path, which is its name
    Puzzle,        // made by name: the creator picks the puzzle class
    Collect,       // the four below from the chapter and the level-file path
    Place,
    Match,
    Adventure,
};

// What a scene creator is handed.
struct SceneRequest {
    SceneClass sceneClass = SceneClass::Adventure;
    std::string chapter;
    std::string name;
    std::string path;  // the level file the name and the stage give
    // That file as the factory read it, once for the switch: the scene made
    // decodes these bytes and does not read the file again. Null when it did
    // not read, and for the classes made by name alone.
    std::shared_ptr<const std::vector<uint8_t>> levelFile;
};

using SceneCreator = std::function<std::unique_ptr<Level>(const SceneRequest&)>;
// The boxes-and-keys file (one of the six fixed paths) whose stored scene
// name is the one given; false when none stores it.
using StoredBoxesFinder = std::function<bool(const std::string& sceneName, std::string& path)>;
// The name, and so the layer group, the scene a request makes will take.
using SceneNamer = std::function<std::string(const SceneRequest&)>;

// What the scenes tell the framework about themselves: one creator per scene
// class, the lookup of a boxes-and-keys scene saved under the name its file
// stores, and the name the scene a request makes will take. Empty until the start-up fills it; a class without a creator
// makes no scene.
class SceneCatalog {
public:
    static constexpr size_t kClassCount = 7;

    void SetCreator(SceneClass sceneClass, SceneCreator creator);
    const SceneCreator& GetCreator(SceneClass sceneClass) const;
    void SetStoredBoxesFinder(StoredBoxesFinder finder) { storedBoxes_ = std::move(finder); }
    bool FindStoredBoxes(const std::string& sceneName, std::string& path) const;
    void SetSceneNamer(SceneNamer namer) { namer_ = std::move(namer); }
    // "" when no namer is installed.
    std::string NameOf(const SceneRequest& request) const { return namer_ ? namer_(request) : std::string(); }
    // No creator and no finder: nothing was installed.
    bool IsEmpty() const;

private:
    std::array<SceneCreator, kClassCount> creators_;
    StoredBoxesFinder storedBoxes_;
    SceneNamer namer_;
};
