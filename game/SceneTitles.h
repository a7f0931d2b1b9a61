#pragma once

#include <string>

// The display titles of scenes and conversations by exact scene id. The
// titles are string-bank keys.
class SceneTitles {
public:
    struct Row {
        const char* id;
        const char* title;
    };
    static constexpr int kCount = 52;

    // The title of the first row whose id equals the argument, or the empty
    // text ("01_HouseV1" has none: ids are base names).
    static const char* Find(const std::string& id);
    static const Row& At(int index);
};
