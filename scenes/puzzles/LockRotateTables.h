#pragma once

#include <array>

// What a knob of the heart lock drives.
enum class LockDrive { HalfAX, HalfAAngle, HalfBY, HalfBAngle };

// One knob: its picture's quad and texture rows, its hit box (strict on
// every side), what it drives and how far its picture turns per update.
struct LockKnob {
    float left, top, right, bottom;
    float vTop, vBottom;
    float hitLeft, hitTop, hitRight, hitBottom;
    LockDrive drive;
    float turn;
};

// One layer of the lock: name, picture and depth.
struct LockLayer {
    const char* name;
    const char* image;
    int depth;
};

class LockRotateTables {
public:
    static constexpr const char* kBackground = "Background_LR";
    static constexpr const char* kHearts = "HeartPieces_LR";
    static constexpr const char* kForeground = "Foreground_LR";
    static constexpr const char* kKeys = "Keys_LR";
    static constexpr const char* kScrollSound = "./data/gfx/Puzzles/MagicRoomLockRotate/Scroll.ogg";
    // The hallway's flags once the lock is open.
    static constexpr const char* kOpenedScene = "04_MayorHallway";
    static constexpr const char* kOpenedFlags = "1111111111000000000000000000000";

    // In the order they are made.
    static const std::array<LockLayer, 4>& Layers();
    // Bottom, right, left, top: knobs 0 to 3, in the order they are tested.
    static const std::array<LockKnob, 4>& Knobs();
};
