#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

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
    // A profile file named "Ann" with only these item records (key, state)
    // and scene records (base name, stage), in the given order.
    static std::string StagesText(const std::map<std::string, int>& stages,
                                  const std::vector<std::pair<std::string, int>>& items = {});
};
