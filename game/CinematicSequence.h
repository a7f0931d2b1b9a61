#pragma once

#include <array>
#include <memory>
#include <string>

#include "game/CinematicShot.h"

class Keyboard;
class LayerManager;
class Mouse;
class SoundManager;
class UICanvas;

// One cinematic: a slide show of up to ten shots read from a script, each an
// image that zooms or pans under narration lines with their voices, over a
// looping background sound, with "NEXT" and "SKIP" buttons.
class CinematicSequence {
public:
    static constexpr const char* kGroup = "CINEMATICSEQUENCE";
    static constexpr const char* kImageLayer = "CinematicImageLayer";
    static constexpr const char* kBarsLayer = "CinematicBarsLayer";
    static constexpr const char* kBarsImage = "./data/gfx/Cinematics/BlackBars.png";
    static constexpr const char* kVoiceFolder = "./data/sfx/narrations/";
    static constexpr int kMaxShots = 10;

    // What the sequence works with: the Game's managers unless a test gives
    // its own.
    struct Context {
        LayerManager* layers = nullptr;
        SoundManager* sounds = nullptr;
        Keyboard* keyboard = nullptr;
        static Context FromGame();
    };

    explicit CinematicSequence(const char* script);
    CinematicSequence(const char* script, const Context& context);
    // The release: canvas, both layers, the background and every voice.
    ~CinematicSequence();
    CinematicSequence(const CinematicSequence&) = delete;
    CinematicSequence& operator=(const CinematicSequence&) = delete;

    // False for a script missing, refused by its size or its form (named on
    // stderr, once) or with a shot that does not read (no shots then).
    bool LoadScript(const char* script);
    int Update(float dt);
    int UpdateImage(float dt);
    int UpdateNarration(float dt);
    void NextShot();
    void NextLine();

    void OnKey(int scanCode, int down);
    void OnLeftButton(Mouse* mouse, int pressed);
    void OnMouseMove(Mouse* mouse, int dx, int dy);
    // Button callbacks: they act on the Game's current sequence.
    static void OnNext();
    static void OnSkip();

    // The window lost or regained the focus: the current line's voice stops
    // and plays on from where it was, only if it was playing.
    void PauseVoice();
    void ResumeVoice();

    bool IsFinished() const { return finished_; }
    int GetShotCount() const { return shotCount_; }
    const CinematicShot& GetShot(int index) const { return shots_.at(static_cast<size_t>(index)); }
    int GetCurrentShot() const { return currentShot_; }
    int GetCurrentLine() const { return currentLine_; }
    int GetEffect() const { return effect_; }
    float GetImageAlpha() const { return imageAlpha_; }
    float GetTextAlpha() const { return textAlpha_; }
    float GetShotDuration() const { return shotDuration_; }
    float GetShotElapsed() const { return shotElapsed_; }
    float GetLineElapsed() const { return lineElapsed_; }
    bool IsLastLineFading() const { return lastLineFading_; }
    int GetBackgroundSound() const { return backgroundSound_; }
    int GetTextId() const { return textId_; }
    // left, top, right, bottom
    std::array<float, 4> GetImageRect() const { return {imageLeft_, imageTop_, imageRight_, imageBottom_}; }
    UICanvas* GetCanvas() const { return canvas_.get(); }

private:
    bool ShotIsCurrent() const { return currentShot_ >= 0 && currentShot_ < shotCount_; }
    bool LineIsCurrent() const;
    const CinematicShot& Current() const;
    void AddButtons();
    void LoadShotImage();
    void SetBarsAlpha(float alpha);
    void RemoveLayer(const char* name);

    Context context_;
    std::array<CinematicShot, kMaxShots> shots_;
    int shotCount_ = 0;
    bool finished_ = false;
    bool lastLineFading_ = false;
    int currentShot_ = -1;
    float imageAlpha_ = 0.0f;
    float textAlpha_ = 0.0f;
    int imageQuad_ = 0;
    float shotDuration_ = 13000.0f;
    float shotElapsed_ = 0.0f;
    float lineElapsed_ = 0.0f;
    float lineWait_ = 0.0f;
    int barsQuad_ = 0;
    // Quad ids start at 0, so the id alone cannot say that the quad exists.
    bool hasBarsQuad_ = false;
    int nextButton_ = 0;
    int skipButton_ = 0;
    int textId_ = 0;
    int currentLine_ = -1;
    int effect_ = 0;
    float imageLeft_ = 0.0f;
    float imageRight_ = 0.0f;
    float imageTop_ = 0.0f;
    float imageBottom_ = 0.0f;
    std::unique_ptr<UICanvas> canvas_;
    int backgroundSound_ = 0;
    bool voiceEnded_ = false;
    // PauseVoice stopped the current line's voice while it played.
    bool voicePaused_ = false;
};
