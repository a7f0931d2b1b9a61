/*
 * Turns a header kind into a reader layout and does the string work around level files: it cuts or
 * checks scene names, builds the path of a stage's file and joins a level's folder to the file
 * names stored in it. The functions share no state. Those that can refuse return false and leave
 * their output argument untouched, so a caller must test the result first.
 */
#include "scenes/LevelFile.h"

#include "game/LevelManager.h"
#include "platform/FileSystem.h"

// BoxAndKeys has no header kind here; IsBoxAndKeysPath tells it by the path instead.
bool LevelFile::LayoutForKind(int32_t headerKind, LevelFileLayout& layout) {
    switch (headerKind) {
        case 1: layout = LevelFileLayout::Collect; return true;
        case 2: layout = LevelFileLayout::Place; return true;
        case 3: layout = LevelFileLayout::Match; return true;
        case 4: layout = LevelFileLayout::Adventure; return true;
        default: return false;
    }
}

bool LevelFile::HasFourthImage(LevelFileLayout layout) {
    return layout == LevelFileLayout::Place || layout == LevelFileLayout::Match;
}

std::string LevelFile::BaseName(const std::string& name) {
    if (name.size() >= 2 && name[name.size() - 2] == 'V') return name.substr(0, name.size() - 2);
    return name;
}

bool LevelFile::IsSafeSceneName(const std::string& name) {
    return FileSystem::IsSafeRelativeName(name) && name.find_first_of("/\\") == std::string::npos;
}

bool LevelFile::MakePath(const std::string& baseName, int stage, std::string& path) {
    if (!IsSafeSceneName(baseName)) return false;
    const std::string version = baseName + "V" + std::to_string(stage);
    path = "./data/levels/" + baseName + "/" + version + "/" + version + ".lvl";
    return true;
}

bool LevelFile::IsBoxAndKeysPath(const std::string& path) { return LevelManager::IsBoxAndKeysName(path); }

std::string LevelFile::LevelFolder(const std::string& path, const std::string& sceneName) {
    // The 4 covers ".lvl". With scene "01_HouseV1", cut is 14, which leaves
    // "./data/levels/01_House/01_HouseV1/" of the path MakePath builds for stage 1.
    const size_t cut = sceneName.size() + 4;
    if (cut <= path.size()) return path.substr(0, path.size() - cut);
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool LevelFile::JoinFolder(const std::string& folder, const std::string& name, std::string& path) {
    if (name.empty() || !FileSystem::IsSafeRelativeName(name)) return false;
    path = folder + name;
    return true;
}
