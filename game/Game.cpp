/*
 * Owns the managers, brings them up in Init, runs them in Frame and takes them down in Shutdown. A
 * frame measures its time, updates the sound, draws, reads the input, then runs a queued callback
 * and the flow, so the picture shows what the frame before left. The display and cursor settings
 * live both here and in the current profile: Init reads them from it, the setters write to both,
 * and Shutdown saves them. Init may run again, so the order of destruction matters there as much
 * as in Shutdown.
 */
#include "game/Game.h"

#include <sstream>

#include "engine/EmitterManager.h"
#include "engine/LayerManager.h"
#include "engine/Keyboard.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "engine/SpriteAnim.h"
#include "engine/VideoLayer.h"
#include "game/CinematicPlayer.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/MainMenu.h"
#include "game/ui/UICanvas.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/UrlOpener.h"
#include "platform/Window.h"

namespace {

constexpr const char* kTransitionImage = "./data/gfx/Common/Dark.jpg";

Game* g_instance = nullptr;

const char* const kUISoundFiles[Game::kUISoundCount] = {
    "./data/sfx/Common/ButtonClick.ogg",
    "./data/sfx/Common/ButtonHighlight.ogg",
    "./data/sfx/Common/WindowOpen.ogg",
    "./data/sfx/Common/WindowClose.ogg",
    "./data/sfx/Common/Transition.ogg",
};

}  // namespace

Game* Game::Instance() {
    if (!g_instance) g_instance = new Game();
    return g_instance;
}

void Game::DeleteGame() {
    // Shutdown is not called here, so a caller who wants its saving steps has to run it first.
    delete g_instance;
    g_instance = nullptr;
}

Game::Game() = default;
Game::~Game() = default;

bool Game::Init(Window* window) {
    // Initialising again replaces every manager: whatever holds layers goes
    // before the layer manager those layers belong to.
    if (cinematicPlayer_) {
        cinematicPlayer_->Stop();
        cinematicPlayer_.reset();
    }
    CloseMainMenu();
    if (levelManager_) {
        levelManager_->Release();
        levelManager_.reset();
    }
    // On failure the new managers are not built, while the cinematic player, the menu and the
    // level manager are already gone.
    if (!LoadGameSequence()) return false;

    profileManager_ = std::make_unique<ProfileManager>();
    // The profile is read before the layer manager and the mouse are made, because both take the
    // display settings in their constructors.
    if (profileManager_->Init()) {
        if (Profile* profile = profileManager_->GetCurrentProfile()) {
            fullScreen_ = profile->IsFullScreen();
            desktopResolution_ = profile->IsDesktopResolution();
            SetGameCursor(profile->IsCustomCursor());
            SelectFirstChapter();
        }
    }

    window_ = window;
    layerManager_ = std::make_unique<LayerManager>(*window_, fullScreen_, desktopResolution_);
    layerManager_->SetWindowSize(windowWidth_, windowHeight_);
    // The pictures of the transition, the cursor and the logos, decoded side
    // by side while the start goes on; the level manager lists its own.
    std::vector<std::string> pictures = {kTransitionImage};
    for (auto list : {CursorPictures(), LogoPictures()}) pictures.insert(pictures.end(), list.begin(), list.end());
    const auto batch = layerManager_->PredecodeImages(pictures);
    layerManager_->AddImageLayer("GAMEMAIN", "TransitionBackgroundLayer", kTransitionImage);
    layerManager_->SetLayerDepth("GAMEMAIN", "TransitionBackgroundLayer", 5000);

    CreateCursor();

    mouse_ = std::make_unique<Mouse>(*window_, fullScreen_, desktopResolution_);
    mouse_->SetMoveCallback(&Game::OnMouseMove);
    mouse_->SetLeftButtonCallback(&Game::OnLeftButton);
    mouse_->SetRightButtonCallback(&Game::OnRightButton);
    mouse_->SetWindowSize(windowWidth_, windowHeight_);
    // Offset and scale are the layer manager's, so it must exist and know the window size before
    // the mouse is set up.
    mouse_->SetOffset(layerManager_->GetOffsetX(), layerManager_->GetOffsetY());
    mouse_->SetScale(layerManager_->GetScale());

    keyboard_ = std::make_unique<Keyboard>(*window_);
    keyboard_->SetKeyCallback(&Game::OnKey);

    // The flag, not the pointer, tells whether a device was given, so a null one counts too. It
    // serves one Init; the next builds from the window unless a device is given again.
    soundManager_ = audioDeviceGiven_ ? std::make_unique<SoundManager>(std::move(audioDevice_))
                                      : std::make_unique<SoundManager>(window_);
    audioDeviceGiven_ = false;
    soundManager_->SetListener(soundListener_);
    LoadUISounds();

    emitterManager_ = std::make_unique<EmitterManager>(*layerManager_);

    if (profileManager_->GetCurrentProfile()) {
        int music = 0, effects = 0, voice = 0;
        profileManager_->GetCurrentProfile()->GetVolumes(music, effects, voice);
        soundManager_->SetChannelVolume(1, music);
        soundManager_->SetChannelVolume(3, effects);
        soundManager_->SetChannelVolume(4, voice);
    }

    levelManager_ = std::make_unique<LevelManager>();
    stringBank_ = std::make_unique<StringBank>();
    cinematicPlayer_ = std::make_unique<CinematicPlayer>();
    mainMenu_.reset();
    playTimeMs_ = 0;
    StartLogos();
    return true;
}

int Game::Frame() {
    const uint32_t now = Clock::NowMs();
    // A previousTick_ of 0 means there was no frame before, and frameMs_ keeps its value.
    if (previousTick_ != 0) frameMs_ = now - previousTick_;
    previousTick_ = now;

    playTimeMs_ += frameMs_;
    // A save falls due when the play time is less than 20 ms past a full minute: 120007 leaves 7
    // and saves, 120045 leaves 45 and does not. The time counted is the measured one, before the
    // limit below.
    if (playTimeMs_ % 60000u < 20u && profileManager_ && profileManager_->GetCurrentProfile()) {
        Step("autosave");
        profileManager_->SaveCurrent();
    }

    // After a long stall the game moves on by 100 ms at most, a dt of about 6, so nothing jumps
    // far ahead.
    if (frameMs_ > 100) frameMs_ = 100;
    const float dt = static_cast<float>(frameMs_) / 16.6f;
    lastDt_ = dt;

    Step("sound");
    if (soundManager_) soundManager_->Update(dt);

    UpdateCursor(dt);

    Step("draw");
    if (layerManager_) {
        layerManager_->BeginFrame();
        layerManager_->DrawLayers();
        layerManager_->EndFrame();
        Step("present");
        layerManager_->Present();
    }

    Step("input");
    if (mouse_) mouse_->Update();
    if (keyboard_) keyboard_->Update();

    Step("emitters");
    if (emitterManager_) emitterManager_->UpdateAll(dt);

    // While the logos run, a queued callback stays queued and the flow does not run.
    if (!AreLogosOver()) {
        UpdateLogos(dt);
        return 1;
    }

    // The slot is emptied before the call, so a callback may queue the next one.
    if (callbackPending_) {
        callbackPending_ = false;
        Callback callback = pendingCallback_;
        pendingCallback_ = nullptr;
        if (callback) {
            Step("callback");
            callback();
        }
    }

    if (skipCanvas_) skipCanvas_->Update(dt);

    Step("flow");
    RunFlow(dt);
    return 1;
}

int Game::Shutdown() {
    if (skipCanvas_) {
        skipCanvas_->RemoveAll();
        skipCanvas_->Release();
        skipCanvas_.reset();
    }
    // This block comes early because it reads the volumes and the inventory bar, which are out of
    // reach once the managers below are gone.
    if (profileManager_ && soundManager_) {
        const int music = soundManager_->GetChannelVolume(1);
        const int voice = soundManager_->GetChannelVolume(4);
        const int effects = soundManager_->GetChannelVolume(3);
        if (Profile* profile = profileManager_->GetCurrentProfile()) {
            // A quit during a completed line's fade-out keeps it done.
            if (InventoryHUD* bar = levelManager_ ? levelManager_->GetInventoryHUD() : nullptr) {
                bar->RecordFadingObjectives();
            }
            // Without a sound device the manager holds no volumes (it answers
            // 0 for each): the player's own stay as they are.
            if (soundManager_->IsReady()) profile->SetVolumes(music, effects, voice);
            profile->SetFullScreen(fullScreen_);
            profile->SetDesktopResolution(desktopResolution_);
            profile->SetCustomCursor(gameCursor_);
            profileManager_->SaveCurrent();
            profileManager_->SaveList();
        }
    }
    entries_.clear();
    CloseMainMenu();
    if (cinematicPlayer_) {
        cinematicPlayer_->Stop();
        cinematicPlayer_.reset();
    }
    if (levelManager_) {
        levelManager_->Release();
        levelManager_.reset();
    }
    // The pointer is dropped, not deleted, and the video is stopped while the layer manager still
    // exists.
    if (introVideo_) {
        introVideo_->Stop();
        introVideo_ = nullptr;
    }
    mouse_.reset();
    keyboard_.reset();
    // The emitter manager was built on the layer manager and so goes before it. The sound manager
    // goes later than the cinematic player, whose sequence removes its sounds through it when
    // destroyed.
    emitterManager_.reset();
    for (auto& anim : cursorAnims_) anim.reset();
    layerManager_.reset();
    if (profileManager_) {
        profileManager_->Clear();
        profileManager_.reset();
    }
    soundManager_.reset();
    stringBank_.reset();
    OpenExitAddress();
    return 1;
}

void Game::OpenExitAddress() {
    // One address of at most 1023 characters, and room around it.
    constexpr size_t kMaxFileBytes = size_t{64} << 10;
    std::string text;
    // A file that cannot be read ends this quietly; an address that does open holds up Shutdown
    // for five seconds.
    if (!FileSystem::ReadText("URL.xms", FileKind{"a web-address file", kMaxFileBytes}, text)) return;
    std::istringstream in(text);
    std::string address;
    in >> address;
    if (address.size() > 1023) return;
    // Only a web address is handed on, and never through a shell.
    if (UrlOpener::Open(address)) Clock::SleepMs(5000);
}

void Game::SetDisplayOptions(bool fullScreen, bool desktopResolution) {
    fullScreen_ = fullScreen;
    desktopResolution_ = desktopResolution;
    // Only a windowed client area is measured, so in full screen the width and height keep their
    // earlier values. Nothing here hands the settings to the live layer manager or mouse; Init
    // does that.
    if (!fullScreen && window_) {
        const WindowRect client = window_->GetClientRect();
        windowWidth_ = client.Width();
        windowHeight_ = client.Height();
    }
    if (profileManager_) {
        if (Profile* profile = profileManager_->GetCurrentProfile()) {
            profile->SetFullScreen(fullScreen);
            profile->SetDesktopResolution(desktopResolution);
        }
    }
}

void Game::SetGameCursor(bool on) {
    gameCursor_ = on;
    if (on) {
        // ShowCursor works on a counter and returns its new value; the cursor is hidden below 0.
        // From 2 it takes three calls, returning 1, 0 and -1, so a single call may not be enough.
        while (Window::ShowCursor(false) >= 0) {
        }
    } else {
        while (Window::ShowCursor(true) < 0) {
        }
    }
    if (profileManager_) {
        if (Profile* profile = profileManager_->GetCurrentProfile()) profile->SetCustomCursor(on);
    }
}

void Game::GetCellUV(int index, float* u, float* v, float* width, float* height, int cellSize) {
    SpriteAnim::GetCellUV(index, u, v, width, height, cellSize);
}

void Game::SetSoundListener(SoundListener* listener) {
    // Kept as well as passed on, so a later Init can give it to the new sound manager.
    soundListener_ = listener;
    if (soundManager_) soundManager_->SetListener(listener);
}

void Game::UseAudioDevice(std::unique_ptr<AudioDevice> device) {
    audioDevice_ = std::move(device);
    audioDeviceGiven_ = true;
}

void Game::InstallScenes(const SceneCatalog& catalog) {
    sceneCatalog_ = catalog;
    if (levelManager_) levelManager_->SetSceneCatalog(catalog);
}

void Game::SetPendingCallback(Callback callback) {
    // There is one slot: a second call before a frame has taken the first replaces it.
    pendingCallback_ = callback;
    callbackPending_ = true;
}

void Game::LoadUISounds() {
    if (!soundManager_) return;
    for (int i = 0; i < kUISoundCount; ++i) uiSounds_[static_cast<size_t>(i)] = soundManager_->Load(kUISoundFiles[i], 3);
    // Entry 1 is the highlight sound, the one PlayUISound knows as 2.
    soundManager_->SetVolume(uiSounds_[1], 50);
}

void Game::PlayUISound(int index) {
    // Callers count from 1, so 1 is ButtonClick.ogg and 5 is Transition.ogg; an index outside that
    // range is ignored.
    if (index < 1 || index > kUISoundCount || !soundManager_) return;
    soundManager_->Play(uiSounds_[static_cast<size_t>(index - 1)]);
}

int Game::FormatClueText(const char* itemName, std::string& out, int count, const char* suffixKey) {
    // A null text prints as the runtime's "%s" printed it.
    auto lookup = [this](const char* key) -> std::string {
        const char* text = stringBank_ ? stringBank_->Lookup(key) : key;
        return text ? text : "(null)";
    };
    if (count == 1) {
        out = lookup(itemName) + " " + lookup(suffixKey);
    } else {
        // A count of 3 looks up the key "X 3" and puts its text between the name and the suffix; a
        // count of 1 has no middle part at all. Such a key is built for 2 to 15 only.
        const std::string middle = (count >= 2 && count <= 15) ? "X " + std::to_string(count) : "";
        out = lookup(itemName) + " " + lookup(middle.c_str()) + " " + lookup(suffixKey);
    }
    return static_cast<int>(out.size());
}

