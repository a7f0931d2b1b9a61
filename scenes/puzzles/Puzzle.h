#pragma once

#include <memory>
#include <string>

#include "game/Level.h"

class Layer;
class LayerManager;
class LevelManager;
class SoundManager;
class SpriteAnim;
class UICanvas;
struct PuzzleCompletion;
struct SceneRequest;

// Base of the mini-game puzzles: the exit area with its arrow back to the
// entry scene, the pause menu and the skip offer on the game HUD canvas, the
// solved sequence (the Welldone animations and sound, a wait of just over
// five seconds, then OnComplete), the hint recharge and the bar pushed away
// while a puzzle shows, and the way to the map. Scene name and layer group
// are the class name; a fresh object is made on every visit.
class Puzzle : public Level {
public:
    static constexpr const char* kWelldoneSound = "./data/sfx/Common/Welldone.ogg";
    static constexpr float kWelldoneMs = 5000.0f;
    static constexpr int kEffectsChannel = 3;

    // The level manager's creator: the puzzle class of the request's name,
    // null for a name that is no puzzle built yet.
    static std::unique_ptr<Level> Create(const SceneRequest& request);

    ~Puzzle() override;

    int Update(float dt) override;
    void OnMouseMove(Mouse* mouse, int dx, int dy) override;
    void OnLeftButton(Mouse* mouse, int pressed) override;
    void Enter() override;
    void Leave() override;
    void SetEntry(const char* value) override;
    void ShowMenu() override;
    void ShowHint() override;
    void OpenCaseFile() override;
    void OpenMap() override;
    bool IsCompletionPending() const override { return IsSolved(); }
    virtual void OnComplete();

    void Solved();
    void Finish();
    void CloseDialog();
    void CloseMenu();

    // Button callbacks run from the Game's pending slot. All but Quit act on
    // the current scene only when it is a puzzle; Quit also serves the other
    // scenes' pause menus.
    static void OnResumeButton();
    static void OnQuitButton();
    static void OnSkipYesButton();
    static void OnSkipNoButton();

    bool IsSolved() const { return flags[0]; }
    bool IsModal() const { return modal_; }
    bool IsExitArrowShown() const { return exitArrowShown_; }
    const SpriteAnim* GetExitArrow() const { return exitArrow_.get(); }
    int GetWelldoneSound() const { return welldoneSound_; }
    float GetWelldoneTimer() const { return welldoneTimer_; }
    int GetDialogWindow() const { return dialogWindow_; }
    int GetFirstButton() const { return firstButton_; }
    int GetSecondButton() const { return secondButton_; }
    int GetDialogText() const { return dialogText_; }
    int GetExitTop() const { return exitTop_; }
    int GetExitRight() const { return exitRight_; }
    int GetExitBottom() const { return exitBottom_; }
    // Strictly inside the exit area.
    bool InExitArea(int x, int y) const;
    // Within 0.03 of a whole number of turns, either way; angles are never
    // reduced, so -2 pi and 4 pi count too.
    static bool IsWholeTurn(float angle);

protected:
    Puzzle();

    // The puzzle's own row of the completion table: its entry and what
    // OnComplete raises and where it goes.
    void Complete(const PuzzleCompletion& row);
    // Its two steps: the stages raised, then the switch at once.
    void RaiseStages(const PuzzleCompletion& row);
    void GoOn(const PuzzleCompletion& row);
    // Layers of the puzzle's group shown or hidden by name.
    void SetLayersVisible(const char* const* names, int count, bool visible);
    // An image layer of the puzzle's group at its depth: the layer, or null
    // when it could not be made.
    Layer* AddLayer(const char* layerName, const char* image, int depth);
    Layer* FindLayer(const char* layerName) const;

    static LayerManager* Layers();
    static SoundManager* Sounds();
    static LevelManager* Levels();
    // The pointer of an input handler: the given mouse, else the Game's.
    static Mouse* PointerOf(Mouse* mouse);

    bool modal_ = false;
    int exitTop_ = 668;

private:
    static Puzzle* CurrentPuzzle();
    static UICanvas* HUDCanvas();
    static std::string Lookup(const char* key);
    void RemoveDialogElements();

    int dialogWindow_ = 0;
    int firstButton_ = 0;
    int secondButton_ = 0;
    int dialogText_ = 0;
    std::unique_ptr<SpriteAnim> exitArrow_;
    bool exitArrowShown_ = false;
    std::unique_ptr<SpriteAnim> welldone1_;
    std::unique_ptr<SpriteAnim> welldone2_;
    int welldoneSound_ = 0;
    float welldoneTimer_ = 0.0f;
    // The solved sequence's own clock: it runs with or without the Welldone
    // layers, so the wait always ends.
    bool welldoneRunning_ = false;
    int exitLeft_ = 200;
    int exitRight_ = 825;
    int exitBottom_ = 768;
};
