// The profile reader: whatever it takes must write back into a file that
// reads again to the same records.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Profile first("fuzz");
    if (!first.Parse(std::string(reinterpret_cast<const char*>(data), size))) {
        if (first.Format() != Profile("fuzz").Format()) std::abort();  // a refused file changes nothing
        return 0;
    }
    const std::string written = first.Format();
    Profile second("other");
    if (!second.Parse(written)) std::abort();

    // Saving cuts the saved scene's version again each time; everything else
    // must come back as it was.
    first.SetSavedScene("", "");
    second.SetSavedScene("", "");
    if (first.Format() != second.Format()) std::abort();
    if (first.GetName().size() > Profile::kNameCapacity) std::abort();
    for (const SceneRecord& scene : first.GetScenes()) {
        if (scene.stateText.size() > Profile::kStateTextCapacity) std::abort();
    }
    return 0;
}
