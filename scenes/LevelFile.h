#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scenes/Hotspot.h"
#include "scenes/ItemPlacement.h"
#include "scenes/LevelObject.h"

// Which scene's reader decodes a level file; it fixes the head (place and
// match files hold a fourth image) and the tail (match slots; the adventure
// movie, hotspots and placements).
enum class LevelFileLayout {
    Collect = 1,
    Place = 2,
    Match = 3,
    Adventure = 4,
    BoxAndKeys = 5,
};

// One version of one scene, as its binary level file holds it.
struct LevelFile {
    static constexpr size_t kNameWidth = 256;
    static constexpr size_t kTextKeyWidth = 1024;
    // Record lists keep at most this many; further records are read and dropped.
    static constexpr size_t kMaxRecords = 1000;
    static constexpr size_t kObjectsOffset = 3604;
    static constexpr size_t kObjectsOffsetWithFourthImage = 3860;

    int32_t reserved = 0;
    int32_t kind = 0;
    std::string rewardItem;
    std::string sceneName;
    std::string introTextKey;
    std::string completionTextKey;
    std::string backgroundImage;
    std::string objectsImage;
    std::string hidingImage;
    std::string fourthImage;  // place and match files only
    std::string backAnimationImage;
    float backAnimationSpeed = 0.0f;
    int32_t backAnimationY = 0;
    std::vector<LevelObject> objects;
    std::vector<LevelObject> slots;  // match files only
    std::string initialMovie;  // adventure files from here on
    std::vector<Hotspot> hotspots;
    std::vector<ItemPlacement> itemPlacements;

    bool operator==(const LevelFile&) const = default;

    // The reader that a header kind (1 to 4) selects; false for any other.
    static bool LayoutForKind(int32_t headerKind, LevelFileLayout& layout);
    static bool HasFourthImage(LevelFileLayout layout);

    // A scene name with its "V" and stage digit cut off, when its next-to-last
    // character is 'V' ("01_HouseV1" -> "01_House").
    static std::string BaseName(const std::string& name);
    // A name that becomes one path component: relative, no "..", no separator.
    static bool IsSafeSceneName(const std::string& name);
    // "./data/levels/%s/%sV%d/%sV%d.lvl"; false for an unsafe base name.
    static bool MakePath(const std::string& baseName, int stage, std::string& path);
    static bool IsBoxAndKeysPath(const std::string& path);
    // The path without its last (scene name length + 4) characters, keeping
    // the final separator. A file not named after its scene gets a wrong
    // folder, as it always did; a name longer than the path gives the path's
    // own folder.
    static std::string LevelFolder(const std::string& path, const std::string& sceneName);
    // folder + name for an image or movie named by the file; false when the
    // name is empty or unsafe.
    static bool JoinFolder(const std::string& folder, const std::string& name, std::string& path);
};
