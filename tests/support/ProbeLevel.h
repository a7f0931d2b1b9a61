#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "game/Level.h"
#include "game/LevelManager.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelFileReader.h"

// A scene that writes every call the level manager makes on it into a shared
// log, as "<name>:<call>" with the arguments after a space. The log outlives
// the scene, so its deletion shows too ("<name>:delete").
class ProbeLevel : public Level {
public:
    using Log = std::vector<std::string>;
    using Hook = std::function<void(ProbeLevel&)>;

    ProbeLevel(const std::string& name, Log* log);
    ~ProbeLevel() override;

    int Update(float dt) override;
    void OnMouseMove(Mouse* mouse, int dx, int dy) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void OnRightButton(Mouse* mouse, int pressed) override;
    void OnKey(int scanCode, int down) override;
    void LoadState(const char* stateText) override;
    void Enter() override;
    void Leave() override;
    void SetKind(int kind) override;
    void SetEntry(const char* entry) override;
    void ShowMenu() override;
    void ShowHint() override;
    void OpenMap() override;

    void Finish() { finished = true; }
    // The name a real scene would give itself (an adventure scene adds "V"
    // and its stage).
    void Rename(const std::string& name) { SetName(name); }
    // Runs inside Update, after the call was logged: a scene's own code.
    Hook onUpdate;
    int updateResult = 0;

    // The level file the creator read (when asked to) and how the read went.
    LevelFile file;
    LevelFileStatus fileStatus = LevelFileStatus::NotOpened;

    // A creator for every scene class: logs the request as "<name>:new <path>",
    // decodes the level file of the file-made classes when readFile is set (as
    // a scene does: the bytes the request holds),
    // then lets setup adjust the new probe.
    static SceneCreator Creator(Log* log, bool readFile = false, Hook setup = nullptr);
    // The creator stands in for these classes of the manager, and so does a
    // namer that gives their requests a name (the level manager enters only a
    // scene its namer names); the other classes keep the real scenes' names.
    static void StandIn(LevelManager& manager, std::initializer_list<SceneClass> classes, Log* log,
                        bool readFile = false, Hook setup = nullptr);
    // The same for every class of the manager.
    static void RegisterAll(LevelManager& manager, Log* log, bool readFile = false, Hook setup = nullptr);

private:
    void Record(const std::string& call);
    Log* log_;
};
