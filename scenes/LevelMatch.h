#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Level.h"
#include "scenes/LevelObject.h"

class FontLayer;
class Layer;
class LayerManager;
class Mouse;
class SoundManager;
class SpriteAnim;
class UICanvas;
struct MatchStory;
struct MatchStoryAnim;
struct SceneRequest;

// The match scene: loose objects on an 800 x 600 picture are picked up
// (pixel-exact), carried at 256 x 256 under the pointer and dropped by their
// slot's top-left corner. Every match fills the slot, recounts the clue list
// and, once all objects are matched, ends the scene (through a completion
// window when the level file names one). Two story scenes add animations,
// sounds and rules of their own.
class LevelMatch : public Level {
public:
    static constexpr size_t kMaxRecords = 1000;
    static constexpr size_t kMaxAnimations = 200;
    static constexpr int kActiveRecords = 12;
    static constexpr int kCarriedSize = 256;
    static constexpr int kCarriedHalf = 128;
    static constexpr float kDropReach = 50.0f;
    static constexpr int kMissesToReturn = 3;
    static constexpr const char* kCanvasName = "LevelPlaceCanvas";
    static constexpr const char* kWrongClickSound = "./data/sfx/Common/WrongClick.ogg";
    static constexpr const char* kButtonSound = "./data/sfx/Common/ButtonClick.ogg";
    static constexpr const char* kCompletionSound = "./data/sfx/Common/Welldone.ogg";
    static constexpr const char* kSuccessSounds[3] = {"./data/sfx/Common/ItemSuccess1.ogg",
                                                      "./data/sfx/Common/ItemSuccess2.ogg",
                                                      "./data/sfx/Common/ItemSuccess3.ogg"};
    static constexpr int kEffectsChannel = 3;
    static constexpr int kAmbientChannel = 1;
    // The run-time clue text id of an object without a clue line.
    static constexpr int kNoText = -1;

    // The chapter name plays no part.
    // levelBytes: the level file as the factory read it; null reads the
    // file at the path.
    LevelMatch(const std::string& chapter, const std::string& levelFile,
               const std::vector<uint8_t>* levelBytes = nullptr);
    ~LevelMatch() override;
    LevelMatch(const LevelMatch&) = delete;
    LevelMatch& operator=(const LevelMatch&) = delete;

    // The level manager's creator for match scenes.
    static std::unique_ptr<Level> Create(const SceneRequest& request);

    int Update(float dt) override;
    UICanvas* GetCanvas() override;
    void OnMouseMove(Mouse* mouse, int dx, int dy) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void OnRightButton(Mouse* mouse, int pressed) override;
    void OnKey(int scanCode, int down) override;

    void PickObject(Mouse* mouse);
    void DropObject(Mouse* mouse);
    void DropBack();
    void UpdateClueText(LevelObject& object);
    void Complete();
    void ShowMessage(const std::string& key);

    void ShowIntro();
    void OpenMenuWindow();
    void OpenHintWindow();
    void CloseIntro();
    void CloseMenu();
    void CloseHint();
    void CloseMessage();
    void CloseCompletion();

    // Button callbacks run from the Game's pending slot. Each acts only when
    // the current scene is the match scene whose canvas took the press.
    static void OnMenuButton();
    static void OnHintButton();
    static void OnIntroClose();
    static void OnMenuResume();
    static void OnHintClose();
    static void OnMessageClose();
    static void OnCompletionClose();

    const std::string& GetIntroKey() const { return introKey_; }
    const std::string& GetCompletionKey() const { return completionKey_; }
    int GetMatchedCount() const { return matchedCount_; }
    int GetObjectCount() const { return static_cast<int>(objects_.size()); }
    int GetSlotCount() const { return static_cast<int>(slots_.size()); }
    const LevelObject& GetObject(int index) const { return *objects_[static_cast<size_t>(index)]; }
    const LevelObject& GetSlot(int index) const { return *slots_[static_cast<size_t>(index)]; }
    const LevelObject* GetCarried() const { return carried_; }
    int GetMissCount() const { return missCount_; }
    int GetAnimationCount() const { return static_cast<int>(animations_.size()); }
    const SpriteAnim* GetAnimation(int index) const { return animations_[static_cast<size_t>(index)].get(); }
    const SpriteAnim* GetStoryAnimation() const { return storyAnim_; }
    int GetWindow() const { return window_; }
    int GetWindowButton() const { return windowButton_; }
    int GetWindowText() const { return windowText_; }
    bool IsWindowOpen() const { return windowOpen_; }
    int GetMenuButton() const { return menuButton_; }
    int GetHintButton() const { return hintButton_; }
    bool IsHelpMode() const { return helpMode_; }
    int GetHelpQuad() const { return helpQuad_; }
    float GetHelpAlpha() const { return helpAlpha_; }
    bool IsCurtainShown() const { return curtainShown_; }
    bool IsCurtainOpening() const { return curtainOpening_; }
    float GetCurtainAlpha() const { return curtainAlpha_; }
    bool IsBackAnimationOn() const { return backAnimOn_; }
    float GetBackAnimationPosition() const { return backAnimPosition_; }
    int GetAmbientSound() const { return ambientSound_; }
    int GetSecondMusic() const { return secondMusic_; }
    int GetCompletionSound() const { return completionSound_; }
    int GetWrongClickIndex() const { return wrongClickIndex_; }
    int GetSuccessIndex() const { return successIndex_; }
    int GetWrongClickSound(int index) const { return wrongClickSounds_[index]; }
    int GetSuccessSound(int index) const { return successSounds_[index]; }
    int GetButtonSound() const { return buttonSound_; }
    // The layer of this scene's group, or null.
    Layer* FindLayer(const char* layerName) const;

private:
    void LoadLevelFile(const std::string& path, const std::vector<uint8_t>* levelBytes);
    void AddSceneLayer(const char* layerName, const std::string& image, int depth);
    void LoadBackAnimation(const std::string& image, float speed, int y);
    void UpdateBackAnimation(float dt);
    void BuildClueList();
    void LoadSounds();
    void LoadStoryContent();
    void AddAnimation(std::unique_ptr<SpriteAnim> anim);
    void StartStoryAnim(const MatchStoryAnim& row, bool storyAnim);
    void WrongClick(int px, int py);
    void WrongDrop(int px, int py);
    // The story rules of a match; false when one refuses it.
    bool RunStoryRules(const LevelObject& object);
    bool HasActiveObject(const char* idName) const;
    void ShowHelpQuad(float left, float top, float right, float bottom, float uLeft, float vTop);
    void EndHelpMode();
    void ShowTimedMessage(const char* text);
    void RemoveWindowElements();
    std::string Lookup(const std::string& key) const;
    // The line at a clue slot's place; kNoText when none was made.
    static int AddClueLine(FontLayer& font, int slot, const std::string& text);
    static LevelMatch* CurrentMatch();

    LayerManager* layers_ = nullptr;
    SoundManager* sounds_ = nullptr;
    const MatchStory* story_ = nullptr;
    std::string introKey_;
    std::string completionKey_;
    int matchedCount_ = 0;
    std::vector<std::unique_ptr<LevelObject>> objects_;
    std::vector<std::unique_ptr<LevelObject>> slots_;
    int backgroundQuad_ = -1;
    int hidingQuad_ = -1;
    LevelObject* carried_ = nullptr;
    float savedX_ = 0.0f, savedY_ = 0.0f, savedW_ = 0.0f, savedH_ = 0.0f;
    Layer* matchAnimLayer_ = nullptr;
    std::vector<std::unique_ptr<SpriteAnim>> animations_;
    std::unique_ptr<UICanvas> canvas_;
    int menuButton_ = 0;
    int hintButton_ = 0;
    int window_ = 0;
    int windowButton_ = 0;
    int windowText_ = 0;
    bool windowOpen_ = false;
    int successIndex_ = 0;
    int successSounds_[3] = {0, 0, 0};
    int wrongClickIndex_ = 0;
    int wrongClickSounds_[3] = {0, 0, 0};
    int buttonSound_ = 0;
    int ambientSound_ = -1;
    int secondMusic_ = 0;
    int completionSound_ = 0;
    int missCount_ = 0;
    bool backAnimOn_ = false;
    float backAnimPosition_ = 0.0f;
    float backAnimSpeed_ = 0.0f;
    int backAnimY_ = 0;
    std::string backAnimImage_;
    int backQuadA_ = -1;
    int backQuadB_ = -1;
    bool curtainShown_ = false;
    bool curtainOpening_ = false;
    int curtainQuad_ = -1;
    float curtainAlpha_ = 0.0f;
    bool helpMode_ = false;
    int helpQuad_ = -1;
    float helpAlpha_ = 0.0f;
    SpriteAnim* storyAnim_ = nullptr;
    // Set when this scene's canvas takes a press, so only the scene whose
    // button queued a callback acts on it.
    bool callbackQueued_ = false;
};
