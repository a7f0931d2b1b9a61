#pragma once

#include <memory>
#include <string>

#include "platform/Clock.h"
#include "scenes/LevelFile.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SoundEventLog.h"
#include "tests/support/WorkingFolder.h"

class Application;
class InventoryItem;
class LevelAdventure;
class LevelManager;
class Profile;

// The real Game in a scratch folder with the shared indicator, sparkle and
// hint-backdrop pictures, a few sounds and a current player "Ann" whose
// template lists the scenes the tests use at stage 1. Level files are written
// per test; time runs on a manual clock. Everything is undone when it goes.
class AdventureScene {
public:
    static constexpr const char* kScenes[] = {"01_House",     "02_Street", "03_MayorLounge", "04_MayorHallway",
                                              "05_MagicRoom", "13_Bridge", "13_Bridge_OwlPopup"};

    static constexpr const char* kStartText = "1111111111011111111111111111111";

    AdventureScene();
    ~AdventureScene();
    AdventureScene(const AdventureScene&) = delete;
    AdventureScene& operator=(const AdventureScene&) = delete;

    bool Ready() const { return ready_; }
    const ScratchFolder& Folder() const { return folder_; }
    LevelManager& Levels() const;
    Profile& Player() const;
    SoundEventLog& Sounds() { return sounds_; }
    ManualClock& Time() { return clock_; }

    // An adventure file of the scene at a stage ("01_House", 1 writes
    // "01_HouseV1"); the file's scene name is filled in.
    void WriteLevel(const std::string& scene, int stage, LevelFile file) const;
    // A 1024 x 768 picture (or any file) in the game folder.
    void WritePicture(const std::string& path) const;
    // A 3-frame AVI (0.3 s) at a game path.
    void WriteVideo(const std::string& path, int frames = 3) const;
    // A tone of the given length at a game path.
    void WriteSound(const std::string& path, double seconds = 5.0) const;
    // An item file and its picture; the item loaded in state 1 into the bar.
    InventoryItem* AddItem(const std::string& key, const std::string& group = "");

    // GoToLevel(name, entry, 1): the scene made, entered and current, or null;
    // while a scene of its name is still current or replaced, after the update
    // that deletes that one and makes this.
    LevelAdventure* Enter(const std::string& name, const char* entry = "02_Street");
    LevelAdventure* Current() const;
    void Update(int updates = 1, float dt = 1.0f);
    void PointerAt(int x, int y);
    // The pointer to (x, y) and a press in one poll, the release in the next.
    void Click(int x, int y);
    // Layers whose name begins with the group and "_".
    int GroupLayers(const std::string& group) const;
    int SharedQuads(const char* layer) const;

private:
    ScratchFolder folder_;
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<Application> app_;
    SoundEventLog sounds_;
    ManualClock clock_;
    bool ready_ = false;
};
