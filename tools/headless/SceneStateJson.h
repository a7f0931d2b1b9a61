#pragma once

#include <string>

class LevelAdventure;
class LevelBoxAndKeys;
class LevelCollect;
class LevelMatch;
class LevelPlace;

// The play state of the object scenes for the runner's state dump: each a
// ",\n  \"name\": {...}" member to append to the object; and the JSON text
// of the values the whole dump is made of.
class SceneStateJson {
public:
    // A quoted string, quotes, backslashes, control characters and bytes
    // from 0x80 up escaped (\u00XX, the byte's value).
    static std::string String(const std::string& text);
    // "%.6g"
    static std::string Number(float value);
    static std::string Flag(bool on);

    // Finds (by the scene's state text), the objects left, flights, the
    // penalty, the window up and whether the reward was handed over.
    static std::string Collect(const LevelCollect& scene);
    // Matches, the carried object, wrong drops in a row and the window.
    static std::string Match(const LevelMatch& scene);
    // The box view, its lock and the key held.
    static std::string Boxes(const LevelBoxAndKeys& scene);
    // The bar, the carried object, the placements in order, the order test's
    // video, the completion and the window up.
    static std::string Place(const LevelPlace& scene);
    // The ambient and idle videos (layer, depth, shown, a frame up) and the
    // looping sprites (layer, active, cell) the scene's scripts added, and
    // its initial movie.
    static std::string Adventure(const LevelAdventure& scene);
};
