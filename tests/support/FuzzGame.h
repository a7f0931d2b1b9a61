#pragma once

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/SoundManager.h"
#include "platform/Clock.h"
#include "scenes/LevelObject.h"
#include "tests/support/ScratchFolder.h"

class GameDriver;
class LevelManager;
class Profile;

// The one game a scene fuzzer keeps across its inputs: started once in a copy
// of a fuzz folder (FuzzFolder), with a manual clock (no sleep waits: a
// first-frame wait ends at its first poll) and sounds played by that clock,
// so that nothing depends on how fast the machine runs. The layer and sound
// managers and the decoded shared pictures stay; Reset puts everything an
// input can change back as it was after the start, and aborts when it finds
// anything left over, so that a finding reproduces from its input alone.
// With MORVALENE_FUZZ_TRACE set, every input's end state is printed as a
// hash ("fuzz-input N end H"), so a run of many inputs can be compared with
// runs of each alone.
class FuzzGame {
public:
    // Run after the start and after every Reset: the scene creators and the
    // bar's items the target's inputs rely on.
    using SetUp = std::function<void(FuzzGame&)>;

    FuzzGame(const std::string& folder, SetUp setUp);
    ~FuzzGame();
    FuzzGame(const FuzzGame&) = delete;
    FuzzGame& operator=(const FuzzGame&) = delete;

    bool Ready() const { return ready_; }
    const ScratchFolder& Folder() const { return folder_; }
    LevelManager& Levels() const;
    Profile& Player() const;
    ManualClock& Time() { return clock_; }

    // Between inputs: the scene unloaded, the files the input wrote, the
    // profile, volumes, clock, pointer, cursor and random stream as after the
    // start; what the HUDs, the case file and the map kept is cleared in
    // place, and when anything the fingerprint shows still differs, the level
    // manager is made again over the kept shared layers, with every other
    // layer and every sound gone.
    void Reset();
    // How often Reset had to make the level manager again.
    int GetRebuilds() const { return rebuilds_; }

    // Frames' updates (sounds' fades, the level manager), the clock 17 ms on
    // before each.
    void Update(int updates = 1, float dt = 1.0f);
    // One frame's updates with the clock where it is.
    void Step(float dt);
    // The pointer to (x, y) in one poll of the Game's mouse (GameDriver).
    void PointerAt(int x, int y);
    // The pointer to a point inside the rectangle (x, y, w, h), as a scene's
    // own lists give it: a and b pick it in sixteenths from its top-left
    // corner (never on its edge, which the scenes' tests leave out).
    void PointInside(float x, float y, float w, float h, int a, int b);
    void PointInside(const LevelObject& object, int a, int b) {
        PointInside(object.x, object.y, object.w, object.h, a, b);
    }
    // Writes a file of the game folder for this input; Reset puts it back as
    // it was (or removes it). False when it cannot be written.
    bool Write(const std::string& relative, const std::string& bytes);
    // Takes a file of the game folder away for this input, as Write does.
    void Remove(const std::string& relative);

    // Loads an item file into the bar in state 1 (grouped when group is not
    // empty; a listed item is only put in state 1); false when it does not
    // load.
    bool AddItem(const std::string& file, const std::string& group = "");

    // The move every scene target has beside its own: a scene asked for
    // whatever runs (an animation, a window, a fade): by a of the current
    // scene's own name, the map, the case file or one of names; b picks at
    // once (odd) or through the fade, and the current scene as the entry (2)
    // or none.
    void Request(int a, int b, const std::vector<std::string>& names);

    // What Reset compares: layers (name, visibility, quads), sounds, emitters,
    // volumes, the scene, the HUDs' elements and the profile's text.
    std::string Fingerprint() const;

private:
    class SoundIds : public SoundListener {
    public:
        void OnSoundEvent(const char* event, int id, const std::string& path, int channel, float volume) override;
        std::set<int> live;
        // Since the last reset.
        std::set<int> played;
    };

    // The level manager made again in place (the Game keeps owning the same
    // object) after every layer and sound it and the input made is gone.
    void RebuildLevels();
    void ResetInPlace();
    // Every emitter but keep (an id, or -1) deleted now.
    void RemoveEmitters(int keep);
    // Remembers what a file held before the input first changed it.
    void Keep(const std::string& relative);
    void Restore();

    ScratchFolder folder_;
    ManualClock clock_;
    std::unique_ptr<GameDriver> driver_;
    SoundIds sounds_;
    SetUp setUp_;
    // Layers the Game made and the level manager's shared layers: kept.
    std::set<std::string> keptLayers_;
    // Files inputs wrote, with what they held before (nullopt: no file).
    std::map<std::string, std::optional<std::string>> written_;
    std::unique_ptr<Profile> profile_;
    std::string baseline_;
    size_t baselineHash_ = 0;
    struct ScreenTexts {
        std::string caseFileEntry, caseFileTab, mapEntry;
    } screens_;
    int rebuilds_ = 0;
    int nextEmitter_ = 0;
    int keptEmitter_ = -1;
    int inputs_ = 0;
    bool trace_ = std::getenv("MORVALENE_FUZZ_TRACE") != nullptr;
    bool ready_ = false;
};
