#pragma once

#include "tools/demodata/DemoSection.h"

// The looping extras the scene scripts add to the demo's scenes: the house's
// fireplace video with its crackle and its pendulum sprite sheet, the
// lounge's pendulum clock video with its ticks and the mayor's idle video,
// and for every other scene of the demo the videos, idle characters and
// sprite sheets its script rows name. Small and short, each no larger than
// its place in the scene needs and clear of every spot's name in the scene.
class DemoAmbientSection : public DemoSection {
public:
    static constexpr const char* kFire = "./data/levels/01_House/Animations/Fire.AVI";
    static constexpr const char* kHousePendulum = "./data/levels/01_House/Animations/Pendulum.png";
    static constexpr const char* kLoungePendulum = "./data/levels/03_MayorLounge/Animations/Pendulum.AVI";
    static constexpr const char* kMayorIdle = "./data/gfx/Videos/Characters/Idle_Mayor.AVI";
    struct Size {
        int width, height;
    };
    static constexpr Size kFireSize = {160, 128};
    static constexpr Size kLoungePendulumSize = {128, 256};
    static constexpr Size kMayorIdleSize = {192, 320};

    // The other loops: at most this size, halved until clear of the spots' names.
    static constexpr Size kLoopSize = {128, 96};
    static constexpr Size kSmallestLoop = {32, 24};

    const char* Name() const override { return "ambient"; }
    void Write(DemoDataWriter& out) const override;
};
