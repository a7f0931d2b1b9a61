/*
 * Holds the fixed layout of the heart lock. Both tables are built on the first call and live until
 * the program ends, so callers may keep references to them.
 */
#include "scenes/puzzles/LockRotateTables.h"

const std::array<LockLayer, 4>& LockRotateTables::Layers() {
    static const std::array<LockLayer, 4> kLayers = {{
        {kBackground, "./data/gfx/Puzzles/MagicRoomLockRotate/Background_LR.png", 1495},
        {kHearts, "./data/gfx/Puzzles/MagicRoomLockRotate/HeartPieces_LR.png", 1496},
        {kForeground, "./data/gfx/Puzzles/MagicRoomLockRotate/Foreground_LR.png", 1497},
        {kKeys, "./data/gfx/Puzzles/MagicRoomLockRotate/Keys_LR.png", 1498},
    }};
    return kLayers;
}

const std::array<LockKnob, 4>& LockRotateTables::Knobs() {
    // Each hit box is its picture widened by 20 pixels left and right: 528 to 572 becomes 508 to
    // 592. The two knobs for half A must stay first.
    static const std::array<LockKnob, 4> kKnobs = {{
        {528, 610, 572, 710, 0.75f, 1.0f, 508, 610, 592, 710, LockDrive::HalfAX, 0.05f},      // bottom
        {804, 330, 848, 430, 0.5f, 0.75f, 784, 330, 868, 430, LockDrive::HalfAAngle, 0.1f},   // right
        {174, 340, 218, 440, 0.25f, 0.5f, 154, 340, 238, 440, LockDrive::HalfBY, 0.05f},      // left
        {535, 50, 579, 150, 0.0f, 0.25f, 515, 50, 599, 150, LockDrive::HalfBAngle, 0.1f},     // top
    }};
    return kKnobs;
}
