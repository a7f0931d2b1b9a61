#pragma once

#include "scenes/puzzles/ImaginariumClubs.h"

// The second drawing board: the clubs' mechanism and completion over its own
// files.
class ImaginariumDust : public ImaginariumClubs {
public:
    ImaginariumDust();
};
