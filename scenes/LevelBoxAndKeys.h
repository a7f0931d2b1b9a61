#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/Level.h"
#include "scenes/BoxKey.h"
#include "scenes/FoundObjectFlight.h"
#include "scenes/LevelObject.h"

class Layer;
class LayerManager;
class Mouse;
class SoundManager;
class SpriteAnim;
class UICanvas;
struct SceneRequest;

// The boxes-and-keys scene: boxes hidden in an 800 x 600 picture each carry
// a four-letter word. A found box flies out and opens the box view, where
// the player drags letter keys from a row of twelve into the four lock
// slots. Four right letters open the box; after a fade the completion text
// shows and the scene ends. Its texts are shown as written.
class LevelBoxAndKeys : public Level {
public:
    static constexpr size_t kMaxBoxes = 1000;
    static constexpr size_t kMaxFlights = 1000;
    static constexpr size_t kMaxClickAnims = 200;
    static constexpr int kKeyCount = 12;
    static constexpr int kLockSlots = 4;
    static constexpr int kActiveBoxes = 12;
    static constexpr float kOpenEnd = 3.0f;
    static constexpr int kEffectsChannel = 3;
    static constexpr int kAmbientChannel = 1;
    static constexpr const char* kCanvasName = "LevelCollectCanvas";
    static constexpr const char* kAmbientMusic = "./data/sfx/Ambient/SlowPiano.ogg";
    static constexpr const char* kKeySound = "./data/sfx/Common/buttonClick.ogg";
    static constexpr const char* kWrongSound = "./data/sfx/Common/WrongClick.ogg";
    static constexpr const char* kCompletionSound = "./data/sfx/Common/Welldone.ogg";
    static constexpr const char* kDropSound = "./data/sfx/Garden/Drop.ogg";
    static constexpr const char* kSuccessSounds[3] = {"./data/sfx/Common/ItemSuccess1.ogg",
                                                      "./data/sfx/Common/ItemSuccess2.ogg",
                                                      "./data/sfx/Common/ItemSuccess3.ogg"};
    static constexpr const char* kClosedBoxImage = "./data/gfx/Special/BoxesAndKeysClosedBox.png";
    static constexpr const char* kWordImages = "./data/gfx/Special/BoxesAndKeysImages.png";
    static constexpr const char* kKeysStraightImage = "./data/gfx/Special/KeysStraight.png";
    static constexpr const char* kKeysInsertedImage = "./data/gfx/Special/KeysInserted.png";
    static constexpr const char* kKeysPickedImage = "./data/gfx/Special/KeysPicked.png";
    static constexpr const char* kOpenedBoxImage = "./data/gfx/Special/BoxesAndKeysOpenedBox.png";
    static constexpr const char* kWaterDropImage = "./data/gfx/Anim/WaterDrop.png";
    static constexpr const char* kButterflyImage = "./data/gfx/Anim/Butterfly.png";
    static constexpr const char* kHintSearchText = "Click on a box and try to open it!";
    static constexpr const char* kSelectAnotherBox = "Select Another Box";
    static constexpr char kKeyLetters[kKeyCount] = {'A', 'T', 'S', 'O', 'N', 'M', 'L', 'K', 'I', 'G', 'E', 'D'};

    // One of the six words: its lock letters and its picture's cell.
    struct BoxWord {
        const char* word;
        char letters[kLockSlots];
        float u, v;
    };
    // The row of a word, matched exactly; null for any other.
    static const BoxWord* FindWord(const std::string& word);
    // The lock slot nearest to the point by Manhattan distance (ties to the
    // lower slot), 0..3, and its distance.
    static int NearestSlot(int px, int py, int& distance);
    // The key in the row under the point by the pick rule, or -1.
    static int KeyUnder(int px, int py);
    // The 22-character hint line of the lock letters.
    static std::string HintLine(const char letters[kLockSlots]);

    // The level-file path is also the scene's name until the file gives one.
    // levelBytes: the level file as the factory read it; null reads the
    // file at the path.
    explicit LevelBoxAndKeys(const std::string& levelFile, const std::vector<uint8_t>* levelBytes = nullptr);
    ~LevelBoxAndKeys() override;
    LevelBoxAndKeys(const LevelBoxAndKeys&) = delete;
    LevelBoxAndKeys& operator=(const LevelBoxAndKeys&) = delete;

    // The level manager's creator for the six boxes-and-keys paths.
    static std::unique_ptr<Level> Create(const SceneRequest& request);
    // The one of the six files that stores the scene name: a scene saved under
    // that name ("Level01") has no level file of its own and starts its file again.
    static bool FindStoredScene(const std::string& sceneName, std::string& path);

    int Update(float dt) override;
    UICanvas* GetCanvas() override;
    void OnMouseMove(Mouse* mouse, int dx, int dy) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void OnRightButton(Mouse* mouse, int pressed) override;
    void OnMiddleButton(int a, int b) override;
    void OnKey(int scanCode, int down) override;

    // Stores the word and opens the box view when it is one of the six;
    // otherwise the search goes on with every box shown again.
    void OpenBoxByWord(const std::string& word);
    void CloseBox();
    void ShowCompletion();
    void CloseCompletion();
    void CloseWindow();
    void CloseHint();
    void OpenPauseWindow();
    void OpenHintWindow();

    // Button callbacks run from the Game's pending slot. Each acts only when
    // the current scene is the boxes-and-keys scene whose canvas took the press.
    static void OnMenuButton();
    static void OnHintButton();
    static void OnSelectAnotherBox();
    static void OnCloseWindow();
    static void OnCloseCompletion();
    static void OnCloseHint();

    const std::string& GetIntroText() const { return introText_; }
    const std::string& GetCompletionText() const { return completionText_; }
    const std::string& GetImageFolder() const { return imageFolder_; }
    int GetBoxCount() const { return static_cast<int>(boxes_.size()); }
    const LevelObject& GetBox(int index) const { return *boxes_[static_cast<size_t>(index)]; }
    int GetFlightCount() const { return static_cast<int>(flights_.size()); }
    const FoundObjectFlight& GetFlight(int index) const { return *flights_[static_cast<size_t>(index)]; }
    // Null once the key sits in a lock slot (or while no box view is open).
    const BoxKey* GetKey(int index) const;
    int GetKeyCount() const { return static_cast<int>(keys_.size()); }
    const BoxKey* GetHeldKey() const { return heldKey_; }
    int GetClickAnimCount() const { return static_cast<int>(clickAnims_.size()); }
    int GetMenuButton() const { return menuButton_; }
    int GetHintButton() const { return hintButton_; }
    int GetSelectButton() const { return selectButton_; }
    bool IsWindowOpen() const { return windowOpen_; }
    int GetWindow() const { return windowElements_[0]; }
    int GetWindowElement(int index) const { return windowElements_[static_cast<size_t>(index)]; }
    bool IsBoxViewOpen() const { return boxViewOpen_; }
    bool IsBoxPicked() const { return boxPicked_; }
    bool IsOpening() const { return opening_; }
    float GetOpenValue() const { return openValue_; }
    int GetInsertedCount() const { return insertedCount_; }
    char GetLockLetter(int slot) const { return lockLetters_[static_cast<size_t>(slot)]; }
    const std::string& GetWord() const { return word_; }
    int GetSuccessIndex() const { return successIndex_; }
    int GetWrongIndex() const { return wrongIndex_; }
    int GetSuccessSound(int index) const { return successSounds_[static_cast<size_t>(index)]; }
    int GetWrongSound(int index) const { return wrongSounds_[static_cast<size_t>(index)]; }
    int GetKeySound() const { return keySound_; }
    int GetAmbientMusic() const { return ambientMusic_; }
    int GetCompletionSound() const { return completionSound_; }
    int GetOpenedBoxQuad() const { return openedBoxQuad_; }
    // A layer of this scene's group, or null.
    Layer* FindLayer(const char* layerName) const;

private:
    void LoadLevelFile(const std::string& path, const std::vector<uint8_t>* levelBytes);
    void AddSceneLayer(const char* layerName, const std::string& image, int depth);
    void LoadSounds();
    void AddAmbientAnimations();
    void ShowIntro();
    void AddClickAnim(const char* layerName, int px, int py, bool loop, int frameTime, int randomDelay,
                      const char* sound = nullptr);
    void OpenBox(const LevelBoxAndKeys::BoxWord& row);
    void SearchBoxes(int px, int py);
    void PickKey(int px, int py);
    void DropKey(int px, int py);
    void UpdateFlights(float dt);
    void UpdateOpening(float dt);
    void UpdateKeys(float dt);
    void PlaySuccess();
    void PlayWrong();
    void ShowAllBoxes();
    bool WindowElementUp() const;
    void RemoveWindowElements();
    static LevelBoxAndKeys* CurrentScene();

    LayerManager* layers_ = nullptr;
    SoundManager* sounds_ = nullptr;
    std::string introText_;
    std::string completionText_;
    std::string imageFolder_;
    std::vector<std::unique_ptr<LevelObject>> boxes_;
    std::vector<std::unique_ptr<FoundObjectFlight>> flights_;
    int backgroundQuad_ = -1;
    int hidingQuad_ = -1;
    std::vector<std::unique_ptr<BoxKey>> keys_;
    BoxKey* heldKey_ = nullptr;
    Layer* foundAnimLayer_ = nullptr;
    std::vector<std::unique_ptr<SpriteAnim>> clickAnims_;
    std::unique_ptr<UICanvas> canvas_;
    int menuButton_ = 0;
    int hintButton_ = 0;
    int successIndex_ = 0;
    std::array<int, 3> successSounds_{};
    int wrongIndex_ = 0;
    std::array<int, 3> wrongSounds_{};
    int keySound_ = 0;
    int ambientMusic_ = -1;
    bool windowOpen_ = false;
    // Window; first button; second button or text; hint text.
    std::array<int, 4> windowElements_{};
    int selectButton_ = 0;
    int completionSound_ = 0;
    bool boxViewOpen_ = false;
    bool boxPicked_ = false;
    std::array<char, kLockSlots> lockLetters_{' ', ' ', ' ', ' '};
    int insertedCount_ = 0;
    bool opening_ = false;
    int openedBoxQuad_ = -1;
    float openValue_ = 0.0f;
    std::string word_;
    bool completionShown_ = false;
    // Set when this scene's canvas takes a press, so only the scene whose
    // button queued a callback acts on it.
    bool callbackQueued_ = false;
};
