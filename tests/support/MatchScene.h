#pragma once

#include <memory>
#include <string>

#include "scenes/LevelFile.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

class Application;
class LevelManager;
class LevelMatch;

// The real Game started in a scratch folder holding the match scenes' shared
// files (animations, sounds, UI sheet, fonts, texts), on the hardware or the
// software device, with a 1024 x 768 window (client and logical pixels the
// same). Level fixtures are written under "./data/match/<scene>/", named after
// their scene so their pictures are found; entering a scene by name makes it
// from its fixture through the level manager. Everything is undone when it goes.
class MatchScene {
public:
    explicit MatchScene(bool hardware = true);
    ~MatchScene();
    MatchScene(const MatchScene&) = delete;
    MatchScene& operator=(const MatchScene&) = delete;

    bool Ready() const { return ready_; }
    LevelManager& Levels() const;
    const ScratchFolder& Folder() const { return folder_; }

    // The creator the fixture installs: match scenes from their fixtures.
    static SceneCreator FixtureCreator();
    // The fixture path of a scene: "./data/match/<scene>/<scene>.lvl".
    static std::string FixturePath(const std::string& scene);
    // Writes the file (kind 3) and its pictures: small background, hiding,
    // placed and hint images, and an 800 x 600 objects image opaque everywhere
    // but its top-right 100 x 100 corner. The file's image names are set here.
    bool WriteLevel(LevelFile file);
    // Through the level manager: GoToLevel (scene, entry, 1) and one update.
    LevelMatch* Enter(const std::string& scene);
    LevelMatch* Current() const;
    void Update(int updates = 1, float dt = 1.0f);
    void PointerAt(int x, int y);
    // The pointer to (x, y) and a press in one poll, the release in the next.
    void Click(int x, int y);
    void RightClick(int x, int y);
    // A button of the scene's canvas pressed, updates until its press shine
    // has ended, then the callback run as the Game's pending slot runs it.
    void PressButton(int x, int y, void (*callback)());
    void Key(int scanCode);
    int GroupLayers(const std::string& group) const;

private:
    ScratchFolder folder_;
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<Application> app_;
    bool ready_ = false;
};

// A match object or slot record at a rectangle, texture rectangle from its
// place in the 800 x 600 picture.
LevelObject MatchRecord(const std::string& idName, const std::string& displayKey, float x, float y, float w, float h);
