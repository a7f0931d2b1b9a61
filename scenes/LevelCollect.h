#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Level.h"
#include "scenes/FoundObjectFlight.h"
#include "scenes/LevelObject.h"

class FontLayer;
class Layer;
class LayerManager;
class LevelManager;
class SoundManager;
class SpriteAnim;
class UICanvas;
struct CollectSceneRule;
struct SceneRequest;

// The hidden-object scene: a full-screen picture with up to twelve listed
// objects. Clicking a listed object finds it (it flies out and its clue line
// dims or recounts), clicking elsewhere is a miss, and three quick misses
// freeze the scene for five seconds. With every object found the completion
// window shows the reward item; closing it, any press, or a click on the item
// hands the item over and returns to the entry scene.
class LevelCollect : public Level {
public:
    static constexpr int kMaxObjects = 1000;
    static constexpr int kMaxFlights = 1000;
    static constexpr int kMaxClickAnims = 200;
    // No click animation is added once this many exist.
    static constexpr int kClickAnimLimit = 198;
    static constexpr int kListed = 12;
    static constexpr int kEffectsChannel = 3;
    static constexpr const char* kPenaltySound = "./data/sfx/Common/Penalty.ogg";
    static constexpr const char* kWelldoneSound = "./data/sfx/Common/Welldone.ogg";
    static constexpr const char* kClueFont = "./data/gfx/Common/Fonts/ClueFont.png";
    static constexpr const char* kStarParticles = "./data/gfx/Particles/Star_Yellow.png";

    // Which window of the scene is up on the game HUD canvas.
    enum class Window { None, Intro, Pause, Hint, Completion };

    // The chapter is not used.
    // levelBytes: the level file as the factory read it; null reads the
    // file at the path.
    LevelCollect(const std::string& chapter, const std::string& levelFile,
                 const std::vector<uint8_t>* levelBytes = nullptr);
    ~LevelCollect() override;

    // The level manager's creator for hidden-object scenes.
    static std::unique_ptr<Level> Create(const SceneRequest& request);

    int Update(float dt) override;
    void OnMouseMove(Mouse* mouse, int dx, int dy) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void LoadState(const char* text) override;
    // Twelve characters: '0' for an object still to find, else '1'.
    void SaveState(std::string& out) override;
    void Enter() override;
    void Leave() override;
    // Cut before a 'V' that is the entry's second-to-last character.
    void SetEntry(const char* value) override;
    void ShowMenu() override;
    void ShowHint() override;
    void OpenCaseFile() override;
    void OpenMap() override;
    // The inventory bar's click on the reward item lying in the scene.
    void TakeReward() override;

    // Hands the reward over and returns to the entry, once per scene.
    void Complete();
    // The intro closed or skipped: play begins.
    void Start();
    void ShowIntro();
    void ShowCompletion();
    void CloseWindow();

    // A flight for the object on the upper objects layer, appended to the
    // list (nothing once it holds kMaxFlights).
    static void StartFoundAnimation(const LevelObject& object, Layer* upperLayer,
                                    std::vector<std::unique_ptr<FoundObjectFlight>>& flights);

    // Button callbacks, run from the Game's pending slot: each acts only on a
    // current hidden-object scene whose window it belongs to is still up.
    static void OnMenuResume();
    static void OnMenuQuit();
    static void OnIntroClose();
    static void OnCompletionClose();
    static void OnHintClose();

    int GetObjectCount() const { return static_cast<int>(objects_.size()); }
    const LevelObject& GetObject(int index) const { return *objects_[static_cast<size_t>(index)]; }
    int GetFlightCount() const { return static_cast<int>(flights_.size()); }
    const FoundObjectFlight& GetFlight(int index) const { return *flights_[static_cast<size_t>(index)]; }
    int GetClickAnimCount() const { return static_cast<int>(clickAnims_.size()); }
    const std::string& GetRewardItem() const { return rewardItem_; }
    const std::string& GetIntroKey() const { return introKey_; }
    const std::string& GetCompletionKey() const { return completionKey_; }
    bool IsIntroOpen() const { return flags[0]; }
    bool IsCompletionOpen() const { return flags[1]; }
    bool IsWindowOpen() const { return windowOpen_; }
    Window GetWindow() const { return window_; }
    int GetWindowElement(int index) const { return elements_[static_cast<size_t>(index)]; }
    bool IsPenaltyOn() const { return penaltyOn_; }
    float GetPenaltyTimer() const { return penaltyTimer_; }
    float GetMissCounter() const { return missCounter_; }
    int GetPenaltySound() const { return penaltySound_; }
    int GetCompletionSound() const { return completionSound_; }
    bool IsBackArrowShown() const { return arrowShown_; }
    const SpriteAnim* GetBackArrow() const { return backArrow_.get(); }
    bool IsBackAnimationOn() const { return backAnimOn_; }
    float GetBackAnimationPosition() const { return backAnimPosition_; }
    int GetBackAnimationQuad(int strip) const { return strip == 0 ? backQuadA_ : backQuadB_; }
    int GetHintQuad() const { return hintQuad_; }
    bool IsCompleted() const { return completed_; }
    const std::string& GetFolder() const { return folder_; }
    // The clue lines' suffix key: "remaining" where grouped lines are centred.
    const char* SuffixKey() const;

private:
    // Reading the level file; the scene stays empty when it fails.
    void ReadLevelFile(const std::string& path, const std::vector<uint8_t>* levelBytes);
    // Removed first when it exists; fullScreenQuad (when given) receives the
    // id of a quad over the whole screen.
    void AddFileLayer(const char* layerName, const std::string& image, int depth, int* fullScreenQuad);
    void SetUpBackAnimation(const std::string& image, float speed, int y);
    void MakeObjectQuads();
    void MakeSceneAnimations();
    void BuildClueList();
    // A clue line at its slot; a group's line is centred in the gallery.
    int AddClueLine(const std::string& text, bool grouped, int slot);
    void UpdateBackAnimation(float dt);
    void UpdatePenalty(float dt);
    void UpdateFlights(float dt);
    void RefreshClue(const FoundObjectFlight& flight);
    void CheckCompletion();
    void RunCompletionRules();
    void Found(LevelObject& object, int position, int px, int py);
    void Miss(int px, int py);
    void StartPenalty();
    // The first active object under the pointer, by list position; -1: none.
    int HitObject(int px, int py) const;
    void RecordFound(int position);
    void AddClickAnim(const char* layerName, float x, float y, bool loop, int frameTime);
    void RemoveWindowElements();
    void StopPenalty();
    void ReleaseCompletionSound();

    static LevelCollect* Current();
    static LayerManager* Layers();
    static SoundManager* Sounds();
    static LevelManager* Levels();
    static UICanvas* HUDCanvas();
    static std::string Lookup(const std::string& key);
    Layer* SceneLayer(const char* layerName) const;
    Layer* SharedLayer(const char* layerName) const;
    FontLayer* ClueFont() const;

    const CollectSceneRule* rule_ = nullptr;
    std::string introKey_;
    std::string completionKey_;
    std::string rewardItem_;
    std::string folder_;
    std::vector<std::unique_ptr<LevelObject>> objects_;
    std::vector<std::unique_ptr<FoundObjectFlight>> flights_;
    int backgroundQuad_ = -1;
    int hidingQuad_ = -1;
    std::vector<std::unique_ptr<SpriteAnim>> clickAnims_;
    std::array<int, 3> successSounds_{};
    int nextSuccess_ = 0;
    std::array<int, 3> wrongSounds_{};
    int nextWrong_ = 0;
    bool backAnimOn_ = false;
    float backAnimPosition_ = 0.0f;
    float backAnimSpeed_ = 0.0f;
    int backAnimY_ = 0;
    std::string backAnimImage_;
    int backQuadA_ = -1;
    int backQuadB_ = -1;
    int hintQuad_ = -1;
    bool windowOpen_ = false;
    Window window_ = Window::None;
    // Window; first button or text; second button or text; hint text.
    std::array<int, 4> elements_{};
    int completionSound_ = 0;
    std::unique_ptr<SpriteAnim> backArrow_;
    bool arrowShown_ = false;
    float missCounter_ = 0.0f;
    bool penaltyOn_ = false;
    float penaltyTimer_ = 0.0f;
    int penaltySound_ = 0;
    // The completion window opens once and the reward is handed over once:
    // a scene still current afterwards (no entry) keeps its ending.
    bool completionShown_ = false;
    bool completed_ = false;
};
