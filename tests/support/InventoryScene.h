#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

class Application;
class InventoryHUD;
class InventoryItem;
class LevelManager;

// The real Game started in a small scratch game folder that holds the bar's
// pictures, with a 1024 x 768 window so that client and logical pixels are
// the same; items are written as item files with small four-cell pictures
// and handed to the Game's own bar. Everything is undone when it goes.
class InventoryScene {
public:
    InventoryScene();
    ~InventoryScene();
    InventoryScene(const InventoryScene&) = delete;
    InventoryScene& operator=(const InventoryScene&) = delete;

    bool Ready() const { return ready_; }
    const ScratchFolder& Folder() const { return folder_; }
    LevelManager& Levels() const;
    InventoryHUD& Bar() const;

    // Writes ".\data\inventory\<key>.ivn" and its picture; returns the file's path.
    std::string WriteItemFile(const std::string& key, const std::string& displayName,
                              const std::string& target = "") const;
    // A loaded item in state 1, handed to the bar; null when it did not load.
    InventoryItem* AddItem(const std::string& key, const std::string& displayName = "");
    // Items "Item1" to "ItemN", then every one put in the bar (state 4).
    void AddBarItems(int count);
    // Moves the system pointer and polls the Game's mouse.
    void PointerAt(int x, int y);
    // One bar update at the pointer's place.
    void Update(float dt = 1.0f);
    // The live quads of both tutorial popup layers: a popup shown anew is a new quad.
    std::vector<int> TutorialQuads() const;

private:
    ScratchFolder folder_;
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<Application> app_;
    bool ready_ = false;
};
