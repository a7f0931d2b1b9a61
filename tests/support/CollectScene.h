#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scenes/LevelFile.h"
#include "tests/support/GameDriver.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

class Application;
class InventoryItem;
class LevelCollect;
class LevelManager;
class Profile;

// The real Game started in a scratch folder holding the demo's hidden-object
// scene "HouseHOLV1", small sheets for the shared animations, the fonts, the
// HUD, the scene's sounds and texts, with a
// 1024 x 768 window (client and logical pixels the same) and a current player
// "Ann" whose template lists the scenes below. Adventure scenes are probes
// logging into Log(). Further hidden-object scenes are written by WriteScene.
class CollectScene {
public:
    // Base names the template lists at stage 1 besides "01_House" and "HouseHOL".
    static constexpr const char* kScenes[] = {"GalleryHOL", "TestHOL", "LivingGroundHOL"};

    CollectScene();
    ~CollectScene();
    CollectScene(const CollectScene&) = delete;
    CollectScene& operator=(const CollectScene&) = delete;

    bool Ready() const { return ready_; }
    LevelManager& Levels() const;
    ProbeLevel::Log& Log() { return log_; }
    const ScratchFolder& Folder() const { return GameFolder(); }
    Profile& Player() const;

    // The file at stage 1 of its base name (the stored scene name with "V1"),
    // beside it the test objects sheet as "Objects.png" and "Hint.png".
    void WriteScene(const LevelFile& file) const;
    // Object i of the test sheet: a 100 x 100 square in cell i of 128 pixels
    // whose top-left 10 x 10 texels are clear, at (x, y) on the screen.
    static LevelObject SheetObject(int i, const std::string& key, float x, float y);
    // A scene file with those objects and the test sheet, no intro.
    static LevelFile SceneFile(const std::string& sceneName, const std::vector<LevelObject>& objects);

    // GoToLevel (name, entry, 1) and one level-manager update; the scene, or null.
    LevelCollect* Enter(const std::string& name, const char* entry = "01_HouseV1");
    LevelCollect* Current() const;
    void Update(int updates = 1, float dt = 1.0f);
    // The pointer to (x, y) in one poll of the Game's mouse (GameDriver).
    void PointerAt(int x, int y);
    // The pointer to (x, y) and a press in one poll, the release in the next.
    void Click(int x, int y);
    InventoryItem* Reward() const;
    // Live elements of the game HUD canvas, and layers of a group.
    int HUDElements() const;
    int GroupLayers(const std::string& group) const;

private:
    // The demo files, written once for all scenes of the process.
    static const ScratchFolder& GameFolder();

    ScratchFolder user_;
    ProbeLevel::Log log_;
    GameDriver game_;
    bool ready_ = false;
};
