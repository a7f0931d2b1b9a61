/*
 * Feeds one text to both AmbientGroups readers, checks the scene table they fill, then clears it.
 * Scenes must be read before groups in each pass, and the second pass runs on the table the first
 * one left.
 */
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/AmbientGroups.h"

// Both group readers over the same bytes, twice, against a sound list that
// also names sounds past the table's rows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> sounds = {"./data/sfx/Ambient/Owl.ogg", "a", "b", "Rain", "LevelEnd"};
    // Fills the list up to 120 names, "s5" to "s119" after the five above.
    for (int i = static_cast<int>(sounds.size()); i < 120; ++i) sounds.push_back("s" + std::to_string(i));

    AmbientGroups groups;
    for (int pass = 0; pass < 2; ++pass) {
        const int before = groups.GetSceneCount();
        const int added = groups.ReadLevels(text);
        // The reported number must equal the table's growth, also when the second pass meets the
        // same names again.
        if (added < 0 || groups.GetSceneCount() != before + added) std::abort();
        if (groups.GetSceneCount() > AmbientGroups::kRows) std::abort();
        const int set = groups.ReadGroups(text, sounds);
        if (set < 0) std::abort();
    }
    for (int i = 0; i < groups.GetSceneCount(); ++i) {
        const std::string& name = groups.GetSceneName(i);
        if (name.empty() || name.size() > AmbientGroups::kMaxSceneName) std::abort();
        // The first scene of a name is the one found.
        int first = 0;
        while (groups.GetSceneName(first) != name) ++first;
        // The search above needs no bound, as it stops at i at the latest.
        if (groups.FindScene(name) != groups.GetSceneGroups(first)) std::abort();
    }
    // These sounds are listed but have no row, so they must be in no group.
    for (int sound = AmbientGroups::kRows; sound < 120; ++sound) {
        for (int g = 0; g < AmbientGroups::kGroupCount; ++g) {
            if (groups.IsSoundInGroup(sound, g)) std::abort();
        }
    }
    groups.Clear();
    if (groups.GetSceneCount() != 0 || groups.IsSoundInGroup(0, 0)) std::abort();
    return 0;
}
