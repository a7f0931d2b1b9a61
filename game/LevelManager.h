#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/Level.h"

class FontLayer;
class GameHUD;
class InventoryHUD;
class Layer;
class LayerManager;
class Mouse;
class Profile;
class UICanvas;

// The scene classes the factory can make. Their constructors live with the
// scenes; each registers a creator for its class with the level manager.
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
};

using SceneCreator = std::function<std::unique_ptr<Level>(const SceneRequest&)>;

// Holds the current scene and everything that lives across scenes: the
// shared "LEVELMANAGER" layers, the skip canvas, the persistent case file and
// map, and the HUDs. Makes scenes by name, switches between them (at once or
// through a fade to black), updates the current one and routes input to it.
class LevelManager {
public:
    static constexpr const char* kGroup = "LEVELMANAGER";
    static constexpr const char* kTransitionLayer = "TransitionSpriteLayer";
    static constexpr const char* kCaseFileName = "CASEFILE";
    static constexpr const char* kMapName = "MAP";
    static constexpr size_t kRequestCapacity = 255;
    static constexpr int kFadeMode = 2;
    static constexpr int kAtOnceMode = 1;

    // The layers and the canvas come from the Game's layer manager.
    LevelManager();
    ~LevelManager();
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // Shutdown: unloads the scene and releases the skip canvas and the HUDs.
    // Call it while the layer manager lives; the destructor calls it too.
    void Release();

    // Mode 1 switches at once, mode 2 fades through black first, any other
    // mode only records the request. Refused while a fade runs.
    void GoToLevel(const char* name, const char* entry, int mode);
    void SwitchLevel();
    // The scene factory: null when the name makes no scene.
    std::unique_ptr<Level> CreateLevel(const std::string& chapter, const std::string& name);
    int Update(float dt);
    int UnloadLevel();
    bool IsActive() const;
    bool IsFinished() const;

    void OnMouseMove(Mouse* mouse, int dx, int dy);
    void OnLeftButton(Mouse* mouse, int pressed);
    void OnRightButton(Mouse* mouse, int pressed);
    void OnKey(int scanCode, int down);

    Level* GetCurrentLevel() const { return current_; }
    GameHUD* GetGameHUD() const { return gameHUD_; }
    InventoryHUD* GetInventoryHUD() const { return inventoryHUD_; }
    Level* GetCaseFile() const { return caseFile_.get(); }
    Level* GetMap() const { return map_.get(); }
    UICanvas* GetSkipCanvas() const { return skipCanvas_.get(); }
    void RebuildHUDs();

    // The seam scenes are made through; a class without a creator makes no
    // scene.
    void SetSceneCreator(SceneClass sceneClass, SceneCreator creator);
    // The two persistent screens, kept until the manager ends. Each is left
    // at once, as a new scene is.
    void SetPersistentScreens(std::unique_ptr<Level> caseFile, std::unique_ptr<Level> map);
    // The chapter the factory hands to the scenes it makes.
    void SetChapterName(const std::string& chapter) { chapterName_ = chapter; }
    const std::string& GetChapterName() const { return chapterName_; }

    bool IsTransitionRunning() const { return transitionRunning_; }
    bool IsFadingToBlack() const { return fadingToBlack_; }
    float GetTransitionAlpha() const { return transitionAlpha_; }
    int GetTransitionQuad() const { return transitionQuad_; }
    const std::string& GetPendingName() const { return pendingName_; }
    const std::string& GetPendingEntry() const { return pendingEntry_; }
    bool IsRainSuppressed() const { return rainSuppressed_; }
    // Replaced scenes still waiting for the next update to delete them.
    int GetPendingDeletions() const { return static_cast<int>(toDelete_.size()); }

    // The factory's choice by name, then by the level file's header kind; the
    // first matching rule wins. False when nothing matches.
    static bool ChooseSceneClass(const std::string& name, int32_t headerKind, SceneClass& sceneClass);
    static int KindOf(SceneClass sceneClass);
    // The level file of a scene at a stage: "./data/levels/%s/%sV%d/%sV%d.lvl"
    // from the name without its "V" and digit. False for a name that must not
    // become part of a path (absolute, "..", a separator).
    static bool MakeLevelPath(const std::string& name, int stage, std::string& path);
    // The second int32 of the file; 0 when it does not open or is too short.
    static int32_t ReadHeaderKind(const std::string& path);

private:
    struct SharedLayer {
        const char* name;
        const char* image;
        int depth;
        int fontSize;  // 0: an image layer
    };

    void CreateSharedLayers();
    void AddSharedFontLayer(const SharedLayer& layer);
    Layer* FindSharedLayer(const char* name) const;
    Profile* CurrentProfile() const;
    // True when a travel rule refuses the request.
    bool RefuseTravel(const std::string& name);
    bool IsPersistent(const Level* level) const;
    void ClearTutorialLayers();
    void RunFade(float dt);

    LayerManager* layers_ = nullptr;
    Level* current_ = nullptr;
    // The current scene when it is not one of the persistent screens.
    std::unique_ptr<Level> scene_;
    // Every scene replaced since the last update: two switches in one frame
    // leave two.
    std::vector<std::unique_ptr<Level>> toDelete_;
    std::unique_ptr<Level> caseFile_;
    std::unique_ptr<Level> map_;
    // Stay null until the HUD classes exist.
    GameHUD* gameHUD_ = nullptr;
    InventoryHUD* inventoryHUD_ = nullptr;
    std::unique_ptr<UICanvas> skipCanvas_;
    // Font layers the layer manager cannot make yet are kept here.

    bool transitionRunning_ = false;
    bool fadingToBlack_ = false;
    float transitionAlpha_ = 0.0f;
    int transitionQuad_ = -1;
    std::string pendingName_;
    std::string pendingEntry_;
    std::string chapterName_;
    int houseMessage_ = 0;
    int crossroadMessage_ = 0;
    int mayorMessage_ = 0;
    // The rain scenes' rain is off (set by the crossroad rule).
    bool rainSuppressed_ = false;
    bool released_ = false;

    std::array<SceneCreator, 7> creators_;
};
