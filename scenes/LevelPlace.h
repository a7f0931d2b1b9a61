#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Level.h"
#include "scenes/LevelObject.h"
#include "scenes/PlaceSlot.h"

class Layer;
class LayerManager;
class Mouse;
class SoundManager;
class SpriteAnim;
class UICanvas;
class VideoLayer;
struct PlaceScript;
struct SceneRequest;

// The place scene: objects taken out of a full-screen picture lie in a bar
// along the top; the player carries each back to its place, turned the right
// way. Placing the last one completes the scene. A few scenes, named in
// PlaceScripts, change the bar and add steps (potion order tests, quarter
// turns, story progressions).
class LevelPlace : public Level {
public:
    static constexpr int kBarPositions = 12;
    static constexpr int kMaxObjects = 1000;
    static constexpr int kMaxAnimations = 200;
    static constexpr int kEffectsChannel = 3;
    static constexpr int kAmbientChannel = 1;
    static constexpr float kCarriedSize = 256.0f;

    enum class WindowKind { None, Intro, Pause, Skip };

    // levelBytes: the level file as the factory read it; null reads the
    // file at the path.
    LevelPlace(const std::string& chapter, const std::string& path, const std::vector<uint8_t>* levelBytes = nullptr);
    ~LevelPlace() override;

    // The level manager's creator for place scenes.
    static std::unique_ptr<Level> Create(const SceneRequest& request);

    int Update(float dt) override;
    void OnMouseMove(Mouse* mouse, int dx, int dy) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void OnRightButton(Mouse* mouse, int pressed) override;
    void SaveState(std::string& out) override;
    void Enter() override;
    void Leave() override;
    void SetEntry(const char* value) override;
    void ShowMenu() override;
    void ShowHint() override;
    void OpenCaseFile() override;
    void OpenMap() override;
    bool IsCompletionPending() const override { return IsCompleting(); }

    void Complete();
    void CloseCompletion();
    void ShowIntro();
    void OpenMenuWindow();
    void OpenHintWindow();
    void CloseMenu();
    void CloseSkipDialog();

    // Button callbacks, run from the Game's pending slot: each acts only on a
    // current place scene whose window is still up.
    static void OnMenuResume();
    static void OnSkipYes();
    static void OnSkipNo();

    const PlaceScript& GetScript() const { return *script_; }
    bool IsCompleting() const { return flags[0]; }
    bool IsTesting() const { return testing_; }
    bool IsWindowUp() const { return windowElements_[0] != 0; }
    int GetWindow() const { return windowElements_[0]; }
    WindowKind GetWindowKind() const { return window_; }
    int GetWindowElement(int i) const { return windowElements_[static_cast<size_t>(i)]; }
    int GetObjectCount() const { return static_cast<int>(objects_.size()); }
    const LevelObject& GetObject(int i) const { return objects_[static_cast<size_t>(i)]; }
    int GetSlotCount() const { return slotCount_; }
    // Null once its object is placed (or beyond the slot count).
    const PlaceSlot* GetSlot(int position) const { return slots_[static_cast<size_t>(position)].get(); }
    const PlaceSlot* GetCarried() const { return carried_; }
    int GetPlacedCount() const { return placedCount_; }
    int GetPlacementOrder(int k) const { return placementOrder_[static_cast<size_t>(k)]; }
    int GetAnimationCount() const { return static_cast<int>(animations_.size()); }
    int GetMissCount() const { return missCount_; }
    float GetBarX0() const { return barX0_; }
    float GetBarY0() const { return barY0_; }
    float GetBarStep() const { return barStep_; }
    float GetZoomSize() const { return zoomSize_; }
    bool IsBackAnimationOn() const { return backAnimOn_; }
    float GetBackAnimationPosition() const { return backAnimPosition_; }
    int GetBackAnimationQuad(int strip) const { return strip == 0 ? backAnimQuadA_ : backAnimQuadB_; }
    VideoLayer* GetTestVideo() const { return testVideo_; }
    const std::string& GetTestVideoPath() const { return testVideoPath_; }
    bool IsTestSuccess() const { return testSuccess_; }
    int GetTestSound() const { return testSound_; }
    int GetCompletionSound() const { return completionSound_; }
    float GetCompletionTimer() const { return completionTimer_; }
    int GetAmbientSound() const { return ambientSound_; }
    int GetButtonSound() const { return buttonSound_; }
    const SpriteAnim* GetExitArrow() const { return exitArrow_.get(); }
    bool IsExitArrowShown() const { return exitArrowShown_; }
    int GetBackgroundQuad() const { return backgroundQuad_; }
    int GetHidingQuad() const { return hidingQuad_; }

    // The scene's layer names, in the order they are made.
    static const char* const kLayerNames[];
    static const int kLayerCount;

private:
    void LoadLevelFile(const std::string& path, const std::vector<uint8_t>* levelBytes);
    Layer* AddSceneLayer(const char* layerName, const std::string& imagePath, int depth);
    void SetUpBackAnimation(const std::string& imagePath, float speed, int y);
    void BuildBar();
    Layer* SceneLayer(const char* layerName) const;
    static Layer* SharedLayer(const char* layerName);

    bool BarPositionAt(int x, int y, int& position) const;
    void Take(int position);
    void TestPlacement(int x, int y);
    void Place(int x, int y);
    void Miss(int x, int y);
    void StartReturning();
    void AddAnimation(const char* sharedLayer, float x, float y, bool loop, int ticks);
    void StartPotionTest();
    bool UpdateTestVideo(float dt);
    void EndTestVideo();
    void FailedTest();
    void UpdateBackAnimation(float dt);
    void UpdateBar(float dt);
    void DrawCopy(PlaceSlot& slot, float px, float py, float dt);
    void StartDelayedCompletion();
    void RunProgression();
    void RemoveWindowElements();
    // The pause window, the skip offer, the map and the case file: refused
    // under a window, during a test video and while a completion waits (a
    // fade away then would lose the progression's switch).
    bool Refused() const { return IsWindowUp() || testing_ || IsCompleting(); }
    static LevelPlace* CurrentPlace(WindowKind window);
    static UICanvas* HUDCanvas();
    static std::string Lookup(const char* key);

    LayerManager* layers_ = nullptr;
    SoundManager* sounds_ = nullptr;
    const PlaceScript* script_ = nullptr;
    std::string introTextKey_;
    std::string completionTextKey_;  // read, not used by this scene
    std::vector<LevelObject> objects_;
    int slotCount_ = 0;
    std::array<std::unique_ptr<PlaceSlot>, kBarPositions> slots_{};
    PlaceSlot* carried_ = nullptr;
    int placedCount_ = 0;
    std::array<int, kMaxObjects> placementOrder_{};
    int backgroundQuad_ = 0;
    int hidingQuad_ = 0;
    std::vector<std::unique_ptr<SpriteAnim>> animations_;
    int successSoundNext_ = 0;
    std::array<int, 3> successSounds_{};
    int wrongSoundNext_ = 0;
    std::array<int, 3> wrongSounds_{};
    int buttonSound_ = 0;
    int ambientSound_ = -1;
    bool backAnimOn_ = false;
    float backAnimPosition_ = 0.0f;
    float backAnimSpeed_ = 0.0f;
    int backAnimY_ = 0;
    std::string backAnimImage_;
    int backAnimQuadA_ = 0;
    int backAnimQuadB_ = 0;
    // Which window the elements make up: a callback acts only on the scene
    // whose window queued it.
    WindowKind window_ = WindowKind::None;
    std::array<int, 4> windowElements_{};
    int missCount_ = 0;
    VideoLayer* testVideo_ = nullptr;
    // Set from the order test until its video has ended (or counted as ended
    // because it showed no frame): everything but the update is refused.
    bool testing_ = false;
    bool testNoPicture_ = false;
    std::string testVideoPath_;
    int testSound_ = 0;
    bool testSuccess_ = false;
    int completionSound_ = 0;
    float completionTimer_ = 0.0f;
    float barX0_ = 50.0f;
    float barY0_ = 10.0f;
    float barStep_ = 75.0f;
    float zoomSize_ = 175.0f;
    std::unique_ptr<SpriteAnim> exitArrow_;
    bool exitArrowShown_ = false;
};
