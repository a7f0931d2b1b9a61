#include "game/Game.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/EmitterManager.h"
#include "engine/FirstFrameWait.h"
#include "engine/Layer.h"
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
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/MainMenu.h"
#include "game/ui/UICanvas.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/UrlOpener.h"
#include "platform/Window.h"
#include "scenes/LevelFile.h"

namespace {
Game* g_instance = nullptr;

const char* const kUISoundFiles[Game::kUISoundCount] = {
    "./data/sfx/Common/ButtonClick.ogg",
    "./data/sfx/Common/ButtonHighlight.ogg",
    "./data/sfx/Common/WindowOpen.ogg",
    "./data/sfx/Common/WindowClose.ogg",
    "./data/sfx/Common/Transition.ogg",
};
struct CursorCell {
    const char* state;
    float uv[4];
    bool setsAngle;
    float angle;
    int anim;  // -1: none
};

// The row bounds are the decimals as the sheet was cut, not exact sixths.
const CursorCell kCursorCells[] = {
    {"NORMAL", {0.0f, 0.0f, 0.125f, 0.1667f}, false, 0.0f, -1},
    {"DISABLED", {0.125f, 0.0f, 0.25f, 0.1667f}, false, 0.0f, -1},
    {"HIDDEN", {0.875f, 0.8333f, 1.0f, 1.0f}, false, 0.0f, -1},
    {"TRAVEL_NORTH", {0.0f, 0.1667f, 0.125f, 0.3334f}, true, 0.0f, 1},
    {"TRAVEL_NORTHEAST", {0.125f, 0.1667f, 0.25f, 0.3334f}, true, 2.355f, 0},
    {"TRAVEL_EAST", {0.25f, 0.1667f, 0.375f, 0.3334f}, true, 3.141f, 0},
    {"TRAVEL_SOUTHEAST", {0.375f, 0.1667f, 0.5f, 0.3334f}, true, 3.927f, 0},
    {"TRAVEL_SOUTH", {0.5f, 0.1667f, 0.625f, 0.3334f}, true, 4.712f, 0},
    {"TRAVEL_SOUTHWEST", {0.625f, 0.1667f, 0.75f, 0.3334f}, true, 5.5f, 0},
    {"TRAVEL_WEST", {0.75f, 0.1667f, 0.875f, 0.3334f}, true, 0.0f, 0},
    {"TRAVEL_NORTHWEST", {0.875f, 0.1667f, 1.0f, 0.3334f}, true, 7.07f, 0},
    {"INVESTIGATE", {0.0f, 0.3334f, 0.125f, 0.5f}, true, 0.0f, 2},
    {"PICK", {0.125f, 0.3334f, 0.25f, 0.5f}, true, 0.0f, 3},
};

struct CursorAnimLayer {
    const char* name;
    const char* image;
    int depth;
    int frameTime;
};

const CursorAnimLayer kCursorAnimLayers[] = {
    {"ArrowLeftLayer", "./data/gfx/Anim/ArrowLeft.png", 10000, 4},
    {"ArrowForwardLayer", "./data/gfx/Anim/ArrowForward.png", 10000, 4},
    {"InvestigateAnimLayer", "./data/gfx/Anim/Investigate.png", 10000, 4},
    {"PickAnimLayer", "./data/gfx/Anim/Pick.png", 9999, 2},
};
}  // namespace

Game* Game::Instance() {
    if (!g_instance) g_instance = new Game();
    return g_instance;
}

void Game::DeleteGame() {
    delete g_instance;
    g_instance = nullptr;
}

Game::Game() = default;
Game::~Game() = default;

const SequenceEntry* Game::GetEntry(int index) const {
    if (index < 0 || index >= GetEntryCount()) return nullptr;
    return &entries_[static_cast<size_t>(index)];
}

bool Game::ParseGameSequence(const std::string& text, std::vector<SequenceEntry>& entries) {
    struct Block {
        const char* begin;
        const char* end;
        int kind;
    };
    static const Block kBlocks[] = {
        {"LEVEL_BEGIN", "LEVEL_END", SequenceEntry::kLevel},
        {"CINEMATIC_BEGIN", "CINEMATIC_END", SequenceEntry::kCinematic},
        {"CHAPTER_BEGIN", "CHAPTER_END", SequenceEntry::kChapter},
    };
    entries.clear();
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        const Block* block = nullptr;
        for (const Block& b : kBlocks) {
            if (token == b.begin) block = &b;
        }
        if (!block) continue;  // stray tokens between blocks are skipped
        std::string file, path, number, end;
        in >> file >> path >> number >> end;  // a missing token stays empty
        if (file != "File" || end != block->end) return false;
        // A longer path would have been cut into another name.
        if (path.size() > static_cast<size_t>(kMaxPathLength)) return false;
        if (entries.size() >= static_cast<size_t>(kMaxSequenceEntries)) continue;
        SequenceEntry entry;
        entry.kind = block->kind;
        entry.number = std::atoi(number.c_str());
        entry.path = path;
        entries.push_back(std::move(entry));
    }
    return true;
}

bool Game::LoadGameSequence() {
    std::string text;
    if (!FileSystem::ReadText("./GameSequence.msf", text)) return false;
    std::vector<SequenceEntry> entries;
    if (!ParseGameSequence(text, entries)) return false;
    entries_ = std::move(entries);
    return true;
}

void Game::SelectFirstChapter() {
    sequenceIndex_ = -1;
    if (!profileManager_ || !profileManager_->GetCurrentProfile()) return;
    for (int i = 0; i < GetEntryCount(); ++i) {
        if (entries_[static_cast<size_t>(i)].path == "./data/Chapters/Garden.chp") sequenceIndex_ = i;
    }
}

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
    if (!LoadGameSequence()) return false;

    profileManager_ = std::make_unique<ProfileManager>();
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
    layerManager_->AddImageLayer("GAMEMAIN", "TransitionBackgroundLayer", "./data/gfx/Common/Dark.jpg");
    layerManager_->SetLayerDepth("GAMEMAIN", "TransitionBackgroundLayer", 5000);

    CreateCursor();

    mouse_ = std::make_unique<Mouse>(*window_, fullScreen_, desktopResolution_);
    mouse_->SetMoveCallback(&Game::OnMouseMove);
    mouse_->SetLeftButtonCallback(&Game::OnLeftButton);
    mouse_->SetRightButtonCallback(&Game::OnRightButton);
    mouse_->SetWindowSize(windowWidth_, windowHeight_);
    mouse_->SetOffset(layerManager_->GetOffsetX(), layerManager_->GetOffsetY());
    mouse_->SetScale(layerManager_->GetScale());

    keyboard_ = std::make_unique<Keyboard>(*window_);
    keyboard_->SetKeyCallback(&Game::OnKey);

    soundManager_ = audioDevice_ ? std::make_unique<SoundManager>(std::move(audioDevice_))
                                 : std::make_unique<SoundManager>(window_);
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
    if (previousTick_ != 0) frameMs_ = now - previousTick_;
    previousTick_ = now;

    playTimeMs_ += frameMs_;
    if (playTimeMs_ % 60000u < 20u && profileManager_ && profileManager_->GetCurrentProfile()) {
        Step("autosave");
        profileManager_->SaveCurrent();
    }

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
    if (profileManager_ && soundManager_) {
        const int music = soundManager_->GetChannelVolume(1);
        const int voice = soundManager_->GetChannelVolume(4);
        const int effects = soundManager_->GetChannelVolume(3);
        if (Profile* profile = profileManager_->GetCurrentProfile()) {
            // A quit during a completed line's fade-out keeps it done.
            if (InventoryHUD* bar = levelManager_ ? levelManager_->GetInventoryHUD() : nullptr) {
                bar->RecordFadingObjectives();
            }
            profile->SetVolumes(music, effects, voice);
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
    if (introVideo_) {
        introVideo_->Stop();
        introVideo_ = nullptr;
    }
    mouse_.reset();
    keyboard_.reset();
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
    std::string text;
    if (!FileSystem::ReadText("URL.xms", text)) return;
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
    soundListener_ = listener;
    if (soundManager_) soundManager_->SetListener(listener);
}

void Game::UseAudioDevice(std::unique_ptr<AudioDevice> device) {
    audioDevice_ = std::move(device);
}

void Game::SetPendingCallback(Callback callback) {
    pendingCallback_ = callback;
    callbackPending_ = true;
}

void Game::LoadUISounds() {
    if (!soundManager_) return;
    for (int i = 0; i < kUISoundCount; ++i) uiSounds_[static_cast<size_t>(i)] = soundManager_->Load(kUISoundFiles[i], 3);
    soundManager_->SetVolume(uiSounds_[1], 50);
}

void Game::PlayUISound(int index) {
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
        const std::string middle = (count >= 2 && count <= 15) ? "X " + std::to_string(count) : "";
        out = lookup(itemName) + " " + lookup(middle.c_str()) + " " + lookup(suffixKey);
    }
    return static_cast<int>(out.size());
}

void Game::CreateCursor() {
    LayerManager* layers = layerManager_.get();
    if (!layers) return;
    if (layers->AddImageLayer("GAMEMAIN", "CursorLayer", "./data/gfx/Common/Cursor.png") == 0) {
        layers->SetLayerDepth("GAMEMAIN", "CursorLayer", 10000);
    }
    if (Layer* cursor = layers->FindLayer("GAMEMAIN", "CursorLayer")) {
        cursorQuad_ = cursor->AddQuad(0.0f, 0.0f, 100.0f, 100.0f, cursorUV_[0], cursorUV_[1], cursorUV_[2],
                                      cursorUV_[3], 0.0f);
    }
    for (int i = 0; i < kCursorAnimCount; ++i) {
        const CursorAnimLayer& spec = kCursorAnimLayers[i];
        if (layers->AddImageLayer("GAMEMAIN", spec.name, spec.image) != 0) continue;
        layers->SetLayerDepth("GAMEMAIN", spec.name, spec.depth);
        Layer* layer = layers->FindLayer("GAMEMAIN", spec.name);
        cursorAnims_[i] = std::make_unique<SpriteAnim>(-1000.0f, -1000.0f, true, spec.frameTime, 128, 0, layer);
        cursorAnims_[i]->SetActive(false);
    }
    if (layers->AddImageLayer("GAMEMAIN", "PickedAnimLayer", "./data/gfx/Anim/Picked.png") == 0) {
        layers->SetLayerDepth("GAMEMAIN", "PickedAnimLayer", 9999);
    }
    const float normal[4] = {0.0f, 0.0f, 0.125f, 0.1667f};
    std::copy(normal, normal + 4, cursorUV_);
    cursorRotation_ = 0.0f;
}

int Game::SetCursor(const char* state) {
    cursorState_ = state ? state : "";
    int active = -1;
    for (const CursorCell& cell : kCursorCells) {
        if (cursorState_ == cell.state) {
            std::copy(cell.uv, cell.uv + 4, cursorUV_);
            if (cell.setsAngle) arrowAngle_ = cell.angle;
            active = cell.anim;
            break;
        }
    }
    for (int i = 0; i < kCursorAnimCount; ++i) {
        if (!cursorAnims_[i]) continue;
        if (i == active) {
            cursorAnims_[i]->SetActive(true);
        } else {
            cursorAnims_[i]->SetActive(false);
            cursorAnims_[i]->Update(1.0f);  // takes its quad off the screen now
        }
    }
    return 1;
}

void Game::UpdateCursor(float dt) {
    Layer* cursor = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", "CursorLayer") : nullptr;
    if (!gameCursor_) {
        if (cursor) cursor->MoveQuad(cursorQuad_, -1000.0f, -1000.0f, -1010.0f, -1010.0f, 0.0f);
        return;
    }
    const float x = mouse_ ? static_cast<float>(mouse_->GetX()) : 0.0f;
    const float y = mouse_ ? static_cast<float>(mouse_->GetY()) : 0.0f;
    if (cursor) {
        cursor->SetQuad(cursorQuad_, x, y, x + 100.0f, y + 100.0f, cursorUV_[0], cursorUV_[1], cursorUV_[2],
                        cursorUV_[3], cursorRotation_);
    }
    int anim = -1;
    for (const CursorCell& cell : kCursorCells) {
        if (cursorState_ == cell.state) anim = cell.anim;
    }
    if (anim < 0) return;
    if (SpriteAnim* sprite = cursorAnims_[anim].get()) {
        sprite->SetPosition(x - 64.0f, y - 64.0f, arrowAngle_);
        sprite->Update(dt);
    }
    if (cursor) cursor->MoveQuad(cursorQuad_, -1000.0f, -1000.0f, -1010.0f, -1010.0f, 0.0f);
}

void Game::OnMouseMove(int dx, int dy) {
    Game* game = Instance();
    if (game->skipCanvas_) {
        if (game->mouse_) game->skipCanvas_->OnMouseMove(*game->mouse_, dx, dy);
    } else if (game->mainMenu_) {
        game->MenuMouseMove(dx, dy);
    } else {
        if (game->levelManager_) game->levelManager_->OnMouseMove(game->mouse_.get(), dx, dy);
        if (game->cinematicPlayer_) game->cinematicPlayer_->OnMouseMove(game->mouse_.get(), dx, dy);
    }
}

void Game::OnLeftButton(int pressed) {
    Game* game = Instance();
    if (game->skipCanvas_) {
        game->StartIntroSkip();
        if (game->mouse_) game->skipCanvas_->OnLeftButton(*game->mouse_, pressed);
    } else if (game->mainMenu_) {
        game->MenuLeftButton(pressed);
    } else {
        if (game->levelManager_) game->levelManager_->OnLeftButton(game->mouse_.get(), pressed);
        if (game->cinematicPlayer_) game->cinematicPlayer_->OnLeftButton(game->mouse_.get(), pressed);
    }
}

void Game::OnRightButton(int pressed) {
    Game* game = Instance();
    if (game->skipCanvas_) {
        if (game->mouse_) game->skipCanvas_->OnRightButton(*game->mouse_, pressed);
    } else if (game->mainMenu_) {
        game->MenuRightButton(pressed);
    } else if (game->levelManager_) {
        game->levelManager_->OnRightButton(game->mouse_.get(), pressed);
    }
}

void Game::OnKey(int scanCode, int down) {
    // The skip canvas takes no keys.
    Game* game = Instance();
    if (game->mainMenu_) {
        game->MenuKey(scanCode, down);
    } else {
        if (game->levelManager_) game->levelManager_->OnKey(scanCode, down);
        if (game->cinematicPlayer_) game->cinematicPlayer_->OnKey(scanCode, down);
    }
}

int Game::AddFullScreenQuad(Layer* layer, float alpha) {
    if (!layer) return -1;
    const int id = layer->AddQuad(0.0f, 0.0f, 1024.0f, 768.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    layer->SetQuadAlpha(id, alpha);
    return id;
}

void Game::StartLogos() {
    logoLevel_ = 0.0f;
    logoPhase_ = 1;
    if (layerManager_) {
        layerManager_->AddImageLayer("GAMEMAIN", "LogobackgroundLayer", "./data/gfx/Common/logoBackground.jpg");
        layerManager_->SetLayerDepth("GAMEMAIN", "LogobackgroundLayer", 100);
        AddFullScreenQuad(layerManager_->FindLayer("GAMEMAIN", "LogobackgroundLayer"), 1.0f);
        layerManager_->AddImageLayer("GAMEMAIN", "LogoLayer1", "./data/gfx/Common/Logo.jpg");
        layerManager_->SetLayerDepth("GAMEMAIN", "LogoLayer1", 300);
        layerManager_->AddImageLayer("GAMEMAIN", "LogoLayer2", "./data/gfx/Common/Intro.jpg");
        layerManager_->SetLayerDepth("GAMEMAIN", "LogoLayer2", 300);
        logoQuad_ = AddFullScreenQuad(layerManager_->FindLayer("GAMEMAIN", "LogoLayer1"), 0.0f);
    }
    if (soundManager_) {
        logoSound_ = soundManager_->Load("./data/sfx/Background/Logos.ogg", 3);
        soundManager_->Play(logoSound_);
    }
    SetCursor("HIDDEN");
}

void Game::UpdateLogos(float dt) {
    const float step = 0.015f * dt;
    switch (logoPhase_) {
    case 1:
        logoLevel_ += step;
        if (logoLevel_ > 3.0f) logoPhase_ = 2;
        break;
    case 2:
        logoLevel_ -= step;
        if (logoLevel_ < 0.0f) {
            logoLevel_ = 0.0f;
            logoPhase_ = 3;
            if (layerManager_) {
                layerManager_->RemoveLayer("GAMEMAIN", "LogoLayer1");
                logoQuad_ = AddFullScreenQuad(layerManager_->FindLayer("GAMEMAIN", "LogoLayer2"), 0.0f);
            }
        }
        break;
    case 3:
        logoLevel_ += step;
        if (logoLevel_ > 3.0f) logoPhase_ = 4;
        break;
    default:
        logoLevel_ -= step;
        if (logoLevel_ < 0.0f) {
            if (layerManager_) {
                layerManager_->RemoveLayer("GAMEMAIN", "LogobackgroundLayer");
                layerManager_->RemoveLayer("GAMEMAIN", "LogoLayer1");
                layerManager_->RemoveLayer("GAMEMAIN", "LogoLayer2");
            }
            skipCanvas_ = std::make_unique<UICanvas>(layerManager_.get());
            skipCanvas_->Init("GAMEMAIN", "SkipCanvas", "./data/gfx/Common/UI/LevelUI.png",
                              "./data/gfx/Common/Fonts/ClueFont.png", 3100, 512, 512);
            if (layerManager_ &&
                layerManager_->AddVideoLayer("GAMEMAIN", "IntroMovieLayer", "./data/gfx/Videos/Intro.avi", 0, 1.0f,
                                             0.0f, 0.0f) == 0) {
                layerManager_->SetLayerDepth("GAMEMAIN", "IntroMovieLayer", 3000);
                introVideo_ = dynamic_cast<VideoLayer*>(layerManager_->FindLayer("GAMEMAIN", "IntroMovieLayer"));
            }
            WaitForIntroFrame();
            SetCursor("NORMAL");
            return;
        }
        break;
    }
    const char* logo = logoPhase_ <= 2 ? "LogoLayer1" : "LogoLayer2";
    if (Layer* layer = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", logo) : nullptr) {
        layer->SetQuadAlpha(logoQuad_, std::clamp(logoLevel_, 0.0f, 1.0f));
    }
}

void Game::WaitForIntroFrame() {
    if (!FirstFrameWait::Wait(introVideo_)) ShowCodecWindow();
}

void Game::ShowCodecWindow() {
    if (introVideo_) {
        introVideo_->Stop();
        introVideo_ = nullptr;
    }
    if (layerManager_) layerManager_->RemoveLayer("GAMEMAIN", "IntroMovieLayer");
    if (soundManager_) soundManager_->Remove(logoSound_);
    logoSound_ = 0;
    codecWindow_ = true;
    if (!skipCanvas_) return;
    skipCanvas_->RemoveAll();
    skipCanvas_->AddWindow(128, 100, 768, 468, 0, "LARGE");
    skipCanvas_->AddButton(818, 100, 100, 100, "", "CLOSE", &Game::OnCodecWindowClose, 0);
    // The game decodes its videos itself, so this shows only when the intro
    // cannot be played at all; it sends nobody to download anything.
    const char* message =
        "This game requires MS MPEG4 V2 codec for running videos. The intro video could not be played.";
    skipCanvas_->AddText(185, 230, 600, 200, stringBank_ ? stringBank_->Lookup(message) : message);
}

void Game::OnCodecWindowClose() { Instance()->running_ = false; }

void Game::StartIntroSkip() {
    if (!introVideo_) return;
    introSkipping_ = true;
    Layer* fade = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", "TransitionBackgroundLayer") : nullptr;
    transitionQuad_ = AddFullScreenQuad(fade, 0.0f);
    transitionAlpha_ = 0.0f;
}

void Game::EndIntro() {
    if (introVideo_) introVideo_->Stop();
    if (layerManager_) layerManager_->RemoveLayer("GAMEMAIN", "IntroMovieLayer");
    introVideo_ = nullptr;
    // Either way the intro ends, the skip fade is cleared with it.
    if (Layer* fade = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", "TransitionBackgroundLayer") : nullptr) {
        fade->ClearQuads();
    }
    introSkipping_ = false;
    transitionAlpha_ = 0.0f;
    if (soundManager_) soundManager_->Remove(logoSound_);
    logoSound_ = 0;
    if (skipCanvas_) {
        skipCanvas_->RemoveAll();
        skipCanvas_->Release();
        skipCanvas_.reset();
    }
    OpenMainMenu(false);
    PlayMenuMusic();
}

void Game::StartMenuMusic() {
    if (!soundManager_) return;
    // Never two copies: a copy left looping would play on in the game.
    StopMenuMusic();
    soundManager_->SetMasterVolume(0.0f);
    menuMusic_ = soundManager_->Load("./data/sfx/Background/MainMenu.ogg", 1);
    soundManager_->PlayLooping(menuMusic_);
}

void Game::PlayMenuMusic() { StartMenuMusic(); }

void Game::StopMenuMusic() {
    if (!soundManager_ || menuMusic_ == 0) return;
    soundManager_->Stop(menuMusic_);
    soundManager_->Remove(menuMusic_);
    menuMusic_ = 0;
}

void Game::RequestPlay() {
    playRequested_ = true;
    if (Layer* fade = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", "TransitionBackgroundLayer") : nullptr) {
        fade->ClearQuads();
    }
}

void Game::StartTransition() {
    Layer* fade = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", "TransitionBackgroundLayer") : nullptr;
    if (fade) transitionQuad_ = AddFullScreenQuad(fade, 0.0f);
    transitionAlpha_ = 0.0f;
    transitionActive_ = true;
    transitionState_ = 1;
    SetCursor("HIDDEN");
}

int Game::UpdateTransition(float dt) {
    if (!transitionActive_) return -1;
    const bool software = layerManager_ && !layerManager_->IsHardware();
    const float master = soundManager_ ? soundManager_->GetMasterVolume() : 1.0f;
    Layer* fade = layerManager_ ? layerManager_->FindLayer("GAMEMAIN", "TransitionBackgroundLayer") : nullptr;
    switch (transitionState_) {
    case 1:
        if (soundManager_) soundManager_->SetMasterVolume(master - 0.01f * dt);
        transitionAlpha_ += 0.05f * dt;
        if (software) transitionAlpha_ = 1.0f;
        if (transitionAlpha_ >= 1.0f) {
            transitionAlpha_ = 1.0f;
            transitionState_ = 2;
        }
        break;
    case 2:
        transitionState_ = 3;
        break;
    case 3:
        if (soundManager_) soundManager_->SetMasterVolume(master + 0.015f * dt);
        transitionAlpha_ -= 0.1f * dt;
        if (software) transitionAlpha_ = 0.0f;
        if (transitionAlpha_ <= 0.0f) {
            transitionAlpha_ = 0.0f;
            transitionState_ = 4;
        }
        break;
    default:
        if (soundManager_) soundManager_->SetMasterVolume(1.0f);
        if (fade) fade->ClearQuads();
        SetCursor("NORMAL");
        transitionAlpha_ = 0.0f;
        transitionActive_ = false;
        return 4;
    }
    if (fade) fade->SetQuadAlpha(transitionQuad_, std::min(transitionAlpha_, 1.0f));
    return transitionState_;
}

void Game::AdvanceSequence() {
    if (sequenceIndex_ < GetEntryCount() - 1) {
        const SequenceEntry& entry = entries_[static_cast<size_t>(sequenceIndex_ + 1)];
        currentEntryNumber_ = entry.number;
        switch (entry.kind) {
        case SequenceEntry::kLevel:
            if (levelManager_) {
                // The scene is made only to learn the name it gives itself; a
                // boxes-and-keys path is a name of its own and is not made twice.
                std::string name;
                if (LevelFile::IsBoxAndKeysPath(entry.path)) {
                    name = entry.path;
                } else if (std::unique_ptr<Level> probe = levelManager_->CreateLevel("", entry.path)) {
                    name = probe->GetName();
                }
                if (!name.empty()) levelManager_->GoToLevel(name.c_str(), nullptr, 2);
            }
            break;
        case SequenceEntry::kCinematic:
            if (cinematicPlayer_) cinematicPlayer_->Start(entry.path.c_str());
            break;
        default:
            // A chapter that does not load leaves nothing active: the flow
            // waits there.
            if (levelManager_) levelManager_->LoadChapter(entry.path.c_str());
            break;
        }
        ++sequenceIndex_;
        return;
    }
    sequenceIndex_ = -1;
    OpenMainMenu(true);
    if (GameHUD* hud = levelManager_ ? levelManager_->GetGameHUD() : nullptr) hud->SetVisible(false);
    if (InventoryHUD* bar = levelManager_ ? levelManager_->GetInventoryHUD() : nullptr) bar->SetVisible(false);
    StartMenuMusic();
}

void Game::ReturnToMainMenu() {
    // A second return while the menu shows keeps the music it plays (and the
    // volume its fade-in raised).
    const bool menuPlaying = mainMenu_ && menuMusic_ != 0;
    // Cleared before the save, so a line fading out after completion is saved done.
    if (InventoryHUD* bar = levelManager_ ? levelManager_->GetInventoryHUD() : nullptr) bar->ClearObjectives();
    if (profileManager_) profileManager_->SaveCurrent();
    if (emitterManager_) emitterManager_->StopAll();
    GameHUD* hud = levelManager_ ? levelManager_->GetGameHUD() : nullptr;
    if (emitterManager_ && hud) emitterManager_->Remove(hud->GetRain(), true);
    InventoryHUD* bar = levelManager_ ? levelManager_->GetInventoryHUD() : nullptr;
    if (bar) bar->ResetItems();
    if (levelManager_ && levelManager_->IsActive()) {
        levelManager_->UnloadLevel();
        if (hud) hud->SetVisible(false);
        if (bar) bar->SetVisible(false);
        OpenMainMenu(false);
    } else if (cinematicPlayer_ && cinematicPlayer_->IsActive()) {
        cinematicPlayer_->Stop();
        OpenMainMenu(false);
    }
    if (hud) hud->GetCanvas()->RemoveMessages();
    if (!menuPlaying) StartMenuMusic();
}

void Game::RebuildInterface() {
    if (levelManager_) levelManager_->RebuildHUDs();
    if (mainMenu_) {
        CloseMainMenu();
        OpenMainMenu(false);
    }
}

void Game::RunFlow(float dt) {
    if (introVideo_) {
        if (introVideo_->IsFinished()) {
            EndIntro();
            return;
        }
        introVideo_->Update(dt);
        if (introSkipping_) {
            const float step = 0.02f * dt;
            if (soundManager_) soundManager_->SetMasterVolume(soundManager_->GetMasterVolume() - step);
            transitionAlpha_ += step;
            if (transitionAlpha_ > 1.0f) {
                EndIntro();
            } else if (Layer* fade = layerManager_->FindLayer("GAMEMAIN", "TransitionBackgroundLayer")) {
                fade->SetQuadAlpha(transitionQuad_, transitionAlpha_);
            }
        }
        return;
    }
    // The missing-codec window holds the game until it is closed.
    if (codecWindow_) return;

    int state = 0;
    if (transitionActive_) state = UpdateTransition(dt);
    if (state == 1) return;

    if (playRequested_) {
        if (state == 2) {
            StopMenuMusic();
            CloseMainMenu();
            if (sequenceIndex_ == -1 || sequenceIndex_ >= GetEntryCount()) {
                AdvanceSequence();
            } else {
                PlayCurrentEntry();
            }
            playRequested_ = false;
        } else if (!transitionActive_) {
            StartTransition();
            return;
        }
    }

    if (mainMenu_) {
        MenuUpdate(dt);
        return;
    }
    if (levelManager_ && levelManager_->IsActive()) {
        levelManager_->Update(dt);
        if (levelManager_->IsFinished()) {
            if (state == 2) {
                levelManager_->UnloadLevel();
                AdvanceSequence();
            } else if (!transitionActive_) {
                StartTransition();
            }
        }
    } else if (cinematicPlayer_ && cinematicPlayer_->IsActive()) {
        cinematicPlayer_->Update(dt);
        if (cinematicPlayer_->IsFinished()) {
            if (state == 2) {
                cinematicPlayer_->Stop();
                AdvanceSequence();
            } else if (!transitionActive_) {
                StartTransition();
            }
        }
    }
}

void Game::PlayCurrentEntry() {
    // The entry at the index again, by its kind: handing a cinematic's or a
    // level's path to the chapter loader would start nothing.
    --sequenceIndex_;
    AdvanceSequence();
}

void Game::OpenMainMenu(bool sequenceOver) {
    mainMenu_.reset();
    mainMenu_ = std::make_unique<MainMenu>(sequenceOver);
}

void Game::CloseMainMenu() { mainMenu_.reset(); }

void Game::MenuMouseMove(int dx, int dy) {
    if (mainMenu_) mainMenu_->OnMouseMove(mouse_.get(), dx, dy);
}

void Game::MenuLeftButton(int pressed) {
    if (mainMenu_) mainMenu_->OnLeftButton(mouse_.get(), pressed);
}

void Game::MenuRightButton(int pressed) {
    if (mainMenu_) mainMenu_->OnRightButton(mouse_.get(), pressed);
}

void Game::MenuKey(int scanCode, int down) {
    if (mainMenu_) mainMenu_->OnKey(scanCode, down);
}

void Game::MenuUpdate(float dt) {
    if (mainMenu_) mainMenu_->Update(dt);
}
