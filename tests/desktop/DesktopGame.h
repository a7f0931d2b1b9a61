#pragma once

#include <string>
#include <vector>

#include "tests/support/ScratchFolder.h"

// The real program as the desktop tests start it.
class DesktopGame {
public:
    // The program the build made.
    static std::string Program();
    // Its variables on the desktop: saves in the scratch folder, SDL's X11
    // video, and a leak suppression written there for the sanitized tree.
    static std::vector<std::string> Environment(const ScratchFolder& scratch);
};
