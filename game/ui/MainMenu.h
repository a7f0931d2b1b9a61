#pragma once

#include <memory>

#include "game/ui/NewPlayerDialog.h"
#include "game/ui/PlayersScreen.h"

class FontLayer;
class Layer;
class Mouse;
class UICanvas;
class VideoLayer;

// The title screen of group "MAINMENU": a title picture over a looping video,
// the four title buttons and the welcome line, the options, the credits and
// the two player screens. While it exists the Game hands it all input. Button
// callbacks reach it through Game::GetMainMenu and run as the Game's pending
// callback, so one of them may delete the menu (an option change rebuilds it).
class MainMenu {
public:
    static constexpr const char* kGroup = "MAINMENU";
    static constexpr const char* kTitleLayer = "MainMenuTitle";
    static constexpr const char* kCoverLayer = "MainMenuTransitionCover";
    static constexpr const char* kVideoLayer = "TheoraVideoLayer";
    static constexpr const char* kBigFontLayer = "MainMenuBigFont";
    static constexpr const char* kCreditsLayer = "CreditsLayer";
    static constexpr const char* kCanvasName = "MainMenuCanvas";
    static constexpr const char* kMenuVideo = "./data/gfx/MainMenu/Menu.avi";

    // The argument changes nothing.
    explicit MainMenu(bool firstShow);
    ~MainMenu();
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    // Always 0.
    int Update(float dt);

    void OnMouseMove(Mouse* mouse, int dx, int dy);
    // The canvas first; a press it did not take goes to the player rows.
    void OnLeftButton(Mouse* mouse, int pressed);
    void OnRightButton(Mouse* mouse, int pressed);
    // The name entry first, then the canvas.
    void OnKey(int scanCode, int down);

    void ShowTitle();
    void ShowOptions();
    void ShowCredits();
    void ShowPlayers();
    void ClosePlayers();
    void ShowNewPlayer();
    void CloseNewPlayer();

    // Volume of channel 1, 3 or 4 in steps, kept within 0..100 and stored in
    // the current profile (without a sound device the profile's own volume
    // steps); redraws the option texts.
    void ChangeVolume(int channel, int delta);

    bool SelectHighlightedPlayer();
    bool DeleteHighlightedPlayer();
    bool CreatePlayer();
    void OnNameKey(int scanCode, int down);

    // What the buttons run; each reaches the menu through Game::GetMainMenu.
    static void OnStartButton();
    static void OnOptionsButton();
    static void OnChangePlayerButton();
    static void OnExitButton();
    static void OnMusicDown();
    static void OnMusicUp();
    static void OnEffectsDown();
    static void OnEffectsUp();
    static void OnVoiceDown();
    static void OnVoiceUp();
    static void OnFullScreenButton();
    static void OnDesktopResolutionButton();
    static void OnCursorButton();
    static void OnCreditsButton();
    static void OnCloseButton();
    static void OnOkButton();
    static void OnDeleteButton();
    static void OnNewButton();
    static void OnCreateButton();
    static void OnCancelButton();

    // The actions of OK (and the players screen's close box), Delete, New,
    // Create and Cancel on this menu.
    void ConfirmPlayer();
    void DeletePlayer();
    void OpenNewPlayer();
    void ConfirmNewPlayer();
    void CancelNewPlayer();

    bool IsStartRequested() const { return startRequested_; }
    bool IsOptionsOpen() const { return optionsOpen_; }
    bool IsPlayersOpen() const { return playersOpen_; }
    bool IsNewPlayerOpen() const { return newPlayerOpen_; }
    float GetCoverLevel() const { return coverLevel_; }
    int GetSelectedRow() const { return players_.GetSelectedRow(); }
    const std::string& GetNameBuffer() const { return dialog_.GetNameBuffer(); }
    int GetNameText() const { return dialog_.GetNameText(); }
    int GetTypingSound() const { return dialog_.GetTypingSound(); }
    UICanvas* GetCanvas() const { return canvas_.get(); }
    VideoLayer* GetMenuVideo() const { return menuVideo_; }
    FontLayer* GetBigFont() const;

    // Layers of the menu's group in the Game's layer manager; null (or
    // nothing done) without one. AddMenuLayer keeps a layer already there.
    static Layer* FindMenuLayer(const char* name);
    static Layer* AddMenuLayer(const char* name, const char* image, int depth);
    static void RemoveMenuLayer(const char* name);
    // A quad over the rectangle showing the layer's whole picture; 0 without a layer.
    static int AddPictureQuad(Layer* layer, float left, float top, float right, float bottom);
    // The Game's string bank, or the key itself without one.
    static const char* Lookup(const char* key);

private:
    // Every screen starts this way: the canvas emptied and the big font cleared.
    void ClearScreen();
    // The display switches: store the options, change the mode, map the
    // mouse to it and rebuild the interface (which deletes this menu).
    static void ApplyDisplayOptions(bool fullScreen, bool desktopResolution);

    std::unique_ptr<UICanvas> canvas_;
    bool startRequested_ = false;
    bool optionsOpen_ = false;
    bool playersOpen_ = false;
    bool newPlayerOpen_ = false;
    int coverQuad_ = 0;
    float coverLevel_ = 1.0f;
    VideoLayer* menuVideo_ = nullptr;  // owned by the layer manager
    PlayersScreen players_;
    NewPlayerDialog dialog_;
};
