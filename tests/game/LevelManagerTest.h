#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Application.h"
#include "game/LevelManager.h"
#include "platform/Clock.h"
#include "tests/support/ProbeLevel.h"
#include "tests/support/ScratchFolder.h"

class Layer;
class Profile;

// A game folder as the working directory, the Game started in it and a
// level manager made directly (the Game will own one later), whose every
// scene class makes a probe.
class LevelManagerTest : public ::testing::Test {
protected:
    void SetUp() override { Start(true, true); }
    void TearDown() override { Stop(); }

    void Start(bool transitionLayer, bool withProfile);
    void Stop();

    virtual void OnCreated(ProbeLevel& probe);

    void WriteLevel(const std::string& gamePath, int kind);
    void WriteScene(const std::string& base, int kind = 4, int stage = 1);
    Profile* CurrentProfile();
    Layer* TransitionLayer();

    // Makes the named scene current at once and forgets the log so far.
    void Enter(const std::string& name);

    // The log entries written since the mark.
    std::vector<std::string> Since(size_t from) const;

    // A 4 x 4 PNG of one colour.
    static std::string Png4x4(uint32_t argb);

    std::unique_ptr<ScratchFolder> folder_;
    ManualClock clock_;
    std::string oldCwd_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<LevelManager> manager_;
    ProbeLevel::Log log_;
    std::string requestFrom_;
    ProbeLevel::Hook requestHook_;
};
