#include "game/LevelManager.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/Profile.h"
#include "platform/FileSystem.h"
#include "platform/RefusedFiles.h"

// The scene factory: the class a name makes, the level file it reads, and
// the creator the start-up installed for that class.

namespace {

const char* const kPuzzleNames[] = {
    "ChestRingClickRotate", "EvilEye",          "DuckSmash",           "CanvasFlip",
    "ImaginariumClubs",     "ImaginariumDust",  "ImaginariumZulaikha", "MagicRoomLockRotate",
    "PriestBox",            "WindmillFlowerCutting",
};

bool IsPuzzleName(const std::string& name) {
    return std::find(std::begin(kPuzzleNames), std::end(kPuzzleNames), name) != std::end(kPuzzleNames);
}

bool IsSafeSceneName(const std::string& name) {
    return FileSystem::IsSafeRelativeName(name) && name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

void LevelManager::SetSceneCreator(SceneClass sceneClass, SceneCreator creator) {
    scenes_.SetCreator(sceneClass, std::move(creator));
}

std::string LevelManager::BoxAndKeysPath(int number) {
    return "./data/levels/BoxesAndKeys0" + std::to_string(number) + ".lvl";
}

bool LevelManager::IsBoxAndKeysName(const std::string& name) {
    for (int i = 1; i <= kBoxAndKeysFiles; ++i) {
        if (name == BoxAndKeysPath(i)) return true;
    }
    return false;
}

bool LevelManager::ChooseSceneClass(const std::string& name, int32_t headerKind, SceneClass& sceneClass) {
    if (name.rfind("avi_", 0) == 0 || name == "Conversation_Butler_1.avi") {
        sceneClass = SceneClass::Conversation;
    } else if (IsBoxAndKeysName(name)) {
        sceneClass = SceneClass::BoxAndKeys;
    } else if (IsPuzzleName(name)) {
        sceneClass = SceneClass::Puzzle;
    } else if (headerKind == 1) {
        sceneClass = SceneClass::Collect;
    } else if (headerKind == 2) {
        sceneClass = SceneClass::Place;
    } else if (headerKind == 3) {
        sceneClass = SceneClass::Match;
    } else if (headerKind == 4) {
        sceneClass = SceneClass::Adventure;
    } else {
        return false;
    }
    return true;
}

int LevelManager::KindOf(SceneClass sceneClass) {
    switch (sceneClass) {
        case SceneClass::Conversation: return static_cast<int>(LevelKind::Conversation);
        case SceneClass::BoxAndKeys:
        case SceneClass::Puzzle: return static_cast<int>(LevelKind::Puzzle);
        case SceneClass::Collect: return static_cast<int>(LevelKind::Collect);
        case SceneClass::Place: return static_cast<int>(LevelKind::Place);
        case SceneClass::Match: return static_cast<int>(LevelKind::Match);
        case SceneClass::Adventure: return static_cast<int>(LevelKind::Adventure);
    }
    return 0;
}

bool LevelManager::MakeLevelPath(const std::string& name, int stage, std::string& path) {
    const std::string base = Profile::CutVersion(name);
    if (!IsSafeSceneName(base)) return false;
    const std::string version = base + "V" + std::to_string(stage);
    path = "./data/levels/" + base + "/" + version + "/" + version + ".lvl";
    return true;
}

int32_t LevelManager::HeaderKind(std::span<const uint8_t> bytes) {
    if (bytes.size() < 8) return 0;
    return static_cast<int32_t>(uint32_t(bytes[4]) | uint32_t(bytes[5]) << 8 | uint32_t(bytes[6]) << 16 |
                                uint32_t(bytes[7]) << 24);
}

bool LevelManager::ReadLevelFile(const std::string& path, std::vector<uint8_t>& bytes) {
    return FileSystem::ReadBinary(path, FileKind{"a level file", kMaxLevelFileBytes}, bytes);
}

bool LevelManager::LevelPathOf(const std::string& name, std::string& path) const {
    if (IsBoxAndKeysName(name)) {
        path = name;
        return true;
    }
    const Profile* profile = CurrentProfile();
    return MakeLevelPath(name, profile ? profile->GetLevelStage(Profile::CutVersion(name)) : 0, path);
}

bool LevelManager::ResolveRequest(const std::string& chapter, const std::string& name, SceneRequest& request) {
    // A name that would reach a path unsafely makes nothing; the six fixed
    // boxes-and-keys paths are names of their own.
    const bool boxes = IsBoxAndKeysName(name);
    if (!boxes && !IsSafeSceneName(name)) return false;

    request = SceneRequest{};
    request.chapter = chapter;
    request.name = name;
    LevelPathOf(name, request.path);
    // Read whole, once, for every name (also for conversations and puzzles,
    // which normally have none): the scene made decodes these bytes.
    auto bytes = std::make_shared<std::vector<uint8_t>>();
    if (ReadLevelFile(request.path, *bytes)) request.levelFile = std::move(bytes);
    const int32_t headerKind = request.levelFile ? HeaderKind(*request.levelFile) : 0;
    if (!ChooseSceneClass(name, headerKind, request.sceneClass)) {
        // A boxes-and-keys scene is saved under the name its file stores
        // ("Level01"), which has no level file of its own: it starts its file
        // again.
        std::string path;
        if (!boxes && scenes_.FindStoredBoxes(name, path) && IsBoxAndKeysName(path)) {
            return ResolveRequest(chapter, path, request);
        }
        if (request.levelFile) {
            RefusedFiles::Report(request.path, request.levelFile->size() < 8
                                                   ? std::string("too short to hold its kind")
                                                   : "kind " + std::to_string(headerKind) + " names no scene (1 to 4)");
        }
        return false;
    }
    // Made by name alone: no level file of theirs is decoded.
    if (request.sceneClass == SceneClass::Conversation || request.sceneClass == SceneClass::Puzzle) {
        request.levelFile.reset();
    }
    return true;
}

bool LevelManager::HasCheck(const std::string& name) const {
    std::string path;
    return checked_ && checked_->name == name && LevelPathOf(name, path) && path == checked_->namePath;
}

bool LevelManager::CanCreateLevel(const std::string& name) {
    checked_.reset();
    CheckedScene check;
    // The namer decodes the level file as the scene would: one that makes no
    // scene gives no name.
    if (!ResolveRequest(chapterName_, name, check.request) || !scenes_.GetCreator(check.request.sceneClass)) {
        return false;
    }
    check.sceneName = SceneNameOf(check.request);
    if (check.sceneName.empty()) return false;
    check.name = name;
    LevelPathOf(name, check.namePath);
    checked_ = std::move(check);
    return true;
}

std::string LevelManager::LearnSceneName(const std::string& path) {
    if (IsBoxAndKeysName(path)) return path;
    if (!CanCreateLevel(path)) return std::string();
    // The scene is made to learn the name it gives itself, from the bytes the
    // check read.
    SceneRequest trial = checked_->request;
    trial.chapter.clear();
    const std::unique_ptr<Level> made = MakeScene(trial);
    if (!made) {
        checked_.reset();
        return std::string();
    }
    // A conversation calls itself "CONVERSATION_" and its video, a name that
    // makes nothing: it is asked for by the path.
    if (made->GetKind() == static_cast<int>(LevelKind::Conversation)) return path;
    const std::string learned = made->GetName();
    // What was read serves the switch to the learned name only when that name
    // leads to the same level file.
    std::string learnedPath;
    if (LevelPathOf(learned, learnedPath) && learnedPath == checked_->namePath) {
        checked_->name = learned;
        checked_->request.name = learned;
    } else {
        checked_.reset();
    }
    return learned;
}

std::unique_ptr<Level> LevelManager::MakeScene(const SceneRequest& request) {
    const SceneCreator& creator = scenes_.GetCreator(request.sceneClass);
    if (!creator) return nullptr;
    std::unique_ptr<Level> level = creator(request);
    if (!level) return nullptr;
    level->SetKind(KindOf(request.sceneClass));
    level->Leave();
    return level;
}

std::unique_ptr<Level> LevelManager::CreateLevel(const std::string& chapter, const std::string& name) {
    if (scenes_.IsEmpty() && !toldNoScenes_) {
        // A start-up that forgot SceneCreators::Install would otherwise show
        // only a black screen.
        toldNoScenes_ = true;
        std::fprintf(stderr, "morvalene: no scene classes are installed; \"%s\" makes no scene\n", name.c_str());
    }
    SceneRequest request;
    if (!ResolveRequest(chapter, name, request)) return nullptr;
    return MakeScene(request);
}
