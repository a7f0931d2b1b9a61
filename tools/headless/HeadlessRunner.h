#pragma once

#include <functional>
#include <string>
#include <vector>

#include <cstdio>

#include "engine/SoundManager.h"
#include "game/Application.h"
#include "tools/headless/HeadlessClock.h"
#include "tools/headless/HeadlessOptions.h"
#include "tools/headless/InputScript.h"

// Runs the real game loop without a display: fixed frame time, scripted input,
// screenshots of the back buffer, and a dump of the state at the end.
class HeadlessRunner : public Application::Hooks, public SoundListener {
public:
    explicit HeadlessRunner(const HeadlessOptions& options);
    // The process exit code; errors go to stderr as one line.
    int Run();

    // Runs at the start of every frame, after the frame's scripted input:
    // in-process walkthroughs drive the game from it.
    using FrameHook = std::function<void(int frame, Window& window)>;
    void SetFrameHook(FrameHook hook) { hook_ = std::move(hook); }

    void BeforeFrame(int frame, Window& window) override;
    void AfterFrame(int frame, Window& window) override;
    void OnSoundEvent(const char* event, int id, const std::string& path, int channel, float volume) override;

private:
    bool WriteShot(const std::string& file);
    std::string StateJson() const;

    HeadlessOptions options_;
    std::vector<InputEvent> events_;
    size_t nextEvent_ = 0;
    HeadlessClock clock_;
    std::string state_;
    bool failed_ = false;
    int frame_ = 0;
    int framesRun_ = 0;
    std::FILE* soundLog_ = nullptr;
    FrameHook hook_;
};
