#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <cstdio>

#include "engine/SoundManager.h"
#include "game/Application.h"
#include "tools/headless/HeadlessClock.h"
#include "tools/headless/HeadlessOptions.h"
#include "tools/headless/InputScript.h"
#include "tools/headless/MissingRecord.h"

class GameHUD;

// Runs the real game loop without a display: fixed frame time, scripted input,
// screenshots of the back buffer, and a dump of the state at the end.
class HeadlessRunner : public Application::Hooks, public SoundListener {
public:
    explicit HeadlessRunner(const HeadlessOptions& options);
    // The process exit code; errors go to stderr as one line.
    int Run();

    void BeforeFrame(int frame, Window& window) override;
    void AfterFrame(int frame, Window& window) override;
    void OnSoundEvent(const char* event, int id, const std::string& path, int channel, float volume) override;

    // Called before each frame once its input is injected: tests play their
    // part of the game there (stand-in scenes, requests the scenes would make).
    void SetFrameHook(std::function<void(int frame)> hook) { frameHook_ = std::move(hook); }
    std::string StateJson() const;
    // A screenshot of the frame being run, written after it (as --shot does).
    void ShotAfterThisFrame(const std::string& file) { extraShots_.push_back(file); }
    // Makes the frame being run the last one, as --frames does.
    void EndAfterThisFrame() { endRequested_ = true; }

protected:
    bool WriteShot(const std::string& file);
    // --missing: the record watches the files and the string bank until the game ends.
    void StartMissingRecord();
    bool WriteMissingRecord();

private:
    // Run, once the player's folder is known.
    int RunGame();
    static std::string HudJson(const GameHUD* hud);

    HeadlessOptions options_;
    std::vector<InputEvent> events_;
    size_t nextEvent_ = 0;
    HeadlessClock clock_;
    std::string state_;
    bool failed_ = false;
    int frame_ = 0;
    int framesRun_ = 0;
    std::FILE* soundLog_ = nullptr;
    std::function<void(int)> frameHook_;
    std::vector<std::string> extraShots_;
    bool endRequested_ = false;
    std::unique_ptr<MissingRecord> missing_;
};
