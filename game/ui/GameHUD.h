#pragma once

#include <array>
#include <memory>
#include <string>

class EmitterManager;
class Layer;
class LayerManager;
class Mouse;
class SoundManager;
class SpriteAnim;
class StringBank;
class UICanvas;
class VideoLayer;

// The in-scene overlay of group "GAMEHUD": the MENU, map and HINT round
// buttons, the hint recharge and hint-available animations, the ribbon that
// slides in with short notices, the two-stage new-entry animation, the looping
// clouds video and the rain emitter. Its canvas also carries the scenes'
// messages, dialogs and texts. Made by the level manager at its first update.
class GameHUD {
public:
    static constexpr const char* kGroup = "GAMEHUD";
    static constexpr const char* kCanvasName = "GAMEHUD_CANVAS";
    static constexpr const char* kRechargeLayer = "HintRechargeLayer";
    static constexpr const char* kHintAvailableLayer = "HintAvailableLayer";
    static constexpr const char* kCloudsLayer = "TheoraVideoLayer";
    static constexpr const char* kEntryLayer1 = "NewEntryAnimLayer1";
    static constexpr const char* kEntryLayer2 = "NewEntryAnimLayer2";
    static constexpr const char* kRibbonLayer = "FingerPrintCount";
    static constexpr const char* kCloudsVideo = "./data/gfx/Videos/Clouds.avi";
    static constexpr const char* kRainTexture = "./data/gfx/Particles/RainDrop.png";
    static constexpr const char* kEntrySound = "./data/sfx/Common/EntryAdded.ogg";

    static constexpr int kCanvasDepth = 2000;
    static constexpr int kHintDepth = 1880;
    static constexpr int kCloudsDepth = 10;
    static constexpr int kEntryDepth = 10000;
    static constexpr int kRibbonDepth = 1999;
    static constexpr int kResetRainDepth = 1801;
    static constexpr int kCellSize = 128;
    static constexpr int kRechargeFrameTime = 80;
    static constexpr int kHardRechargeFrameTime = 200;
    static constexpr int kHintAvailableFrameTime = 3;
    static constexpr int kEntryFrameTime = 2;
    // The first-frame wait: polls per attempt and re-creations of the layer.
    static constexpr int kCloudsPolls = 100;
    static constexpr int kCloudsRecreations = 3;
    static constexpr int kRibbonRestX = -630;
    static constexpr int kRibbonHoldX = -20;
    static constexpr float kRibbonHoldTime = 250.0f;

    enum RibbonState { kRibbonIdle = 0, kRibbonIn = 1, kRibbonHold = 2, kRibbonOut = 3 };
    enum RibbonKind { kRibbonNone = 0, kFingerprints = 1, kJewelry = 2, kCaseFileNotice = 3 };

    // Everything comes from the Game: layers, sounds, emitters, strings.
    GameHUD();
    // Releases the canvas and removes every layer and animation the HUD made.
    ~GameHUD();
    GameHUD(const GameHUD&) = delete;
    GameHUD& operator=(const GameHUD&) = delete;

    int Update(float dt);
    UICanvas* GetCanvas() const { return canvas_.get(); }

    // Pointer input reaches the canvas only while visible; keys always do.
    void OnMouseMove(Mouse* mouse, int dx, int dy);
    int OnLeftButton(Mouse* mouse, int pressed);
    int OnRightButton(Mouse* mouse, int pressed);
    void OnKey(int scanCode, int down);

    // The hint layers and the canvas; the ribbon, the new-entry layers, the
    // clouds and the rain stay as they are.
    void SetVisible(bool visible);
    bool IsVisible() const { return visible_; }

    // A new recharge, its frame time read from hard mode now.
    void StartHintRecharge();
    // 0 while recharging; else the scene's hint is shown and 1 returned (0
    // without a scene).
    int UseHint();

    // Ribbon notices, all dropped while the ribbon moves or holds.
    void ShowFingerprintCount(int count);
    void ShowJewelryCount(int count);
    // type 1 a new entry, 2 a new task.
    void ShowCaseFileNotice(int type);

    void PlayNewEntryAnimation();
    void StopNewEntryAnimation();

    void SetRainVisible(bool visible);
    // The old rain stops and dies out; a new hidden one takes its place.
    void ResetRain();
    // After a display-mode change: new buttons, ribbon quads and the clouds'
    // full-screen quad.
    void RebuildQuads();

    // Button callbacks, run from the Game's pending slot.
    static void OnMenuButton();
    static void OnMapButton();
    static void OnHintButton();

    // State, for tests and the runner.
    int GetHintButton() const { return hintButton_; }
    const std::array<int, 4>& GetButtons() const { return buttons_; }
    int GetRibbonText() const { return ribbonText_; }
    int GetRibbonQuad(int kind) const;
    int GetRibbonX() const { return ribbonX_; }
    int GetRibbonState() const { return ribbonState_; }
    float GetRibbonTimer() const { return ribbonTimer_; }
    int GetRibbonKind() const { return ribbonKind_; }
    const std::string& GetRibbonString() const { return ribbonString_; }
    const SpriteAnim* GetRecharge() const { return recharge_.get(); }
    const SpriteAnim* GetHintAvailable() const { return hintAvailable_.get(); }
    const SpriteAnim* GetEntryAnim1() const { return entryAnim1_.get(); }
    const SpriteAnim* GetEntryAnim2() const { return entryAnim2_.get(); }
    bool IsRecharging() const;
    // Time units the running recharge takes from its start (48 cells of its
    // frame time); 0 without one.
    int GetRechargeTime() const { return recharge_ ? rechargeTime_ : 0; }
    VideoLayer* GetClouds() const { return clouds_; }
    int GetRain() const { return rain_; }
    // Polls and re-creations the clouds' first-frame wait took.
    int GetCloudsPolls() const { return cloudsPolls_; }
    int GetCloudsRecreations() const { return cloudsRecreations_; }

private:
    Layer* FindLayer(const char* name) const;
    void AddImageLayer(const char* name, const char* image, int depth);
    void AddButtons();
    void MakeCloudsLayer();
    void WaitForClouds();
    void CreateRain(bool setDepth);
    void AddRibbonQuads();
    void ShowNotice(int kind, const std::string& text);
    std::string Lookup(const char* key) const;

    LayerManager* layers_ = nullptr;
    SoundManager* sounds_ = nullptr;
    EmitterManager* emitters_ = nullptr;
    const StringBank* strings_ = nullptr;

    bool visible_ = true;
    std::array<int, 4> buttons_{};
    int hintButton_ = -1;
    int ribbonText_ = -1;
    std::string ribbonString_;
    std::array<int, 3> ribbonQuads_{-1, -1, -1};
    int ribbonX_ = kRibbonRestX;
    int ribbonState_ = kRibbonIdle;
    float ribbonTimer_ = 0.0f;
    int ribbonKind_ = kRibbonNone;
    std::unique_ptr<UICanvas> canvas_;
    // Animations go before their layers.
    std::unique_ptr<SpriteAnim> recharge_;
    std::unique_ptr<SpriteAnim> hintAvailable_;
    std::unique_ptr<SpriteAnim> entryAnim1_;
    std::unique_ptr<SpriteAnim> entryAnim2_;
    int rechargeTime_ = 0;
    VideoLayer* clouds_ = nullptr;  // owned by the layer manager
    int rain_ = -1;
    int cloudsPolls_ = 0;
    int cloudsRecreations_ = 0;
};
