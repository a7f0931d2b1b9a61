#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/SceneCatalog.h"
#include "game/SequenceEntry.h"

class Window;
class LayerManager;
class Mouse;
class Keyboard;
class SoundManager;
class ProfileManager;
class StringBank;
class EmitterManager;
class Layer;
class SpriteAnim;
class LevelManager;
class CinematicPlayer;
class MainMenu;
class UICanvas;
class VideoLayer;
class SoundListener;
class AudioDevice;

// The one object that owns the managers and runs start-up, the frame and
// shutdown. Reached from everywhere through Game::Instance.
class Game {
public:
    using Callback = void (*)();

    static constexpr int kMaxSequenceEntries = 1000;
    static constexpr int kMaxPathLength = 255;
    static constexpr int kUISoundCount = 5;

    static Game* Instance();
    // Deletes the singleton; the managers were released by Shutdown before.
    static void DeleteGame();

    bool Init(Window* window);
    int Frame();
    int Shutdown();

    LayerManager* GetLayerManager() const { return layerManager_.get(); }
    Mouse* GetMouse() const { return mouse_.get(); }
    Keyboard* GetKeyboard() const { return keyboard_.get(); }
    SoundManager* GetSoundManager() const { return soundManager_.get(); }
    ProfileManager* GetProfileManager() const { return profileManager_.get(); }
    EmitterManager* GetEmitterManager() const { return emitterManager_.get(); }
    LevelManager* GetLevelManager() const { return levelManager_.get(); }
    CinematicPlayer* GetCinematicPlayer() const { return cinematicPlayer_.get(); }
    MainMenu* GetMainMenu() const { return mainMenu_.get(); }
    UICanvas* GetSkipCanvas() const { return skipCanvas_.get(); }
    StringBank* GetStringBank() const { return stringBank_.get(); }
    Window* GetWindow() const { return window_; }
    bool IsFullScreen() const { return fullScreen_; }
    bool IsDesktopResolution() const { return desktopResolution_; }
    bool IsGameCursor() const { return gameCursor_; }

    void SetDisplayOptions(bool fullScreen, bool desktopResolution);
    void SetGameCursor(bool on);
    void SetPendingCallback(Callback callback);
    // Texture rectangle of a cell of a 1024 x 768 sprite sheet.
    static void GetCellUV(int index, float* u, float* v, float* width, float* height, int cellSize);
    void LoadUISounds();
    void PlayUISound(int index);
    // One line of a clue list; returns the length written.
    int FormatClueText(const char* itemName, std::string& out, int count, const char* suffixKey);

    // The game's own cursor.
    void CreateCursor();
    int SetCursor(const char* state);
    const char* GetCursor() const { return cursorState_.c_str(); }
    void SetCursorRotation(float radians) { cursorRotation_ = radians; }
    float GetCursorRotation() const { return cursorRotation_; }
    void UpdateCursor(float dt);

    // The input callbacks the mouse and the keyboard call.
    static void OnMouseMove(int dx, int dy);
    static void OnLeftButton(int pressed);
    static void OnRightButton(int pressed);
    static void OnKey(int scanCode, int down);

    // The game sequence: false for a missing file, a malformed block or no
    // entry at all (a file that is there but refused is named on stderr).
    bool LoadGameSequence();
    // A thousand entries of the longest paths take about 300 KiB; stray
    // words between blocks are skipped, so some room is left for them.
    static constexpr size_t kMaxSequenceFileBytes = size_t{4} << 20;
    // Parses the sequence file's text; false on a malformed block, which why
    // (when given) describes.
    static bool ParseGameSequence(const std::string& text, std::vector<SequenceEntry>& entries,
                                  std::string* why = nullptr);
    void SelectFirstChapter();
    int GetEntryCount() const { return static_cast<int>(entries_.size()); }
    const SequenceEntry* GetEntry(int index) const;
    int GetSequenceIndex() const { return sequenceIndex_; }

    // The flow: logos, the intro, the main menu, the fade through black and
    // the sequence of chapters, levels and cinematics.
    void StartLogos();
    void UpdateLogos(float dt);
    bool AreLogosOver() const { return logoPhase_ == 4 && logoLevel_ < 0.0f; }
    void StartIntroSkip();
    static void OnCodecWindowClose();
    void PlayMenuMusic();
    void ReturnToMainMenu();
    void RequestPlay();
    void AdvanceSequence();
    void StartTransition();
    int UpdateTransition(float dt);
    bool IsTransitionActive() const { return transitionActive_; }
    float GetTransitionAlpha() const { return transitionAlpha_; }
    int GetCurrentEntryNumber() const { return currentEntryNumber_; }
    VideoLayer* GetIntroVideo() const { return introVideo_; }
    bool IsCodecWindowShown() const { return codecWindow_; }
    // Replaces the main menu (the menu's own rebuild after an option change).
    void RebuildInterface();

    bool IsRunning() const { return running_; }
    void SetRunning(bool running) { running_ = running; }

    // Shell state: the client size chosen for the window.
    int GetWindowWidth() const { return windowWidth_; }
    int GetWindowHeight() const { return windowHeight_; }
    void SetWindowSize(int width, int height) { windowWidth_ = width; windowHeight_ = height; }

    uint32_t GetPlayTimeMs() const { return playTimeMs_; }
    float GetLastDt() const { return lastDt_; }

    // Observers of the frame's steps, for the headless runner and tests.
    class FrameObserver {
    public:
        virtual ~FrameObserver() = default;
        virtual void OnFrameStep(const char* step) = 0;
    };
    void SetFrameObserver(FrameObserver* observer) { observer_ = observer; }
    // Given to the sound manager when Init makes it (and at once if it exists).
    void SetSoundListener(SoundListener* listener);
    // The sound device the next Init gives its sound manager instead of the
    // system's output (the headless runner's, which plays by the game's
    // clock); null gives it none, as on a machine without sound output.
    void UseAudioDevice(std::unique_ptr<AudioDevice> device);
    // The scene classes every level manager Init makes starts with (and the
    // current one at once). Filled by the program's start-up from scenes/;
    // without it no scene is ever made.
    void InstallScenes(const SceneCatalog& catalog);
    const SceneCatalog& GetSceneCatalog() const { return sceneCatalog_; }

private:
    // The pictures CreateCursor and StartLogos make layers of.
    static std::vector<std::string> CursorPictures();
    static std::vector<std::string> LogoPictures();
    Game();
    ~Game();
    void Step(const char* step) {
        if (observer_) observer_->OnFrameStep(step);
    }
    void OpenExitAddress();
    void RunFlow(float dt);
    void EndIntro();
    void WaitForIntroFrame();
    void ShowCodecWindow();
    void OpenMainMenu(bool sequenceOver);
    void CloseMainMenu();
    void MenuMouseMove(int dx, int dy);
    void MenuLeftButton(int pressed);
    void MenuRightButton(int pressed);
    void MenuKey(int scanCode, int down);
    void MenuUpdate(float dt);
    void StartMenuMusic();
    void StopMenuMusic();
    // The play request's entry at sequenceIndex, started by its kind.
    void PlayCurrentEntry();
    // A chapter that does not load is said on stderr and the main menu opens.
    void StartChapter(const std::string& path);
    // A full-screen quad (0, 0)-(1024, 768) with the whole texture.
    static int AddFullScreenQuad(Layer* layer, float alpha);

    Window* window_ = nullptr;
    std::unique_ptr<LayerManager> layerManager_;
    // After the layer manager: an emitter's destructor removes its layer.
    std::unique_ptr<EmitterManager> emitterManager_;
    std::unique_ptr<Mouse> mouse_;
    std::unique_ptr<Keyboard> keyboard_;
    std::unique_ptr<SoundManager> soundManager_;
    std::unique_ptr<ProfileManager> profileManager_;
    std::unique_ptr<StringBank> stringBank_;
    std::unique_ptr<LevelManager> levelManager_;
    std::unique_ptr<CinematicPlayer> cinematicPlayer_;
    std::unique_ptr<MainMenu> mainMenu_;
    std::unique_ptr<UICanvas> skipCanvas_;

    std::vector<SequenceEntry> entries_;
    int sequenceIndex_ = -1;
    int currentEntryNumber_ = 0;

    bool playRequested_ = false;
    int logoPhase_ = 4;
    int logoQuad_ = -1;
    float logoLevel_ = -1.0f;
    int logoSound_ = -1;
    VideoLayer* introVideo_ = nullptr;  // owned by the layer manager
    bool introSkipping_ = false;
    bool codecWindow_ = false;
    bool transitionActive_ = false;
    int transitionState_ = 0;
    int transitionQuad_ = -1;
    float transitionAlpha_ = 0.0f;
    int menuMusic_ = 0;

    std::array<int, kUISoundCount> uiSounds_{};
    uint32_t previousTick_ = 0;
    uint32_t frameMs_ = 16;
    float lastDt_ = 0.0f;
    bool callbackPending_ = false;
    Callback pendingCallback_ = nullptr;
    uint32_t playTimeMs_ = 0;
    bool gameCursor_ = true;
    bool running_ = true;
    bool fullScreen_ = true;
    bool desktopResolution_ = true;
    int windowWidth_ = 0;
    int windowHeight_ = 0;

    // Cursor: the static cell on "CursorLayer" and four animations.
    enum CursorAnim { kArrow, kForwardArrow, kInvestigate, kPick, kCursorAnimCount };
    std::string cursorState_ = "NORMAL";
    int cursorQuad_ = 0;
    float cursorUV_[4] = {0.0f, 0.0f, 0.125f, 0.1667f};
    float cursorRotation_ = 0.0f;
    float arrowAngle_ = 0.0f;
    std::unique_ptr<SpriteAnim> cursorAnims_[kCursorAnimCount];

    FrameObserver* observer_ = nullptr;
    SoundListener* soundListener_ = nullptr;
    std::unique_ptr<AudioDevice> audioDevice_;
    bool audioDeviceGiven_ = false;
    SceneCatalog sceneCatalog_;
};
