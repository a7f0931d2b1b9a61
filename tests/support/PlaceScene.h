#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scenes/LevelFile.h"
#include "scenes/LevelObject.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/WorkingFolder.h"

class Application;
class LevelManager;
class LevelPlace;

// The real Game started in a scratch folder holding the place scenes' demo
// files, the shared animations, the HUD and the dialogs' texts, with a
// 1024 x 768 window and a current player "Ann" whose template lists the
// scenes the place scripts change. Adventure scenes and conversations are
// probes logging into Log(). Further place scenes are written with
// WriteLevel: "TestPlace" scenes with pictures, and the script scenes that
// carry no stage ("Level03", "SymbolMatch", "Puzzle") under a base name of
// their own.
class PlaceScene {
public:
    static constexpr const char* kTestBase = "TestPlace";

    explicit PlaceScene(bool withVideos = true);
    ~PlaceScene();
    PlaceScene(const PlaceScene&) = delete;
    PlaceScene& operator=(const PlaceScene&) = delete;

    bool Ready() const { return ready_; }
    LevelManager& Levels() const;
    ProbeLevel::Log& Log() { return log_; }
    const ScratchFolder& Folder() const { return folder_; }

    // A place level file at base's stage-1 path storing the scene name
    // stored, with a background, an objects and a slot image beside it.
    // adjust may change the file before it is written (a back animation's
    // "Back.png" is written beside it too).
    void WriteLevel(const std::string& base, const std::string& stored, const std::vector<LevelObject>& objects,
                    const std::string& introKey = "", const std::function<void(LevelFile&)>& adjust = nullptr);
    // A square object of side size at (x, y) with the given angle.
    static LevelObject Object(const std::string& id, float x, float y, float size, float angle = 0.0f);

    // The player's scenes back at their template stages with no flags, so
    // one game serves several cases.
    void ResetProfile();
    // The test videos moved aside (false) or back (true).
    void SetVideos(bool present);

    // GoToLevel (name, entry, 1) and one level-manager update; the place
    // scene, or null.
    LevelPlace* Enter(const std::string& name, const char* entry = "03_MayorLounge");
    LevelPlace* Current() const;
    void Update(int updates = 1, float dt = 1.0f);
    void PointerAt(int x, int y);
    // A press (and release) at (x, y), as the Game's frame polls them.
    void Click(int x, int y);
    // The right button pressed (1) or let go (0) where the pointer is.
    void Right(int pressed);
    // Takes the object at bar position p and carries it so the copy's
    // top-left corner lies at (x, y) as drawn after one update with dt 0
    // (whole pixels); then, for CarryAndClick, presses there.
    void Carry(int position, float x, float y);
    void CarryAndClick(int position, float x, float y);
    // The carried copy's corner moved to (x, y) and a press there.
    void MoveAndPress(float x, float y);
    // A press and a release of the left button where the pointer is.
    void PressHere();
    // Every piece of the turning picture "MagicPictureV1" laid in its place,
    // piece p turned by p quarter turns: the last one starts the completion.
    void PlaceTurnedPieces();
    int Stage(const std::string& scene) const;
    std::string Flags(const std::string& scene) const;
    int GroupLayers(const std::string& group) const;
    int LiveQuads(const std::string& group, const char* layer) const;

private:
    ScratchFolder folder_;
    std::unique_ptr<WorkingFolder> working_;
    std::unique_ptr<Application> app_;
    ProbeLevel::Log log_;
    bool ready_ = false;
};
