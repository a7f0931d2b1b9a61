#pragma once

#include <string>

// The three per-user folders the profile manager tries in turn. Roaming data
// is $XDG_DATA_HOME (else ~/.local/share), documents $XDG_DOCUMENTS_DIR (else
// ~/Documents), local data $XDG_STATE_HOME (else ~/.local/state). A base
// override (the headless runner's --user-dir, tests) replaces all three with
// the one folder. An empty result means the folder is unknown.
class UserFolders {
public:
    static std::string RoamingAppData();
    static std::string Documents();
    static std::string LocalAppData();

    static void SetBaseOverride(const std::string& base);  // "" clears it
};
