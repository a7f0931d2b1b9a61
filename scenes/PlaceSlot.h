#pragma once

#include <memory>

#include "scenes/LevelObject.h"

// One bar position of the place scene while its object is not yet placed.
// The bar copy describes the object as drawn in the bar or in the hand; the
// target is its record in the scene's objects list, its place in the picture.
struct PlaceSlot {
    int barPosition = 0;
    bool hover = false;
    bool returning = false;
    LevelObject* target = nullptr;
    std::unique_ptr<LevelObject> barCopy;
};
