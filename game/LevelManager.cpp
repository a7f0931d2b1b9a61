#include "game/LevelManager.h"

#include <algorithm>
#include <fstream>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/SoundManager.h"
#include "engine/VideoLayer.h"
#include "game/ChapterFile.h"
#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/SceneTitles.h"
#include "game/StringBank.h"
#include "game/TutorialPopups.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/Map.h"
#include "game/ui/UICanvas.h"
#include "platform/FileSystem.h"
#include "scenes/LevelConversation.h"
#include "scenes/LevelFileReader.h"
#include "scenes/SceneCreators.h"

namespace {

constexpr const char* kBoxAndKeysPrefix = "./data/levels/BoxesAndKeys0";

const char* const kPuzzleNames[] = {
    "ChestRingClickRotate", "EvilEye",          "DuckSmash",           "CanvasFlip",
    "ImaginariumClubs",     "ImaginariumDust",  "ImaginariumZulaikha", "MagicRoomLockRotate",
    "PriestBox",            "WindmillFlowerCutting",
};

bool IsBoxAndKeysName(const std::string& name) {
    for (int i = 1; i <= 6; ++i) {
        if (name == kBoxAndKeysPrefix + std::to_string(i) + ".lvl") return true;
    }
    return false;
}

bool IsPuzzleName(const std::string& name) {
    return std::find(std::begin(kPuzzleNames), std::end(kPuzzleNames), name) != std::end(kPuzzleNames);
}

bool IsSafeSceneName(const std::string& name) {
    return FileSystem::IsSafeRelativeName(name) && name.find_first_of("/\\") == std::string::npos;
}

// "%s" of a C text: a null one printed as "(null)", as the original runtime did.
std::string RequestText(const char* text, const char* nullText) {
    std::string out = text ? text : nullText;
    if (out.size() > LevelManager::kRequestCapacity) out.resize(LevelManager::kRequestCapacity);
    return out;
}

}  // namespace

LevelManager::LevelManager() : LevelManager(Game::Instance()->GetSoundManager()) {}

LevelManager::LevelManager(SoundManager* sounds) : layers_(Game::Instance()->GetLayerManager()), sounds_(sounds) {
    inventoryHUD_ = std::make_unique<InventoryHUD>();
    inventoryHUD_->SetVisible(false);
    ambientSounds_.reserve(kMaxAmbientSounds);
    CreateSharedLayers();
    skipCanvas_ = std::make_unique<UICanvas>(layers_);
    skipCanvas_->Init(kGroup, "SkipCanvas", "./data/gfx/Common/UI/LevelUI.png",
                      "./data/gfx/Common/Fonts/ClueFont.png", 3105, 512, 512);
    LoadCommonSfx();
    SceneCreators::Install(*this);
    // The two persistent screens live as long as the manager, hidden until
    // switched to.
    caseFile_ = std::make_unique<CaseFile>();
    caseFile_->Leave();
    map_ = std::make_unique<Map>();
    map_->Leave();
}

LevelManager::~LevelManager() { Release(); }

void LevelManager::CreateSharedLayers() {
    static const SharedLayer kLayers[] = {
        {"ArrowLeftLayer", "./data/gfx/Anim/ArrowLeft.png", 3000, 0},
        {"ArrowForwardLayer", "./data/gfx/Anim/ArrowForward.png", 3000, 0},
        {"MagnifyingGlassAnim", "./data/gfx/Anim/Investigate.png", 3000, 0},
        {"LoadingScreenLayer", "./data/gfx/Common/Loading.png", 4000, 0},
        {"ProgressBarLayer", "./data/gfx/Common/ProgressBar.png", 4100, 0},
        {"HOLParticlesLayer", "./data/gfx/Anim/Particles.png", 5000, 0},
        {"IndicatorParticlesLayer", "./data/gfx/Anim/Sparkle.png", 2010, 0},
        {"AdventureHintLayer", "./data/gfx/Anim/AdventureHint.png", 2010, 0},
        {kTransitionLayer, "./data/gfx/Common/LevelTransition.png", 10000, 0},
        {"WrongClickAnimationLayer", "./data/gfx/Anim/WrongClick.png", 1000, 0},
        {"ObjectFoundAnimationLayer", "./data/gfx/Anim/ObjectFoundAnimation.png", 1900, 0},
        {"WelldoneAnimationLayer1", "./data/gfx/Anim/Well.png", 2500, 0},
        {"WelldoneAnimationLayer2", "./data/gfx/Anim/Done.png", 2500, 0},
        {"HOLUI", "./data/gfx/Common/HOLUI.png", 1000, 0},
        {"TutorialLayer", "./data/gfx/Common/Tutorial.png", 1998, 0},
        {"TutorialLayer2", "./data/gfx/Common/Tutorial2.png", 1998, 0},
        {"SmallFont", "./data/gfx/Common/Fonts/SmallFont.png", 2900, 384},
        {"HintList", "./data/gfx/Common/HintList.png", 1900, 0},
        {"SubtitleLayer", "./data/gfx/Common/Fonts/ClueFont.png", 3500, 512},
        {"VideoBars", "./data/gfx/Common/VideoBars.png", 3102, 0},
    };
    if (!layers_) return;
    for (const SharedLayer& layer : kLayers) {
        if (layer.fontSize > 0) {
            AddSharedFontLayer(layer);
            continue;
        }
        layers_->AddImageLayer(kGroup, layer.name, layer.image);
        layers_->SetLayerDepth(kGroup, layer.name, layer.depth);
    }
}

void LevelManager::AddSharedFontLayer(const SharedLayer& layer) {
    if (layers_->AddFontLayer(kGroup, layer.name, layer.image, layer.fontSize, layer.fontSize) == 0) {
        layers_->SetLayerDepth(kGroup, layer.name, layer.depth);
    }
}

void LevelManager::Release() {
    if (released_) return;
    released_ = true;
    UnloadLevel();
    toDelete_.clear();
    if (skipCanvas_) {
        skipCanvas_->RemoveAll();
        skipCanvas_->Release();
        skipCanvas_.reset();
    }
    caseFile_.reset();
    map_.reset();
    gameHUD_.reset();
}

Layer* LevelManager::FindSharedLayer(const char* name) const {
    return layers_ ? layers_->FindLayer(kGroup, name) : nullptr;
}

Profile* LevelManager::CurrentProfile() const {
    ProfileManager* players = Game::Instance()->GetProfileManager();
    return players ? players->GetCurrentProfile() : nullptr;
}

bool LevelManager::IsPersistent(const Level* level) const {
    return level != nullptr && (level == caseFile_.get() || level == map_.get());
}


void LevelManager::SetSceneCreator(SceneClass sceneClass, SceneCreator creator) {
    creators_[static_cast<size_t>(sceneClass)] = std::move(creator);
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

int32_t LevelManager::ReadHeaderKind(const std::string& path) {
    std::ifstream in(FileSystem::Resolve(path), std::ios::binary);
    uint8_t head[8] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return 0;
    return static_cast<int32_t>(uint32_t(head[4]) | uint32_t(head[5]) << 8 | uint32_t(head[6]) << 16 |
                                uint32_t(head[7]) << 24);
}

bool LevelManager::FindBoxAndKeysPath(const std::string& sceneName, std::string& path) {
    if (sceneName.empty()) return false;
    for (int i = 1; i <= 6; ++i) {
        const std::string candidate = kBoxAndKeysPrefix + std::to_string(i) + ".lvl";
        LevelFile file;
        if (LevelFileReader::Read(candidate, LevelFileLayout::BoxAndKeys, file) == LevelFileStatus::Ok &&
            file.sceneName == sceneName) {
            path = candidate;
            return true;
        }
    }
    return false;
}

bool LevelManager::ResolveRequest(const std::string& chapter, const std::string& name, SceneRequest& request) {
    // A name that would reach a path unsafely makes nothing; the six fixed
    // boxes-and-keys paths are names of their own.
    const bool boxes = IsBoxAndKeysName(name);
    if (!boxes && !IsSafeSceneName(name)) return false;

    request.chapter = chapter;
    request.name = name;
    int32_t headerKind = 0;
    if (!boxes) {
        const Profile* profile = CurrentProfile();
        const int stage = profile ? profile->GetLevelStage(Profile::CutVersion(name)) : 0;
        MakeLevelPath(name, stage, request.path);
        // Read for every name, also for conversations and puzzles.
        headerKind = ReadHeaderKind(request.path);
    }
    if (!ChooseSceneClass(name, headerKind, request.sceneClass)) {
        // A boxes-and-keys scene is saved under the name its file stores
        // ("Level01"), which has no level file of its own: it starts its file
        // again.
        std::string path;
        if (boxes || !FindBoxAndKeysPath(name, path)) return false;
        return ResolveRequest(chapter, path, request);
    }
    if (boxes) request.path = name;
    return true;
}

bool LevelManager::CanCreateLevel(const std::string& name) {
    SceneRequest request;
    return ResolveRequest(chapterName_, name, request) && creators_[static_cast<size_t>(request.sceneClass)];
}

std::unique_ptr<Level> LevelManager::CreateLevel(const std::string& chapter, const std::string& name) {
    SceneRequest request;
    if (!ResolveRequest(chapter, name, request)) return nullptr;
    const SceneCreator& creator = creators_[static_cast<size_t>(request.sceneClass)];
    if (!creator) return nullptr;
    std::unique_ptr<Level> level = creator(request);
    if (!level) return nullptr;
    level->SetKind(KindOf(request.sceneClass));
    level->Leave();
    return level;
}

bool LevelManager::RefuseTravel(const std::string& name) {
    struct Rule {
        const char* scene;
        const char* stageOf;
        int stage;
        bool below;  // refused below the stage, else at it
        const char* key;
        int LevelManager::*slot;
    };
    static const Rule kRules[] = {
        {"02_Street", "HouseHOL", 1, false, "I should search this room before going outside",
         &LevelManager::houseMessage_},
        {"02_Street", "03_MayorLounge", 9, false,
         "I should talk to the mayor about the town records before going outside!", &LevelManager::mayorMessage_},
        {"08_Crossroad1", "07_Shop", 4, true, "This path leads away from the town",
         &LevelManager::crossroadMessage_},
    };
    Profile* profile = CurrentProfile();
    // The messages go on the game HUD's canvas, which comes with the HUD.
    UICanvas* canvas = gameHUD_ ? gameHUD_->GetCanvas() : nullptr;
    for (const Rule& rule : kRules) {
        if (name != rule.scene) continue;
        int& slot = this->*rule.slot;
        if (canvas && slot != 0 && canvas->Contains(slot)) canvas->Remove(slot);
        slot = 0;
        if (!profile) continue;
        const int stage = profile->GetLevelStage(rule.stageOf);
        if (rule.below ? stage < rule.stage : stage == rule.stage) {
            if (canvas) {
                const StringBank* bank = Game::Instance()->GetStringBank();
                slot = canvas->ShowTimedMessage(bank ? bank->Lookup(rule.key) : rule.key, 4.0f);
            }
            return true;
        }
    }
    if (name == "08_Crossroad1" && profile) rainSuppressed_ = profile->GetLevelStage("08_Crossroad1") < 3;
    return false;
}

void LevelManager::GoToLevel(const char* name, const char* entry, int mode) {
    if (transitionRunning_) return;
    pendingName_ = RequestText(name, "");
    pendingEntry_ = RequestText(entry, "(null)");
    if (RefuseTravel(pendingName_)) return;

    if (mode == kAtOnceMode) {
        SwitchLevel();
    } else if (mode == kFadeMode) {
        transitionAlpha_ = 0.0f;
        transitionRunning_ = true;
        fadingToBlack_ = true;
        if (Layer* layer = FindSharedLayer(kTransitionLayer)) {
            transitionQuad_ = layer->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
            layer->SetQuadAlpha(transitionQuad_, 0.0f);
        }
    }
}

void LevelManager::ClearTutorialLayers() {
    for (const char* name : {"TutorialLayer", "TutorialLayer2"}) {
        if (Layer* layer = FindSharedLayer(name)) layer->ClearQuads();
    }
}

void LevelManager::SwitchLevel() {
    if (tutorialMode_ && steps_[1] == 1) steps_[1] = 2;
    ClearTutorialLayers();
    if (inventoryHUD_) inventoryHUD_->ResetSceneItems();
    if (tutorialMode_ && FindSharedLayer(TutorialPopups::kLayer1)) {
        popupShown_ = false;
        ResetOpenSteps();
    }

    if (current_) {
        current_->Leave();
        // The old scene may be the one whose code asked for the switch: it is
        // deleted at the next update, never here.
        if (!IsPersistent(current_)) toDelete_.push_back(std::move(scene_));
        current_ = nullptr;
    }
    EnterScene(pendingName_, pendingEntry_);
}

std::string LevelManager::SceneNameOf(const SceneRequest& request) {
    LevelFileLayout layout = LevelFileLayout::BoxAndKeys;
    switch (request.sceneClass) {
        case SceneClass::Conversation: return LevelConversation::kNamePrefix + request.name;
        case SceneClass::Puzzle: return request.name;
        case SceneClass::BoxAndKeys: break;
        case SceneClass::Collect: layout = LevelFileLayout::Collect; break;
        case SceneClass::Place: layout = LevelFileLayout::Place; break;
        case SceneClass::Match: layout = LevelFileLayout::Match; break;
        case SceneClass::Adventure: layout = LevelFileLayout::Adventure; break;
    }
    LevelFile file;
    if (LevelFileReader::Read(request.path, layout, file) == LevelFileStatus::Ok) {
        return file.sceneName.substr(0, Level::kNameCapacity);
    }
    // What the scene is left with when its file does not read.
    return request.sceneClass == SceneClass::BoxAndKeys ? request.path : std::string();
}

void LevelManager::EnterScene(const std::string& name, const std::string& entry) {
    switchDeferred_ = false;
    if (name == kCaseFileName) {
        current_ = caseFile_.get();
    } else if (name == kMapName) {
        current_ = map_.get();
    } else {
        // A scene's layers are named after it and its destructor removes them
        // by name, so a replaced scene of the name the new one takes goes
        // first. Its own code may be what asked for the switch: then the new
        // scene waits for the next update, which deletes the old one.
        SceneRequest request;
        if (!toDelete_.empty() && ResolveRequest(chapterName_, name, request)) {
            const std::string newName = SceneNameOf(request);
            const bool taken = std::any_of(toDelete_.begin(), toDelete_.end(), [&newName](const auto& old) {
                return old && old->GetName() == newName;
            });
            if (taken) {
                switchDeferred_ = true;
                deferredName_ = name;
                deferredEntry_ = entry;
                return;
            }
        }
        scene_ = CreateLevel(chapterName_, name);
        current_ = scene_.get();
    }
    if (!current_) return;

    current_->SetEntry(entry.c_str());
    Profile* profile = CurrentProfile();
    if (profile) current_->LoadState(profile->GetLevelFlags(name).c_str());
    current_->Enter();
    if (profile && current_->GetKind() != static_cast<int>(LevelKind::Conversation) && !IsPersistent(current_)) {
        profile->SetSavedScene(current_->GetName(), current_->GetEntry());
    }
    if (inventoryHUD_) inventoryHUD_->ShowSceneItems(current_->GetName().c_str());
    SelectLevelGroups(current_->GetName().c_str());
    if (gameHUD_) SelectRain();
    SelectHUDVisibility();
}

void LevelManager::SelectHUDVisibility() {
    static const char* const kBareScenes[] = {"TutorialQuestionLevelV1", "ModeQuestionLevelV1", "EndScreenV2",
                                              "EndLevelV1", "EndLevelV2"};
    const std::string& name = current_->GetName();
    const bool bare = IsPersistent(current_) ||
                      std::find(std::begin(kBareScenes), std::end(kBareScenes), name) != std::end(kBareScenes);
    if (inventoryHUD_) inventoryHUD_->SetVisible(!bare);
    if (gameHUD_) gameHUD_->SetVisible(!bare);
}

void LevelManager::RunFade(float dt) {
    if (fadingToBlack_) {
        if (transitionAlpha_ >= 1.0f) {
            transitionAlpha_ = 1.0f;
            fadingToBlack_ = false;
            SwitchLevel();
        } else {
            transitionAlpha_ = std::min(transitionAlpha_ + 0.1f * dt, 1.0f);
        }
    } else {
        transitionAlpha_ -= 0.08f * dt;
        if (transitionAlpha_ < 0.0f) {
            transitionAlpha_ = 0.0f;
            transitionRunning_ = false;
            if (Layer* layer = FindSharedLayer(kTransitionLayer)) layer->ClearQuads();
            transitionQuad_ = -1;
        }
    }
    // The timeline runs without the layer too, so input is never refused for good.
    if (Layer* layer = FindSharedLayer(kTransitionLayer); layer && transitionQuad_ != -1) {
        layer->SetQuadAlpha(transitionQuad_, std::min(transitionAlpha_, 1.0f));
    }
}

int LevelManager::Update(float dt) {
    if (!gameHUD_) {
        gameHUD_ = std::make_unique<GameHUD>();
        gameHUD_->SetVisible(false);
    }
    if (skipCanvas_) skipCanvas_->Update(dt);
    toDelete_.clear();
    RunPopupFade(dt);
    if (transitionRunning_) RunFade(dt);
    // A switch that waited for its name's old scene to go (the fade's own
    // switch, just now, or one asked for since the last update).
    if (switchDeferred_) {
        toDelete_.clear();
        const std::string name = deferredName_, entry = deferredEntry_;
        EnterScene(name, entry);
    }
    if (loading_ && RunLoading(dt)) return 1;
    if (chapterVideoLayer_) {
        RunChapterVideo(dt);
        return 1;
    }
    if (inventoryHUD_) inventoryHUD_->Update(dt);
    gameHUD_->Update(dt);
    RunRainFade(dt);
    if (!current_) return -1;
    UpdateAmbience(dt);
    return current_->Update(dt);
}

int LevelManager::UnloadLevel() {
    switchDeferred_ = false;
    if (current_) {
        current_->Leave();
        if (!IsPersistent(current_)) scene_.reset();
        current_ = nullptr;
    }
    // A fade asked for before the unload would otherwise switch to its scene
    // later and refuse every request meanwhile.
    if (transitionRunning_) {
        transitionRunning_ = false;
        transitionAlpha_ = 0.0f;
        if (Layer* layer = FindSharedLayer(kTransitionLayer)) layer->ClearQuads();
        transitionQuad_ = -1;
    }
    ClearTutorialLayers();
    StopChapter();
    ReleaseMusic();
    return 1;
}

// A requested fade counts, and so does a switch waiting for the next update:
// with no scene current, only the update can make the requested one.
bool LevelManager::IsActive() const {
    return loading_ || chapterVideoLayer_ != nullptr || current_ != nullptr || transitionRunning_ || switchDeferred_;
}

bool LevelManager::IsFinished() const {
    return !loading_ && chapterVideoLayer_ == nullptr && current_ != nullptr && current_->IsFinished();
}

bool LevelManager::LoadChapter(const char* path) {
    if (gameHUD_) gameHUD_->SetVisible(false);
    if (inventoryHUD_) {
        inventoryHUD_->SetVisible(false);
        inventoryHUD_->ResetItems();
    }
    ReleaseMusic();
    ReleaseAmbience();
    ChapterFile file;
    if (!path || !ChapterFile::Read(path, file)) return false;

    loading_ = true;
    stepCount_ = file.stepCount;
    step_ = kLoadingStart;
    progressQuad_ = -1;
    chapterName_ = file.name;
    chapterVideo_ = file.video;
    firstScene_ = file.firstScene;
    if (ProfileManager* players = Game::Instance()->GetProfileManager()) players->SaveCurrent();
    Game::Instance()->SetCursor("HIDDEN");
    if (Layer* screen = FindSharedLayer("LoadingScreenLayer")) screen->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
    if (Layer* bar = FindSharedLayer("ProgressBarLayer")) {
        progressQuad_ = bar->AddQuad(-1000, -1000, -900, -900, 0.125f, 0, 0.875f, 0.125f, 0);
    }
    if (gameHUD_) gameHUD_->SetRainVisible(false);
    return true;
}

bool LevelManager::RunLoading(float dt) {
    Game::Instance()->SetCursor("HIDDEN");
    Layer* bar = FindSharedLayer("ProgressBarLayer");
    if (step_ < 0) {
        ++step_;
        if (step_ == 0 && sounds_) {
            LoadMusic();
            LoadAmbience();
        }
        return true;
    }
    if (step_ < stepCount_) {
        const float f = static_cast<float>(step_) / static_cast<float>(stepCount_);
        ++step_;
        if (bar) bar->SetQuad(progressQuad_, 132, 600, 132 + 768 * f, 696, 0.125f, 0, 0.125f + 0.75f * f, 0.125f, 0);
        return true;
    }
    Layer* cover = FindSharedLayer(kTransitionLayer);
    if (step_ == stepCount_) {
        ++step_;
        transitionAlpha_ = 0.0f;
        if (bar) bar->SetQuad(progressQuad_, 132, 600, 900, 696, 0.125f, 0, 0.875f, 0.125f, 0);
        if (cover) {
            transitionQuad_ = cover->AddQuad(0, 0, 1024, 768, 0, 0, 1, 1, 0);
            cover->SetQuadAlpha(transitionQuad_, 0.0f);
        }
    }
    transitionAlpha_ += 0.02f * dt;
    if (transitionAlpha_ < 1.0f) {
        if (cover) cover->SetQuadAlpha(transitionQuad_, transitionAlpha_);
        return false;
    }
    FinishLoading();
    return false;
}

void LevelManager::FinishLoading() {
    loading_ = false;
    Profile* profile = CurrentProfile();
    if (profile) profile->ApplyToGame();
    for (const char* name : {"LoadingScreenLayer", "ProgressBarLayer"}) {
        if (Layer* layer = FindSharedLayer(name)) layer->ClearQuads();
    }
    progressQuad_ = 0;
    Game::Instance()->SetCursor("NORMAL");
    if (gameHUD_) gameHUD_->ResetRain();

    if (profile && !profile->GetSavedScene().empty()) {
        std::string scene = profile->GetSavedScene();
        const std::string entry = profile->GetSavedEntry();
        // A saved scene that can no longer be made (a boxes-and-keys scene
        // whose file is gone) resumes in the scene it was entered from.
        if (!CanCreateLevel(scene) && !entry.empty()) scene = entry;
        GoToLevel(scene.c_str(), entry.c_str(), kAtOnceMode);
        StartMusic();
        ClearTransitionQuads();
        return;
    }
    if (chapterName_ == "Garden") {
        SetTutorialMode(true);
        for (int step = 1; step <= 4; ++step) SetTutorialStep(step, 0);
    }
    if (chapterVideo_ == ChapterFile::kNoVideo) {
        GoToLevel(firstScene_.c_str(), nullptr, kAtOnceMode);
        StartMusic();
        ClearTransitionQuads();
        return;
    }
    StartChapterVideo();
}

void LevelManager::StartChapterVideo() {
    const std::string path = "./data/gfx/Videos/" + chapterVideo_;
    if (layers_ && FileSystem::IsSafeRelativeName(chapterVideo_) &&
        layers_->AddVideoLayer(kGroup, kChapterVideoLayer, path, 0, 1.0f, 0.0f, 0.0f) == 0) {
        layers_->SetLayerDepth(kGroup, kChapterVideoLayer, 1000);
        chapterVideoLayer_ = dynamic_cast<VideoLayer*>(layers_->FindLayer(kGroup, kChapterVideoLayer));
    }
    // A video that does not open at all would never end: the chapter goes on
    // as if it had none.
    if (!chapterVideoLayer_ || !chapterVideoLayer_->GetRenderer()) {
        if (layers_) layers_->RemoveLayer(kGroup, kChapterVideoLayer);
        chapterVideoLayer_ = nullptr;
        GoToLevel(firstScene_.c_str(), nullptr, kAtOnceMode);
        StartMusic();
        ClearTransitionQuads();
        return;
    }
    if (sounds_) {
        chapterVideoSound_ = sounds_->Load((path + ".ogg").c_str(), kChapterVideoChannel);
        sounds_->Play(chapterVideoSound_);
    }
    if (skipCanvas_) {
        const StringBank* bank = Game::Instance()->GetStringBank();
        skipCanvas_->AddButton(820, 20, 158, 60, bank ? bank->Lookup("Skip Story") : "Skip Story", "MEDIUM",
                               &LevelManager::OnSkipStory, 0);
    }
}

void LevelManager::RunChapterVideo(float dt) {
    transitionAlpha_ -= 0.02f * dt;
    if (transitionAlpha_ > 0.0f) {
        if (Layer* cover = FindSharedLayer(kTransitionLayer)) {
            cover->SetQuadAlpha(transitionQuad_, std::min(transitionAlpha_, 1.0f));
        }
    } else {
        ClearTransitionQuads();
    }
    chapterVideoLayer_->Update(dt);
    if (chapterVideoLayer_->IsFinished()) CloseChapterVideo();
}

void LevelManager::OnSkipStory() {
    if (LevelManager* levels = Game::Instance()->GetLevelManager()) levels->EndChapterVideo();
}

void LevelManager::EndChapterVideo() {
    if (!chapterVideoLayer_) return;
    chapterVideoLayer_->Stop();
    CloseChapterVideo();
}

void LevelManager::RemoveChapterVideo() {
    if (layers_) layers_->RemoveLayer(kGroup, kChapterVideoLayer);
    chapterVideoLayer_ = nullptr;
    if (sounds_ && chapterVideoSound_ > 0) sounds_->Remove(chapterVideoSound_);
    chapterVideoSound_ = 0;
    if (skipCanvas_) skipCanvas_->RemoveAll();
}

void LevelManager::CloseChapterVideo() {
    RemoveChapterVideo();
    GoToLevel(firstScene_.c_str(), nullptr, kAtOnceMode);
    StartMusic();
    // Also when the video ends by itself: one shorter than the fade would
    // leave the black cover over the first scene.
    ClearTransitionQuads();
}

void LevelManager::StopChapter() {
    if (chapterVideoLayer_) {
        chapterVideoLayer_->Stop();
        RemoveChapterVideo();
    }
    if (!loading_) return;
    // A chapter left while loading would otherwise go on loading behind the
    // main menu and leave its screen's quads for the next chapter.
    loading_ = false;
    for (const char* name : {"LoadingScreenLayer", "ProgressBarLayer"}) {
        if (Layer* layer = FindSharedLayer(name)) layer->ClearQuads();
    }
    progressQuad_ = -1;
    ClearTransitionQuads();
    Game::Instance()->SetCursor("NORMAL");
}

void LevelManager::ClearTransitionQuads() {
    if (Layer* cover = FindSharedLayer(kTransitionLayer)) cover->ClearQuads();
    transitionQuad_ = -1;
}

void LevelManager::OnMouseMove(Mouse* mouse, int dx, int dy) {
    if (transitionRunning_) return;
    if (skipCanvas_ && mouse) skipCanvas_->OnMouseMove(*mouse, dx, dy);
    if (gameHUD_) gameHUD_->OnMouseMove(mouse, dx, dy);
    if (current_) current_->OnMouseMove(mouse, dx, dy);
    if (inventoryHUD_) inventoryHUD_->OnMouseMove(mouse, dx, dy);
}

void LevelManager::OnLeftButton(Mouse* mouse, int pressed) {
    if (transitionRunning_) return;
    if (skipCanvas_ && mouse) skipCanvas_->OnLeftButton(*mouse, pressed);
    if (inventoryHUD_ && inventoryHUD_->OnLeftButton(mouse, pressed) == 1) return;
    if (gameHUD_ && gameHUD_->OnLeftButton(mouse, pressed) == 1) return;
    if (current_) current_->OnLeftButton(mouse, pressed);
}

void LevelManager::OnRightButton(Mouse* mouse, int pressed) {
    if (transitionRunning_) return;
    if (skipCanvas_ && mouse) skipCanvas_->OnRightButton(*mouse, pressed);
    if (gameHUD_ && gameHUD_->OnRightButton(mouse, pressed) == 1) return;
    if (current_) current_->OnRightButton(mouse, pressed);
}

void LevelManager::OnKey(int scanCode, int down) {
    if (transitionRunning_) return;
    if (gameHUD_) gameHUD_->OnKey(scanCode, down);
    if (current_) current_->OnKey(scanCode, down);
}

void LevelManager::RebuildHUDs() {
    if (caseFile_) caseFile_->RebuildQuads();
    if (map_) map_->RebuildQuads();
    if (gameHUD_) gameHUD_->RebuildQuads();
    if (inventoryHUD_) inventoryHUD_->RebuildQuads();
}

int LevelManager::GetTutorialStep(int step) const {
    if (step == kTutorialSteps) return steps_[kTutorialSteps - 1];
    if (step >= 1 && step < kTutorialSteps && tutorialMode_) return steps_[static_cast<size_t>(step - 1)];
    return 0;
}

void LevelManager::SetTutorialStep(int step, int state) {
    if (step == kTutorialSteps || (step >= 1 && step < kTutorialSteps && tutorialMode_)) {
        steps_[static_cast<size_t>(step - 1)] = state;
    }
}

void LevelManager::ResetOpenSteps() {
    for (int& state : steps_) {
        if (state != 2) state = 0;
    }
}

void LevelManager::ShowTutorialPopup(int popup) {
    ClearTutorialLayers();
    Layer* layer = FindSharedLayer(TutorialPopups::LayerOf(popup));
    if (!layer) return;
    // Popup 8 shows even without the tutorial.
    if (!tutorialMode_ && popup != TutorialPopups::kCount) return;
    popupQuad_ = -1;
    popupShown_ = false;
    if (const TutorialPopups::Row* row = TutorialPopups::Find(popup)) {
        popupQuad_ = layer->AddQuad(row->left, row->top, row->right, row->bottom, row->uLeft, row->vTop,
                                    row->uRight, row->vBottom, 0.0f);
    }
    if (popupQuad_ != -1) {
        layer->SetQuadAlpha(popupQuad_, 0.0f);
        popupAlpha_ = 0.0f;
        popupShown_ = true;
    } else {
        popupShown_ = false;
        ResetOpenSteps();
    }
}

void LevelManager::RunPopupFade(float dt) {
    if (!popupShown_) return;
    if (popupAlpha_ < 1.0f) popupAlpha_ += 0.1f * dt;
    popupAlpha_ = std::min(popupAlpha_, 1.0f);
    // Set on both layers: only the one holding the quad changes.
    for (const char* name : {TutorialPopups::kLayer1, TutorialPopups::kLayer2}) {
        if (Layer* layer = FindSharedLayer(name)) layer->SetQuadAlpha(popupQuad_, popupAlpha_);
    }
}

void LevelManager::SetHardMode(bool on) {
    hardMode_ = on;
    Profile* profile = CurrentProfile();
    if (profile && !profile->IsRestoring()) profile->SetHardMode(on);
}

const char* LevelManager::GetSceneTitle(const char* id) const { return id ? SceneTitles::Find(id) : ""; }

void LevelManager::LoadCommonSfx() {
    static const char* const kFiles[kCommonEffects] = {
        "./data/sfx/Common/WrongClick.ogg",    "./data/sfx/Common/WrongClick.ogg",
        "./data/sfx/Common/WrongClick.ogg",    "./data/sfx/Common/Travel.ogg",
        "./data/sfx/Common/Travel.ogg",        "./data/sfx/Common/Travel.ogg",
        "./data/sfx/Common/Investigate.ogg",   "./data/sfx/Common/WindowOpen.ogg",
        "./data/sfx/Common/WindowClose.ogg",   "./data/sfx/Common/ItemCollect.ogg",
        "./data/sfx/Common/ItemWrongDrop.ogg", "./data/sfx/Common/ItemPlace.ogg",
        "./data/sfx/Common/PageTurn1.ogg",     "./data/sfx/Common/PageTurn2.ogg",
        "./data/sfx/Common/ClickGeneric.ogg",  "./data/sfx/Common/ItemPick.ogg",
        "./data/sfx/Common/ItemHover.ogg",     "./data/sfx/Common/GenericDrop.ogg",
        "./data/sfx/Common/Hint.ogg",
    };
    if (!sounds_) return;
    for (int i = 0; i < kCommonEffects; ++i) effects_[static_cast<size_t>(i) + 1] = sounds_->Load(kFiles[i], kEffectsChannel);
}

int LevelManager::PlaySfx(int index) {
    if (index < 1 || index > kEffectSlots) return -1;
    // Index 100 is accepted but lies one past the table: it plays nothing.
    if (index == kEffectSlots) return 1;
    int slot = index;
    if (index == kWrongClickSfx) {
        wrongClickCounter_ = (wrongClickCounter_ + 1) % 3;
        slot = kWrongClickSfx + wrongClickCounter_;
    } else if (index == kTravelSfx) {
        travelCounter_ = (travelCounter_ + 1) % 3;
        slot = kTravelSfx + travelCounter_;
    }
    const int id = effects_[static_cast<size_t>(slot)];
    if (sounds_ && id != 0) sounds_->Play(id);
    return 1;
}

int LevelManager::GetEffect(int index) const {
    return index >= 0 && index < kEffectSlots ? effects_[static_cast<size_t>(index)] : 0;
}

void LevelManager::MuteMusic() {
    if (sounds_) sounds_->SetVolume(track_, 0);
}

void LevelManager::RestoreMusicVolume() {
    if (sounds_) sounds_->SetVolume(track_, sounds_->GetChannelVolume(kMusicChannel));
}

void LevelManager::ShowHolUi(bool show) {
    Layer* layer = FindSharedLayer("HOLUI");
    if (!layer) return;
    layer->ClearQuads();
    if (show) layer->AddQuad(0, 640, 1024, 768, 0, 0.8333f, 1, 1, 0);
}

void LevelManager::LoadMusic() {
    if (!sounds_) return;
    track_ = sounds_->Load("./data/sfx/Background/Track.ogg", kMusicChannel);
    rain_ = sounds_->Load("./data/sfx/Background/Rain.ogg", kMusicChannel);
    quartersMusic_ = sounds_->Load("./data/sfx/Background/QuartersMusic.ogg", kMusicChannel);
    bedroomMusic_ = sounds_->Load("./data/sfx/Background/BedroomMusic.ogg", kMusicChannel);
}

void LevelManager::StartMusic() {
    if (!sounds_) return;
    sounds_->PlayLooping(track_);
    sounds_->PlayLooping(rain_);
}

void LevelManager::ReleaseMusic() {
    for (int* id : {&track_, &rain_, &quartersMusic_, &bedroomMusic_}) {
        if (sounds_ && *id > 0) {
            sounds_->Stop(*id);
            sounds_->Remove(*id);
        }
        *id = -1;
    }
}

void LevelManager::AddAmbientSound(const char* path, float period, float factor) {
    if (!sounds_ || !path || ambientSounds_.size() >= static_cast<size_t>(kMaxAmbientSounds)) return;
    const int id = sounds_->Load(path, kMusicChannel);
    if (id == 0) return;
    const float grown = period * factor;
    ambientSounds_.push_back({path, id, grown, grown, factor});
}

void LevelManager::ReleaseAmbience() {
    for (const AmbientSound& sound : ambientSounds_) {
        if (sounds_ && sound.soundId > 0) {
            sounds_->Stop(sound.soundId);
            sounds_->Remove(sound.soundId);
        }
    }
    ambientSounds_.clear();
}

void LevelManager::LoadAmbience() {
    struct Ambient {
        const char* path;
        float period;
        float factor;
    };
    static const Ambient kAmbience[] = {
        {"./data/sfx/Ambient/Airplane.ogg", 6100, 1.0f},
        {"./data/sfx/Ambient/Barking.ogg", 2800, 1.1f},
        {"./data/sfx/Ambient/Cat.ogg", 5200, 1.1f},
        {"./data/sfx/Ambient/Owl.ogg", 3200, 1.05f},
        {"./data/sfx/Ambient/Wind.ogg", 3000, 1.05f},
        {"./data/sfx/Ambient/Coin.ogg", 9000, 1.1f},
        {"./data/sfx/Ambient/Dishes.ogg", 4100, 1.0f},
        {"./data/sfx/Ambient/DoorOpenClose.ogg", 5400, 1.0f},
        {"./data/sfx/Ambient/GrandfatherClock.ogg", 4700, 1.1f},
        {"./data/sfx/Ambient/Lady.ogg", 12200, 1.1f},
        {"./data/sfx/Ambient/Stairs.ogg", 5100, 1.05f},
    };
    for (const Ambient& ambient : kAmbience) AddAmbientSound(ambient.path, ambient.period, ambient.factor);

    groups_.Clear();
    currentGroups_ = {};
    std::vector<std::string> names;
    names.reserve(ambientSounds_.size());
    for (const AmbientSound& sound : ambientSounds_) names.push_back(sound.name);
    groups_.LoadGroups("./data/sfx/Groups.sgrp", names);
    groups_.LoadLevels("./data/sfx/Levels.slvl");
}

void LevelManager::SelectLevelGroups(const char* sceneName) {
    // The last two characters go whatever they are ("MAP" looks up "M"); a
    // shorter name looks up the empty text, which no scene has.
    std::string base = sceneName ? sceneName : "";
    base.resize(base.size() >= 2 ? base.size() - 2 : 0);
    currentGroups_ = groups_.FindScene(base);
}

void LevelManager::SelectRain() {
    if (currentGroups_[AmbientGroups::kRainGroup] && !rainSuppressed_) {
        gameHUD_->SetRainVisible(true);
        rainVolume_ = 1.0f;
        rainFading_ = false;
        if (sounds_) sounds_->SetVolume(rain_, 100);
    } else {
        gameHUD_->SetRainVisible(false);
        rainFading_ = true;
    }
}

void LevelManager::RunRainFade(float dt) {
    if (!rainFading_ || rain_ == 0 || rain_ == -1) return;
    rainVolume_ = std::max(0.0f, rainVolume_ - 0.005f * dt);
    if (sounds_) sounds_->SetVolume(rain_, static_cast<int>(rainVolume_ * 100.0f));
}

void LevelManager::UpdateAmbience(float dt) {
    // A long frame skips the timers altogether.
    if (dt > 1.0f) return;
    for (AmbientSound& sound : ambientSounds_) {
        sound.timer -= dt;
        if (sound.timer >= 0.0f) continue;
        if (current_) SelectLevelGroups(current_->GetName().c_str());
        sound.period *= sound.factor;
        sound.timer = sound.factor * sound.period;
    }
}
