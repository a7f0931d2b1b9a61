#pragma once

#include <string>

#include "game/Profile.h"

// Profiles for tests: the template a game folder holds (every item and scene
// of a small game) and a profile with every field away from its default.
class ProfileFixtures {
public:
    static std::string BlankTemplateText();
    // Writes the template into <gameFolder>/Data/blank.UPF, spelt with other
    // cases than the game asks for.
    static bool WriteBlankTemplate(const std::string& gameFolder);
    static Profile FullProfile(const std::string& name);
};
