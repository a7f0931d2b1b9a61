#pragma once

#include "scenes/puzzles/ChestRingClickRotate.h"

// The grave emblem: the chest's ring mechanism and win test over its own
// pictures, bands and click table.
class EvilEye : public ChestRingClickRotate {
public:
    EvilEye();
};
