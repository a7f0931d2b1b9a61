/*
 * Builds and runs the main menu: title, options, credits, player list and new-player dialog on one
 * canvas and one big font layer. Each Show method empties the canvas and adds its own controls,
 * and the three open flags say which screen has input and stop a screen from being built twice.
 * Buttons call functions without an object, which fetch the current menu from the Game and pass
 * the work on. Volume changes go through the sound manager into the current profile, and Update
 * fades the cover and passes on a requested start.
 */
#include "game/ui/MainMenu.h"

#include <algorithm>
#include <string>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/UICanvas.h"

namespace {

struct MenuLayer {
    const char* name;
    const char* image;
    int depth;
    bool fullScreenQuad;
};

// By depth number the layers run video 101, title 105, credits 290, canvas 300, big font 500,
// cover 1000. The credits layer gets no quad here, since ShowCredits adds one when it is needed.
const MenuLayer kTitlePicture{MainMenu::kTitleLayer, "./data/gfx/MainMenu/Title.png", 105, true};
const MenuLayer kCoverPicture{MainMenu::kCoverLayer, "./data/gfx/Common/LogoBackground.jpg", 1000, true};
const MenuLayer kCreditsPicture{MainMenu::kCreditsLayer, "./data/gfx/Common/Credits.png", 290, false};
constexpr int kVideoDepth = 101;
constexpr int kBigFontDepth = 500;
constexpr int kCanvasDepth = 300;

struct TitleButton {
    const char* label;
    int x;
    UICallback callback;
};

// Labels are looked up in the string bank when the title is shown. At 220 wide and 245 apart the
// buttons leave gaps of 25 and end at 985 of 1024.
const TitleButton kTitleButtons[] = {
    {"Start Game", 30, &MainMenu::OnStartButton},
    {"Options", 275, &MainMenu::OnOptionsButton},
    {"Change Player", 520, &MainMenu::OnChangePlayerButton},
    {"Exit", 765, &MainMenu::OnExitButton},
};

// One line of the options screen. The callbacks take no argument, so each channel needs its own
// pair.
struct VolumeRow {
    int channel;
    const char* label;
    int y;
    UICallback down;
    UICallback up;
};

const VolumeRow kVolumeRows[] = {
    {1, "Music Volume", 200, &MainMenu::OnMusicDown, &MainMenu::OnMusicUp},
    {3, "Effects Volume", 260, &MainMenu::OnEffectsDown, &MainMenu::OnEffectsUp},
    {4, "Voice Volume", 320, &MainMenu::OnVoiceDown, &MainMenu::OnVoiceUp},
};
constexpr int kVolumeStep = 5;

Game* TheGame() { return Game::Instance(); }

LayerManager* Layers() { return TheGame()->GetLayerManager(); }

// Adds the picture layer at its depth; the full-screen quad's id, or 0.
int AddPictureLayer(const MenuLayer& spec) {
    Layer* layer = MainMenu::AddMenuLayer(spec.name, spec.image, spec.depth);
    if (!spec.fullScreenQuad) return 0;
    return MainMenu::AddPictureQuad(layer, 0.0f, 0.0f, 1024.0f, 768.0f);
}

void AddFontText(FontLayer* font, int x, int y, const std::string& text) {
    font->AddText(static_cast<float>(x), static_cast<float>(y), text);
}

// Centred on the given x, the measured width halved as an integer.
void AddCentredText(FontLayer* font, int centreX, int y, const std::string& text) {
    // For a text 301 wide around 512 the half is 150, and the text starts at 362.
    AddFontText(font, centreX - font->MeasureText(text) / 2, y, text);
}

Profile* CurrentProfile() {
    ProfileManager* profiles = TheGame()->GetProfileManager();
    return profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
}

bool SoundPlays() {
    const SoundManager* sound = TheGame()->GetSoundManager();
    return sound != nullptr && sound->IsReady();
}

bool IsProfileChannel(int channel) { return channel == 1 || channel == 3 || channel == 4; }

// The player's volume of a channel: the sound manager's while sound plays.
// Without a sound device the manager holds none (it answers 0), and the
// current profile's own stand for channels 1, 3 and 4.
int PlayerVolume(int channel) {
    if (SoundPlays()) return TheGame()->GetSoundManager()->GetChannelVolume(channel);
    const Profile* profile = CurrentProfile();
    if (profile == nullptr || !IsProfileChannel(channel)) return 0;
    // Five slots let the channel number serve as the index; 0 and 2 are never filled.
    int volumes[5] = {};
    profile->GetVolumes(volumes[1], volumes[3], volumes[4]);
    return volumes[channel];
}

struct PlayerVolumes {
    int music;
    int effects;
    int voice;
};

// The player's volumes of channels 1, 3 and 4.
PlayerVolumes CurrentVolumes() { return {PlayerVolume(1), PlayerVolume(3), PlayerVolume(4)}; }

// Into the current profile, when there is one.
void StoreVolumes(const PlayerVolumes& volumes) {
    if (Profile* profile = CurrentProfile()) {
        profile->SetVolumes(static_cast<unsigned>(volumes.music), static_cast<unsigned>(volumes.effects),
                            static_cast<unsigned>(volumes.voice));
    }
}

// Sets the player's volume of a channel: in the sound manager and from there
// in the profile, or without a sound device in the profile alone.
void SetPlayerVolume(int channel, int volume) {
    if (SoundPlays()) {
        TheGame()->GetSoundManager()->SetChannelVolume(channel, volume);
        // A profile stores the three volumes together, so all are read back from the manager,
        // including the one just set.
        StoreVolumes(CurrentVolumes());
        return;
    }
    if (!IsProfileChannel(channel)) return;
    // Read, change one, write back: setting channel 3 to 45 in a profile with 50, 40 and 60 stores
    // 50, 45 and 60.
    PlayerVolumes volumes = CurrentVolumes();
    (channel == 1 ? volumes.music : channel == 3 ? volumes.effects : volumes.voice) = volume;
    StoreVolumes(volumes);
}

}  // namespace

Layer* MainMenu::FindMenuLayer(const char* name) {
    LayerManager* layers = Layers();
    return layers != nullptr ? layers->FindLayer(kGroup, name) : nullptr;
}

// The depth is set by name after the layer is added. The lookup at the end may still give null,
// which AddPictureQuad accepts.
Layer* MainMenu::AddMenuLayer(const char* name, const char* image, int depth) {
    LayerManager* layers = Layers();
    if (layers == nullptr) return nullptr;
    layers->AddImageLayer(kGroup, name, image);
    layers->SetLayerDepth(kGroup, name, depth);
    return layers->FindLayer(kGroup, name);
}

void MainMenu::RemoveMenuLayer(const char* name) {
    if (LayerManager* layers = Layers()) layers->RemoveLayer(kGroup, name);
}

// Shows the whole picture, stretched to the rectangle.
int MainMenu::AddPictureQuad(Layer* layer, float left, float top, float right, float bottom) {
    if (layer == nullptr) return 0;
    return layer->AddQuad(left, top, right, bottom, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
}

// Without a string bank the key itself is the text, so labels stay readable.
const char* MainMenu::Lookup(const char* key) {
    const StringBank* bank = TheGame()->GetStringBank();
    return bank != nullptr ? bank->Lookup(key) : key;
}

MainMenu::MainMenu(bool firstShow) {
    (void)firstShow;
    coverQuad_ = 0;
    LayerManager* manager = Layers();
    // Held in a local until the constructor returns, so it outlasts the creation of the layers and
    // the canvas below. The font image is listed twice because both the big font layer and the
    // canvas are given it.
    const auto pictures = manager ? manager->PredecodeImages({kTitlePicture.image, kCoverPicture.image,
                                                             UICanvas::kFontImage, kCreditsPicture.image,
                                                             UICanvas::kMenuSheet, UICanvas::kFontImage,
                                                             UICanvas::kMessageImage})
                                  : nullptr;
    AddPictureLayer(kTitlePicture);
    coverQuad_ = AddPictureLayer(kCoverPicture);
    if (LayerManager* layers = Layers()) {
        layers->AddVideoLayer(kGroup, kVideoLayer, kMenuVideo, 1, 1.0f, 0.0f, 0.0f);
        layers->SetLayerDepth(kGroup, kVideoLayer, kVideoDepth);
        // Null when the video layer could not be made; Update and the destructor test for that.
        menuVideo_ = dynamic_cast<VideoLayer*>(layers->FindLayer(kGroup, kVideoLayer));
        layers->AddFontLayer(kGroup, kBigFontLayer, UICanvas::kFontImage, UICanvas::kFontImageSize,
                             UICanvas::kFontImageSize);
        layers->SetLayerDepth(kGroup, kBigFontLayer, kBigFontDepth);
    }
    AddPictureLayer(kCreditsPicture);
    canvas_ = std::make_unique<UICanvas>();
    canvas_->Init(kGroup, kCanvasName, UICanvas::kMenuSheet, UICanvas::kFontImage, kCanvasDepth,
                  UICanvas::kFontImageSize, UICanvas::kFontImageSize);
    // Must follow the canvas and the font layer, as it fills both. With no current player it goes
    // straight on to the new-player dialog.
    ShowTitle();
    TheGame()->SetCursor("NORMAL");
}

MainMenu::~MainMenu() {
    for (const char* name : {kBigFontLayer, kCreditsLayer, kTitleLayer, kCoverLayer}) RemoveMenuLayer(name);
    if (menuVideo_ != nullptr) {
        // Stopped while the layer still exists; the pointer is dead once the layer is removed.
        menuVideo_->Stop();
        if (LayerManager* layers = Layers()) layers->RemoveLayerByPointer(menuVideo_);
        menuVideo_ = nullptr;
    }
    // A menu deleted with a player screen open takes its layers along.
    players_.Close();
    dialog_.Close();
    canvas_->Release();
    canvas_.reset();
}

FontLayer* MainMenu::GetBigFont() const { return dynamic_cast<FontLayer*>(FindMenuLayer(kBigFontLayer)); }

// Runs the canvas first, then the pending start, the cover's fade and the video.
int MainMenu::Update(float dt) {
    canvas_->Update(dt);
    // The Start button just raises the flag, so the request to play is made from here.
    if (startRequested_) TheGame()->RequestPlay();
    if (coverLevel_ > 0.0f) {
        SoundManager* sound = TheGame()->GetSoundManager();
        // The sound comes up as the cover goes: with dt at 2, a cover level of 0.50 drops to 0.48
        // and the master volume rises by 0.02.
        const float step = 0.01f * dt;
        if (sound != nullptr) sound->SetMasterVolume(sound->GetMasterVolume() + step);
        coverLevel_ -= step;
        if (coverLevel_ < 0.0f) {
            // Once the level passes below zero the volume is set to exactly 1, whatever the steps
            // added up to, and the cover layer goes for good.
            if (sound != nullptr) sound->SetMasterVolume(1.0f);
            coverLevel_ = 0.0f;
            RemoveMenuLayer(kCoverLayer);
        } else if (Layer* cover = FindMenuLayer(kCoverLayer)) {
            cover->SetQuadAlpha(coverQuad_, coverLevel_);
        }
    }
    if (menuVideo_ != nullptr) menuVideo_->Update(dt);
    return 0;
}

void MainMenu::OnMouseMove(Mouse* mouse, int dx, int dy) {
    if (mouse != nullptr) canvas_->OnMouseMove(*mouse, dx, dy);
}

void MainMenu::OnLeftButton(Mouse* mouse, int pressed) {
    if (mouse == nullptr) return;
    // The canvas has the first claim. A click it took, or a release, goes no further.
    if (canvas_->OnLeftButton(*mouse, pressed) != 0 || pressed == 0) return;
    // The rows answer only on their own screen: a click elsewhere must not
    // leave a selection behind for a later OK.
    if (!playersOpen_) return;
    if (players_.HitRow(mouse->GetX(), mouse->GetY())) SelectHighlightedPlayer();
}

void MainMenu::OnRightButton(Mouse* mouse, int pressed) {
    if (mouse != nullptr) canvas_->OnRightButton(*mouse, pressed);
}

void MainMenu::OnKey(int scanCode, int down) {
    // The name dialog sees the key before the canvas. On Enter it may already have created the
    // player and rebuilt the title by the time the canvas gets the key.
    OnNameKey(scanCode, down);
    canvas_->OnKey(scanCode, down);
}

// Empties what the screens share. The credits quad is not part of it and is cleared by ShowTitle.
void MainMenu::ClearScreen() {
    canvas_->RemoveAll();
    if (FontLayer* font = GetBigFont()) font->Clear();
}

void MainMenu::ShowTitle() {
    // Cleared before anything else, because ShowNewPlayer below returns at once while its flag is
    // set.
    optionsOpen_ = playersOpen_ = newPlayerOpen_ = false;
    ClearScreen();
    // Coming back from the credits, their picture is still in this layer.
    if (Layer* credits = FindMenuLayer(kCreditsLayer)) credits->ClearQuads();
    for (const TitleButton& button : kTitleButtons) {
        canvas_->AddButton(button.x, 700, 220, 60, Lookup(button.label), "LARGE", button.callback, 0);
    }
    ProfileManager* profiles = TheGame()->GetProfileManager();
    Profile* profile = profiles != nullptr ? profiles->GetCurrentProfile() : nullptr;
    if (profiles != nullptr && profiles->GetCount() > 0 && profile != nullptr) {
        if (FontLayer* font = GetBigFont()) {
            AddCentredText(font, 512, 640, std::string(Lookup("Welcome")) + " - " + profile->GetName());
        }
    } else {
        // Nobody to greet: the dialog takes over and removes the title buttons just added.
        ShowNewPlayer();
    }
}

void MainMenu::ShowOptions() {
    // A second call while the screen is open would only rebuild the same controls.
    if (optionsOpen_) return;
    optionsOpen_ = true;
    playersOpen_ = newPlayerOpen_ = false;
    ClearScreen();
    canvas_->AddWindow(128, 120, 768, 486, 0, "LARGE");
    for (const VolumeRow& row : kVolumeRows) {
        // The two volume buttons have no label of their own; ChangeVolume writes the minus and
        // plus signs over them in the big font.
        canvas_->AddButton(595, row.y, 60, 60, "", "SMALL", row.down, 0);
        canvas_->AddButton(665, row.y, 60, 60, "", "SMALL", row.up, 0);
    }
    Game* game = TheGame();
    LayerManager* layers = Layers();
    // On a low desktop the widescreen switch, its tick and, in ChangeVolume, its label are left
    // out together.
    const bool lowDesktop = layers != nullptr && layers->IsLowDesktop();
    canvas_->AddButton(225, 415, 60, 60, "", "SMALL", &MainMenu::OnFullScreenButton, 0);
    if (!lowDesktop) canvas_->AddButton(525, 415, 60, 60, "", "SMALL", &MainMenu::OnDesktopResolutionButton, 0);
    canvas_->AddButton(395, 485, 60, 60, "", "SMALL", &MainMenu::OnCursorButton, 0);
    // The ticks take no press: it falls through to the switch below.
    if (game->IsFullScreen()) canvas_->AddButton(225, 415, 50, 50, "", "TICK", nullptr, 0);
    if (game->IsDesktopResolution() && !lowDesktop) canvas_->AddButton(525, 415, 50, 50, "", "TICK", nullptr, 0);
    if (game->IsGameCursor()) canvas_->AddButton(395, 485, 50, 50, "", "TICK", nullptr, 0);
    canvas_->AddButton(362, 608, 300, 60, Lookup("View Credits"), "LARGE", &MainMenu::OnCreditsButton, 0);
    canvas_->AddButton(810, 120, 100, 100, "", "CLOSE", &MainMenu::OnCloseButton, 0);
    // A change of 0 is made for its side effect: it writes the texts of this screen.
    ChangeVolume(1, 0);
}

// Changes one volume and then redraws the texts of the options screen, labels included, since the
// numbers share one font layer with them.
void MainMenu::ChangeVolume(int channel, int delta) {
    if (TheGame()->GetSoundManager() == nullptr) return;
    // Clamped to 0 to 100: 98 plus 5 gives 100, and 3 minus 5 gives 0.
    SetPlayerVolume(channel, std::clamp(PlayerVolume(channel) + delta, 0, 100));

    FontLayer* font = GetBigFont();
    if (font == nullptr) return;
    font->Clear();
    for (const VolumeRow& row : kVolumeRows) {
        // For the row at 200 the label and number stand at 215 and the signs at 213, inside the
        // 60-high buttons.
        const int textY = row.y + 15;
        AddFontText(font, 295, textY, Lookup(row.label));
        AddFontText(font, 614, textY - 2, "-");
        AddFontText(font, 683, textY - 2, "+");
        // Read back instead of reusing the requested value, so the number shown is the one in
        // force.
        AddFontText(font, 530, textY, std::to_string(PlayerVolume(row.channel)));
    }
    AddFontText(font, 295, 430, Lookup("Fullscreen Mode"));
    LayerManager* layers = Layers();
    if (layers == nullptr || !layers->IsLowDesktop()) AddFontText(font, 595, 430, Lookup("Widescreen Correction"));
    AddFontText(font, 465, 500, Lookup("Custom Cursor"));
}

void MainMenu::ShowCredits() {
    optionsOpen_ = playersOpen_ = newPlayerOpen_ = false;
    ClearScreen();
    canvas_->AddButton(850, 50, 100, 100, Lookup(""), "CLOSE", &MainMenu::OnCloseButton, 0);
    // Added after the screen is cleared; ShowTitle removes it when the close button is pressed.
    AddPictureQuad(FindMenuLayer(kCreditsLayer), 0.0f, 40.0f, 1024.0f, 768.0f);
}

void MainMenu::ShowPlayers() {
    if (playersOpen_) return;
    playersOpen_ = true;
    optionsOpen_ = newPlayerOpen_ = false;
    ClearScreen();
    canvas_->AddWindow(128, 120, 768, 486, 0, "LARGE");
    canvas_->AddButton(262, 490, 158, 60, Lookup("OK"), "MEDIUM", &MainMenu::OnOkButton, 0);
    canvas_->AddButton(437, 490, 158, 60, Lookup("Delete"), "MEDIUM", &MainMenu::OnDeleteButton, 0);
    canvas_->AddButton(612, 490, 158, 60, Lookup("New"), "MEDIUM", &MainMenu::OnNewButton, 0);
    // Closing does the same as OK: the highlighted player is confirmed, and the screen stays open
    // if none can be selected.
    canvas_->AddButton(810, 120, 100, 100, "", "CLOSE", &MainMenu::OnOkButton, 0);
    players_.Open();
}

void MainMenu::ClosePlayers() {
    players_.ClearSelection();
    // Resetting the flag is what lets DeletePlayer open the screen again right away.
    playersOpen_ = false;
    players_.Close();
    ClearScreen();
}

void MainMenu::ShowNewPlayer() {
    if (newPlayerOpen_) return;
    newPlayerOpen_ = true;
    optionsOpen_ = playersOpen_ = false;
    // Just the canvas is emptied here, because ShowTitle and OpenNewPlayer have cleared the big
    // font before they call this.
    canvas_->RemoveAll();
    canvas_->AddButton(345, 408, 158, 60, Lookup("Create"), "MEDIUM", &MainMenu::OnCreateButton, 0);
    canvas_->AddButton(515, 408, 158, 60, Lookup("Cancel"), "MEDIUM", &MainMenu::OnCancelButton, 0);
    dialog_.Open();
}

void MainMenu::CloseNewPlayer() {
    newPlayerOpen_ = false;
    dialog_.Close();
    ClearScreen();
}

// Makes the highlighted row the current player and hands her the sound settings in force. A click
// on a row and the OK button both come through here.
bool MainMenu::SelectHighlightedPlayer() {
    // The sound settings carry over from the previous player. Without a
    // sound device they are her profile's: they are read before she goes,
    // and with no player before there is nothing to carry.
    const bool carried = SoundPlays() || CurrentProfile() != nullptr;
    const PlayerVolumes volumes = CurrentVolumes();
    // The current profile changes in this call, so the store below reaches the new player. On a
    // refusal no volumes are written.
    if (!players_.SelectHighlighted()) return false;
    if (carried) StoreVolumes(volumes);
    return true;
}

bool MainMenu::DeleteHighlightedPlayer() { return players_.DeleteHighlighted(); }

bool MainMenu::CreatePlayer() { return dialog_.CreatePlayer(); }

void MainMenu::OnNameKey(int scanCode, int down) {
    if (!newPlayerOpen_) return;
    // Other results keep the dialog open; Enter takes the same path as the Create button.
    if (dialog_.OnKey(scanCode, down) == NewPlayerDialog::KeyResult::Enter) ConfirmNewPlayer();
}

void MainMenu::ConfirmPlayer() {
    // Without a valid selection the list stays open and nothing changes.
    if (!SelectHighlightedPlayer()) return;
    ClosePlayers();
    ShowTitle();
}

void MainMenu::DeletePlayer() {
    if (!DeleteHighlightedPlayer()) return;
    // Closing and reopening rebuilds the list without the deleted player. When the deletion is
    // refused, the screen is left as it is.
    ClosePlayers();
    ShowPlayers();
}

void MainMenu::OpenNewPlayer() {
    ProfileManager* profiles = TheGame()->GetProfileManager();
    // Checked before the list is closed, so a full list leaves the player where she was.
    if (profiles == nullptr || profiles->GetCount() >= ProfileManager::kMaxPlayers) return;
    ClosePlayers();
    ShowNewPlayer();
}

void MainMenu::ConfirmNewPlayer() {
    // A refused name keeps the dialog open for another try.
    if (!CreatePlayer()) return;
    CloseNewPlayer();
    ShowTitle();
}

void MainMenu::CancelNewPlayer() {
    ProfileManager* profiles = TheGame()->GetProfileManager();
    // With no player at all the dialog cannot be cancelled: the menu needs someone to play as, and
    // the title would lead straight back here.
    if (profiles == nullptr || profiles->GetCount() < 1) return;
    CloseNewPlayer();
    ShowPlayers();
}

// Passes new display options on in order: the game stores them, the layers switch mode, and the
// mouse then copies the resulting offset and scale.
void MainMenu::ApplyDisplayOptions(bool fullScreen, bool desktopResolution) {
    Game* game = TheGame();
    game->SetDisplayOptions(fullScreen, desktopResolution);
    if (LayerManager* layers = game->GetLayerManager()) {
        layers->SetDisplayMode(fullScreen, desktopResolution);
        if (Mouse* mouse = game->GetMouse()) {
            mouse->SetDisplayMode(fullScreen, desktopResolution);
            mouse->SetWindowSize(game->GetWindowWidth(), game->GetWindowHeight());
            // Read after the layers have changed mode. Taken earlier, they would belong to the old
            // mode and the pointer would not match the picture.
            mouse->SetOffset(layers->GetOffsetX(), layers->GetOffsetY());
            mouse->SetScale(layers->GetScale());
        }
    }
    // Comes last because the interface is built anew; no member of the menu is used here, before
    // or after.
    game->RebuildInterface();
}

// The callbacks run as the Game's pending callback, when the menu may already
// be gone.
void MainMenu::OnStartButton() {
    // Sets a flag instead of starting at once; the next Update makes the request.
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->startRequested_ = true;
}

void MainMenu::OnOptionsButton() {
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->ShowOptions();
}

void MainMenu::OnChangePlayerButton() {
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->ShowPlayers();
}

// Needs no menu, so it works even when the menu is gone.
void MainMenu::OnExitButton() { TheGame()->SetRunning(false); }

void MainMenu::OnMusicDown() {
    // Down buttons pass the step as a negative number, and ChangeVolume keeps the result in range.
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->ChangeVolume(1, -kVolumeStep);
}

void MainMenu::OnMusicUp() {
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->ChangeVolume(1, kVolumeStep);
}

void MainMenu::OnEffectsDown() {
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->ChangeVolume(3, -kVolumeStep);
}

void MainMenu::OnEffectsUp() {
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->ChangeVolume(3, kVolumeStep);
}

void MainMenu::OnVoiceDown() {
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->ChangeVolume(4, -kVolumeStep);
}

void MainMenu::OnVoiceUp() {
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->ChangeVolume(4, kVolumeStep);
}

void MainMenu::OnFullScreenButton() {
    Game* game = TheGame();
    // Flips one option and passes the other on unchanged; the button for the desktop resolution
    // does the reverse.
    ApplyDisplayOptions(!game->IsFullScreen(), game->IsDesktopResolution());
}

void MainMenu::OnDesktopResolutionButton() {
    Game* game = TheGame();
    ApplyDisplayOptions(game->IsFullScreen(), !game->IsDesktopResolution());
}

void MainMenu::OnCursorButton() {
    Game* game = TheGame();
    game->SetGameCursor(!game->IsGameCursor());
    // The ticks are placed when the options screen is built, so the interface is rebuilt after the
    // switch.
    game->RebuildInterface();
}

void MainMenu::OnCreditsButton() {
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->ShowCredits();
}

void MainMenu::OnCloseButton() {
    // Shared by the options and the credits; both lead back to the title.
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->ShowTitle();
}

void MainMenu::OnOkButton() {
    // Serves both the OK and the close button of the player list.
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->ConfirmPlayer();
}

void MainMenu::OnDeleteButton() {
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->DeletePlayer();
}

void MainMenu::OnNewButton() {
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->OpenNewPlayer();
}

void MainMenu::OnCreateButton() {
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->ConfirmNewPlayer();
}

void MainMenu::OnCancelButton() {
    // Does nothing while there is no player yet, see CancelNewPlayer.
    if (MainMenu* menu = TheGame()->GetMainMenu()) menu->CancelNewPlayer();
}
