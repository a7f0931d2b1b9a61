#include "game/LevelManager.h"

#include <algorithm>
#include <cstdio>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/TutorialPopups.h"
#include "game/ui/CaseFile.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/Map.h"
#include "game/ui/UICanvas.h"

namespace {

// "%s" of a C text: a null one printed as "(null)", as the original runtime did.
std::string RequestText(const char* text, const char* nullText) {
    std::string out = text ? text : nullText;
    if (out.size() > LevelManager::kRequestCapacity) out.resize(LevelManager::kRequestCapacity);
    return out;
}

}  // namespace

LevelManager::LevelManager() : LevelManager(Game::Instance()->GetSoundManager()) {}

LevelManager::LevelManager(SoundManager* sounds) : layers_(Game::Instance()->GetLayerManager()), sounds_(sounds) {
    const auto pictures = layers_ ? layers_->PredecodeImages(SharedPictures()) : nullptr;
    inventoryHUD_ = std::make_unique<InventoryHUD>();
    inventoryHUD_->SetVisible(false);
    ambientSounds_.reserve(kMaxAmbientSounds);
    CreateSharedLayers();
    skipCanvas_ = std::make_unique<UICanvas>(layers_);
    skipCanvas_->Init(kGroup, "SkipCanvas", kSkipCanvasImage, UICanvas::kFontImage, 3105, 512, 512);
    LoadCommonSfx();
    // The scene classes come from the program's start-up, through the Game.
    scenes_ = Game::Instance()->GetSceneCatalog();
    // The two persistent screens live as long as the manager, hidden until
    // switched to.
    caseFile_ = std::make_unique<CaseFile>();
    caseFile_->Leave();
    map_ = std::make_unique<Map>();
    map_->Leave();
}

LevelManager::~LevelManager() { Release(); }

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
    // Checked before the current scene is left, so the player stays where she is.
    if ((mode == kAtOnceMode || mode == kFadeMode) && !CanEnter(pendingName_)) return;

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

bool LevelManager::CanEnter(const std::string& name) {
    if (name == kCaseFileName || name == kMapName || HasCheck(name) || CanCreateLevel(name)) return true;
    ReportUnmadeScene(name);
    return false;
}

void LevelManager::ReportUnmadeScene(const std::string& name) {
    const std::string where = current_ ? "staying in " + current_->GetName() : "back to the main menu";
    std::fprintf(stderr, "morvalene: cannot make the scene %s (no readable level file makes it); %s\n", name.c_str(),
                 where.c_str());
    if (!current_) sceneMissing_ = true;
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

std::string LevelManager::SceneNameOf(const SceneRequest& request) const { return scenes_.NameOf(request); }

void LevelManager::EnterScene(const std::string& name, const std::string& entry) {
    switchDeferred_ = false;
    if (name == kCaseFileName) {
        current_ = caseFile_.get();
    } else if (name == kMapName) {
        current_ = map_.get();
    } else {
        // The request's check read the level file; a switch asked for
        // without one (or whose stage has moved since) checks now.
        scene_.reset();
        if (HasCheck(name) || CanCreateLevel(name)) {
            // A scene's layers are named after it and its destructor removes
            // them by name, so a replaced scene of the name the new one takes
            // goes first. Its own code may be what asked for the switch: then
            // the new scene waits for the next update, which deletes the old
            // one, and the check waits with it.
            const std::string& newName = checked_->sceneName;
            const bool taken = std::any_of(toDelete_.begin(), toDelete_.end(), [&newName](const auto& old) {
                return old && old->GetName() == newName;
            });
            if (taken) {
                switchDeferred_ = true;
                deferredName_ = name;
                deferredEntry_ = entry;
                return;
            }
            SceneRequest request = std::move(checked_->request);
            checked_.reset();
            request.chapter = chapterName_;
            scene_ = MakeScene(request);
        }
        current_ = scene_.get();
    }
    if (!current_) {
        // Nothing was made (no check passed, or the creator made nothing): the
        // old scene has been left already.
        ReportUnmadeScene(name);
        return;
    }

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
    checked_.reset();
    sceneMissing_ = false;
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
    // The skip canvas is updated only while scenes play: the buttons the left
    // scene removed go now, or the menu would show them for good.
    if (skipCanvas_) skipCanvas_->Update(0.0f);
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

void LevelManager::RebuildHUDs() {
    if (caseFile_) caseFile_->RebuildQuads();
    if (map_) map_->RebuildQuads();
    if (gameHUD_) gameHUD_->RebuildQuads();
    if (inventoryHUD_) inventoryHUD_->RebuildQuads();
}
