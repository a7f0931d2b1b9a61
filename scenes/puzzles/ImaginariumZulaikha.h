#pragma once

#include "scenes/puzzles/ImaginariumClubs.h"

// The third drawing board: the clubs' mechanism over its own files, with its
// own entry and completion.
class ImaginariumZulaikha : public ImaginariumClubs {
public:
    ImaginariumZulaikha();
};
