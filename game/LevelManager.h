#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/AmbientGroups.h"
#include "game/Level.h"
#include "game/SceneCatalog.h"

class CaseFile;
class GameHUD;
class InventoryHUD;
class Layer;
class LayerManager;
class Map;
class Mouse;
class Profile;
class SoundManager;
class UICanvas;
class VideoLayer;

// One ambient sound of the chapter: the path it was loaded from, its id and
// its timing in dt units.
struct AmbientSound {
    std::string name;
    int soundId = 0;
    float period = 0.0f;
    float timer = 0.0f;
    float factor = 0.0f;
};

// Holds the current scene and everything that lives across scenes: the
// shared "LEVELMANAGER" layers, the skip canvas, the persistent case file and
// map, and the HUDs. Makes scenes by name, switches between them (at once or
// through a fade to black), updates the current one and routes input to it.
class LevelManager {
public:
    static constexpr const char* kGroup = "LEVELMANAGER";
    static constexpr const char* kTransitionLayer = "TransitionSpriteLayer";
    static constexpr const char* kCaseFileName = "CASEFILE";
    static constexpr const char* kMapName = "MAP";
    static constexpr size_t kRequestCapacity = 255;
    static constexpr int kFadeMode = 2;
    static constexpr int kAtOnceMode = 1;

    // Sound ids of the common effects: 1 to 19 are loaded, the rest stay 0.
    static constexpr int kEffectSlots = 100;
    static constexpr int kCommonEffects = 19;
    static constexpr int kWrongClickSfx = 1;
    static constexpr int kTravelSfx = 4;
    static constexpr int kMaxAmbientSounds = 99;
    static constexpr int kMusicChannel = 1;
    static constexpr int kEffectsChannel = 3;

    // The layers and the canvas come from the Game's layer manager, the
    // sounds from its sound manager.
    LevelManager();
    // The same over another sound manager (null: no sounds), which must
    // outlive this object.
    explicit LevelManager(SoundManager* sounds);
    ~LevelManager();
    LevelManager(const LevelManager&) = delete;
    LevelManager& operator=(const LevelManager&) = delete;

    // Shutdown: unloads the scene and releases the skip canvas and the HUDs.
    // Call it while the layer manager lives; the destructor calls it too.
    void Release();

    // Mode 1 switches at once, mode 2 fades through black first, any other
    // mode only records the request. Refused while a fade runs.
    void GoToLevel(const char* name, const char* entry, int mode);
    void SwitchLevel();
    // The scene factory: null when the name makes no scene.
    std::unique_ptr<Level> CreateLevel(const std::string& chapter, const std::string& name);
    // Whether CreateLevel would make a scene of the name: a class, its creator,
    // and a level file that names the scene (a missing, cut-short or foreign
    // file names none). Nothing is made to find out; what the check read is
    // kept for the switch to the name that follows, which reads no file again
    // while the name's stage still gives the same level file.
    bool CanCreateLevel(const std::string& name);
    // The name the scene of a sequence entry's path gives itself, learned by
    // making it once; a boxes-and-keys path and a conversation (whose own name
    // makes nothing) keep the path. Empty when it makes no scene. The level
    // file is read once: the check is kept for the switch to that name.
    std::string LearnSceneName(const std::string& path);
    // A scene asked for could not be made while none was current (a chapter's
    // first or saved scene, a sequence entry): the flow leads back to the main
    // menu. Cleared by UnloadLevel.
    bool IsSceneMissing() const { return sceneMissing_; }
    // The six fixed boxes-and-keys paths (1 to 6), which are names of their own.
    static constexpr int kBoxAndKeysFiles = 6;
    static std::string BoxAndKeysPath(int number);
    static bool IsBoxAndKeysName(const std::string& name);
    int Update(float dt);
    int UnloadLevel();
    bool IsActive() const;
    bool IsFinished() const;

    // Starts loading a chapter file: the loading screen, then the profile's
    // saved scene or the chapter's start (its video first, when it has one).
    // False, with no loading started, when the file is refused.
    bool LoadChapter(const char* path);
    // The "Skip Story" button's callback, on the Game's level manager.
    static void OnSkipStory();
    void EndChapterVideo();
    static constexpr const char* kChapterVideoLayer = "CinematicVideoLayer";
    static constexpr int kChapterVideoChannel = 4;
    static constexpr int kLoadingStart = -50;
    bool IsLoading() const { return loading_; }
    int GetLoadingStep() const { return step_; }
    int GetStepCount() const { return stepCount_; }
    int GetProgressQuad() const { return progressQuad_; }
    const std::string& GetFirstScene() const { return firstScene_; }
    VideoLayer* GetChapterVideoLayer() const { return chapterVideoLayer_; }
    int GetChapterVideoSound() const { return chapterVideoSound_; }

    void OnMouseMove(Mouse* mouse, int dx, int dy);
    void OnLeftButton(Mouse* mouse, int pressed);
    void OnRightButton(Mouse* mouse, int pressed);
    void OnKey(int scanCode, int down);

    Level* GetCurrentLevel() const { return current_; }
    // Null until the first update.
    GameHUD* GetGameHUD() const { return gameHUD_.get(); }
    InventoryHUD* GetInventoryHUD() const { return inventoryHUD_.get(); }
    // Made with the manager; null after Release.
    CaseFile* GetCaseFile() const { return caseFile_.get(); }
    Map* GetMap() const { return map_.get(); }
    UICanvas* GetSkipCanvas() const { return skipCanvas_.get(); }
    void RebuildHUDs();

    // Common effects, music and ambience.
    void LoadCommonSfx();
    // -1 outside 1 to 100, else 1. The wrong-click (1) and travel (4)
    // effects rotate over their three copies, so quick repeats overlap.
    int PlaySfx(int index);
    int GetEffect(int index) const;
    void MuteMusic();
    void RestoreMusicVolume();
    // The hidden-object scenes' bottom bar on "HOLUI".
    void ShowHolUi(bool show);
    // The chapter's four tracks on the music channel, then their start:
    // the track and the rain loop.
    void LoadMusic();
    void StartMusic();
    // Stops and releases the four tracks; their ids go back to -1.
    void ReleaseMusic();
    int GetTrack() const { return track_; }
    int GetRain() const { return rain_; }
    int GetQuartersMusic() const { return quartersMusic_; }
    int GetBedroomMusic() const { return bedroomMusic_; }
    bool IsRainFading() const { return rainFading_; }
    float GetRainVolume() const { return rainVolume_; }
    // The eleven ambient sounds, then both group files.
    void LoadAmbience();
    // Nothing is added with the table full or when the file does not load.
    void AddAmbientSound(const char* path, float period, float factor);
    // Stops, releases and forgets every ambient sound.
    void ReleaseAmbience();
    const std::vector<AmbientSound>& GetAmbientSounds() const { return ambientSounds_; }
    const AmbientGroups& GetAmbientGroups() const { return groups_; }
    // The groups of a scene: its name without the last two characters
    // looked up in the scene table.
    void SelectLevelGroups(const char* sceneName);
    const AmbientGroups::Row& GetCurrentGroups() const { return currentGroups_; }
    void UpdateAmbience(float dt);

    // The tutorial: steps 1 to 8 in states 0 (not yet shown), 1 shown, 2 done.
    // Step 8 is read and written always, steps 1 to 7 only while the tutorial
    // runs; other numbers read 0 and are ignored.
    static constexpr int kTutorialSteps = 8;
    void SetTutorialMode(bool on) { tutorialMode_ = on; }
    bool IsTutorialMode() const { return tutorialMode_; }
    int GetTutorialStep(int step) const;
    void SetTutorialStep(int step, int state);
    // Popups 1 to 8 (8 also without the tutorial); any other number only
    // clears, and puts every step not done back to 0 when the tutorial runs.
    void ShowTutorialPopup(int popup);
    bool IsPopupShown() const { return popupShown_; }
    int GetPopupQuad() const { return popupQuad_; }
    float GetPopupAlpha() const { return popupAlpha_; }
    // Copied into the current profile unless it is being restored.
    void SetHardMode(bool on);
    bool IsHardMode() const { return hardMode_; }
    // The title (a string-bank key) of an exact scene id, or the empty text.
    const char* GetSceneTitle(const char* id) const;

    // The seam scenes are made through; a class without a creator makes no
    // scene. A new manager starts with the Game's catalog (Game::InstallScenes).
    void SetSceneCreator(SceneClass sceneClass, SceneCreator creator);
    void SetSceneNamer(SceneNamer namer) { scenes_.SetSceneNamer(std::move(namer)); }
    void SetSceneCatalog(const SceneCatalog& catalog) { scenes_ = catalog; }
    // The chapter the factory hands to the scenes it makes.
    void SetChapterName(const std::string& chapter) { chapterName_ = chapter; }
    const std::string& GetChapterName() const { return chapterName_; }

    bool IsTransitionRunning() const { return transitionRunning_; }
    // A switch waits for the next update to delete the replaced scene of the
    // name the new one takes.
    bool IsSwitchWaiting() const { return switchDeferred_; }
    bool IsFadingToBlack() const { return fadingToBlack_; }
    float GetTransitionAlpha() const { return transitionAlpha_; }
    int GetTransitionQuad() const { return transitionQuad_; }
    const std::string& GetPendingName() const { return pendingName_; }
    const std::string& GetPendingEntry() const { return pendingEntry_; }
    bool IsRainSuppressed() const { return rainSuppressed_; }
    // Replaced scenes still waiting for the next update to delete them.
    int GetPendingDeletions() const { return static_cast<int>(toDelete_.size()); }

    // The factory's choice by name, then by the level file's header kind; the
    // first matching rule wins. False when nothing matches.
    static bool ChooseSceneClass(const std::string& name, int32_t headerKind, SceneClass& sceneClass);
    bool ResolveRequest(const std::string& chapter, const std::string& name, SceneRequest& request);
    static int KindOf(SceneClass sceneClass);
    // The level file of a scene at a stage: "./data/levels/%s/%sV%d/%sV%d.lvl"
    // from the name without its "V" and digit. False for a name that must not
    // become part of a path (absolute, "..", a separator).
    static bool MakeLevelPath(const std::string& name, int stage, std::string& path);
    // The kind in the second int32 of a level file's bytes; 0 when they are
    // too short to hold it.
    static int32_t HeaderKind(std::span<const uint8_t> bytes);
    // The largest level file the scenes can use (an adventure file of a
    // thousand objects and hotspots and a placement for every item) takes
    // about 2.2 MiB; a larger one is refused unread.
    static constexpr size_t kMaxLevelFileBytes = size_t{16} << 20;
    // A level file whole, bounded by kMaxLevelFileBytes (a larger one named on
    // stderr); false when it cannot be read. Every level-file read goes here.
    static bool ReadLevelFile(const std::string& path, std::vector<uint8_t>& bytes);

    struct SharedLayer {
        const char* name;
        const char* image;
        int depth;
        int fontSize;  // 0: an image layer
    };

private:
    static constexpr const char* kSkipCanvasImage = "./data/gfx/Common/UI/LevelUI.png";

    // Every picture the shared layers and the skip canvas load, decoded side
    // by side while the manager is made.
    static std::vector<std::string> SharedPictures();
    // The switch from the new scene on: made (or a persistent screen),
    // entered, the HUDs chosen; it waits for the next update while a replaced
    // scene still holds the name the new one takes.
    void EnterScene(const std::string& name, const std::string& entry);
    // The name, and so the layer group, the scene made for a request takes.
    std::string SceneNameOf(const SceneRequest& request) const;
    // The level file a name gives at its stage now (a boxes-and-keys name is
    // its own); false for a name that must not become a path.
    bool LevelPathOf(const std::string& name, std::string& path) const;
    // A check for the name is kept and the name still gives its level file.
    bool HasCheck(const std::string& name) const;
    // The creator of the request's class, given its kind and left; null when
    // it has none or it makes nothing.
    std::unique_ptr<Level> MakeScene(const SceneRequest& request);
    void CreateSharedLayers();
    void AddSharedFontLayer(const SharedLayer& layer);
    Layer* FindSharedLayer(const char* name) const;
    Profile* CurrentProfile() const;
    // True when a travel rule refuses the request.
    bool RefuseTravel(const std::string& name);
    // The persistent screens, or a name CanCreateLevel accepts; else said on
    // stderr, and with no current scene to stay in the scene is missing.
    bool CanEnter(const std::string& name);
    void ReportUnmadeScene(const std::string& name);
    bool IsPersistent(const Level* level) const;
    void ClearTutorialLayers();
    // Every step that is not done goes back to 0.
    void ResetOpenSteps();
    void RunPopupFade(float dt);
    // Hides both HUDs on the case file, the map and the question and end
    // screens, shows them elsewhere.
    void SelectHUDVisibility();
    void RunFade(float dt);
    // The rain of the new scene: on at full volume in a rain scene, else
    // fading out.
    void SelectRain();
    void RunRainFade(float dt);
    // True when the update ends inside the loading.
    bool RunLoading(float dt);
    void FinishLoading();
    void StartChapterVideo();
    void RunChapterVideo(float dt);
    // The video's layer, sound and skip button go; the first scene starts
    // with the music and the black cover is cleared.
    void CloseChapterVideo();
    // The video's layer, sound and skip button only.
    void RemoveChapterVideo();
    // Ends a loading or a chapter video without starting any scene.
    void StopChapter();
    void ClearTransitionQuads();

    LayerManager* layers_ = nullptr;
    SoundManager* sounds_ = nullptr;
    Level* current_ = nullptr;
    // The current scene when it is not one of the persistent screens.
    std::unique_ptr<Level> scene_;
    // Every scene replaced since the last update: two switches in one frame
    // leave two.
    std::vector<std::unique_ptr<Level>> toDelete_;
    std::unique_ptr<CaseFile> caseFile_;
    std::unique_ptr<Map> map_;
    std::unique_ptr<GameHUD> gameHUD_;
    std::unique_ptr<InventoryHUD> inventoryHUD_;
    std::unique_ptr<UICanvas> skipCanvas_;

    bool tutorialMode_ = false;
    bool popupShown_ = false;
    int popupQuad_ = 0;
    float popupAlpha_ = 0.0f;
    std::array<int, kTutorialSteps> steps_{};
    bool hardMode_ = false;

    bool transitionRunning_ = false;
    bool fadingToBlack_ = false;
    float transitionAlpha_ = 0.0f;
    int transitionQuad_ = -1;
    std::string pendingName_;
    std::string pendingEntry_;
    bool switchDeferred_ = false;
    bool sceneMissing_ = false;
    std::string deferredName_;
    std::string deferredEntry_;
    std::string chapterName_;
    bool loading_ = false;
    std::string chapterVideo_;
    std::string firstScene_;
    int stepCount_ = 0;
    int step_ = 0;
    int progressQuad_ = -1;
    // Owned by the layer manager.
    VideoLayer* chapterVideoLayer_ = nullptr;
    int chapterVideoSound_ = -1;
    int houseMessage_ = 0;
    int crossroadMessage_ = 0;
    int mayorMessage_ = 0;
    // The rain scenes' rain is off (set by the crossroad rule).
    bool rainSuppressed_ = false;
    bool rainFading_ = false;
    float rainVolume_ = 0.0f;

    std::array<int, kEffectSlots> effects_{};
    int travelCounter_ = 0;
    int wrongClickCounter_ = 0;
    int track_ = -1;
    int rain_ = -1;
    int quartersMusic_ = -1;
    int bedroomMusic_ = -1;
    std::vector<AmbientSound> ambientSounds_;
    AmbientGroups groups_;
    AmbientGroups::Row currentGroups_{};
    bool released_ = false;

    SceneCatalog scenes_;
    // The last CanCreateLevel that found a scene to make, until a switch
    // makes it: the name asked, the level file that name gave, the request
    // with the file's bytes and the name the scene will take.
    struct CheckedScene {
        std::string name;
        std::string namePath;
        SceneRequest request;
        std::string sceneName;
    };
    std::optional<CheckedScene> checked_;
    // A request met an empty catalog: said once on stderr.
    bool toldNoScenes_ = false;
};
