/*
 * Opens the window, starts the game in it and runs the loop that drives both. CreateGameWindow
 * must succeed before Run, which uses window_ without checking it. A pass of Run handles at most
 * one message, lets FollowWindow carry size changes to the game, layers and mouse, then runs a
 * frame if the window is active. HandleMessage switches that activity, and ends the loop by
 * clearing the game's running flag. Run itself shuts down and deletes the Game before it returns.
 */
#include "game/Application.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>

#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SoundManager.h"
#include "platform/AudioDevice.h"
#include "game/CinematicPlayer.h"
#include "game/Game.h"
#include "platform/Clock.h"
#include "platform/Heap.h"
#include "platform/Window.h"

namespace {
const char kWindowTitle[] = "Morvalene - Dunmarrow Town";
constexpr int kCloseCommand = 105;
}  // namespace

Application::Application() { Heap::Tune(); }

// Defined here, where Window is a complete type, as unique_ptr needs to delete it.
Application::~Application() = default;

bool Application::CreateGameWindow(int clientWidth, int clientHeight) {
    WindowRect work;
    if (!Window::GetWorkArea(work)) {
        work = WindowRect{0, 0, 1024, 768};
    }
    const FrameMetrics metrics = Window::GetFrameMetrics();
    WindowPlacement place = LayerManager::ComputeWindowPlacement(work, metrics);
    if (clientWidth > 0 && clientHeight > 0) {
        place.clientWidth = clientWidth;
        place.clientHeight = clientHeight;
        // The outer size adds the frame on both sides and the caption once: an 800x600 client with
        // a 3-pixel frame and a 20-pixel caption gives 806x626.
        place.width = clientWidth + 2 * metrics.cxDlgFrame;
        place.height = clientHeight + metrics.cyCaption + 2 * metrics.cyDlgFrame;
    }
    window_ = Window::Create(kWindowTitle, place.x, place.y, place.width, place.height);
    if (!window_) {
        startError_ = "cannot open the game window (no video device)";
        return false;
    }

    Game* game = Game::Instance();
    game->SetWindowSize(place.clientWidth, place.clientHeight);
    if (!game->Init(window_.get())) {
        // With an error code, current_path returns an empty path on failure instead of throwing.
        std::error_code ec;
        const std::string folder = std::filesystem::current_path(ec).string();
        startError_ = "cannot read the game sequence ./GameSequence.msf in " + folder +
                      " (missing, malformed or without an entry)";
        return false;
    }
    // The layer manager may have placed the window again by the frame the
    // window manager drew around it.
    NoteClient();

    // Init applied the player's cursor option; one more hide leaves the
    // system pointer visible only when the game cursor is off.
    Window::ShowCursor(false);
    window_->Show();
    return true;
}

void Application::FollowWindow() {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    if (!window_ || !layers) {
        return;
    }
    const bool framed = window_->ConsumeFrameChange();
    if (framed) {
        layers->PlaceWindow();
    }
    // FitToClient stands first so that it runs on each pass that gets here; after framed, the ||
    // could skip it.
    if (layers->FitToClient() || framed) {
        NoteClient();
    }
}

void Application::NoteClient() {
    Game* game = Game::Instance();
    LayerManager* layers = game->GetLayerManager();
    if (!window_ || !layers || layers->IsFullScreen()) {
        return;
    }
    const WindowRect client = window_->GetClientRect();
    game->SetWindowSize(client.Width(), client.Height());
    layers->SetWindowSize(client.Width(), client.Height());
    if (Mouse* mouse = game->GetMouse()) {
        mouse->SetWindowSize(client.Width(), client.Height());
        mouse->SetOffset(layers->GetOffsetX(), layers->GetOffsetY());
        mouse->SetScale(layers->GetScale());
    }
}

void Application::HandleMessage(int type, int param) {
    Game* game = Game::Instance();
    switch (static_cast<WindowMessageType>(type)) {
    case WindowMessageType::Destroy:
        game->SetRunning(false);
        break;
    case WindowMessageType::Deactivate:
        windowActive_ = false;
        SetSilent(true);
        if (CinematicPlayer* cinematics = game->GetCinematicPlayer()) cinematics->PauseVoice();
        break;
    case WindowMessageType::Activate:
        windowActive_ = true;
        SetSilent(false);
        if (CinematicPlayer* cinematics = game->GetCinematicPlayer()) cinematics->ResumeVoice();
        break;
    case WindowMessageType::Command:
        // This leaves the running flag alone; the Destroy case clears it.
        if (param == kCloseCommand && window_) window_->Destroy();
        break;
    default:
        break;
    }
}

void Application::SetSilent(bool silent) {
    // An inactive window is silent, as the original sound device was.
    SoundManager* sounds = Game::Instance()->GetSoundManager();
    if (AudioDevice* device = sounds ? sounds->GetDirectSound() : nullptr) device->SetFocusMuted(silent);
}

int Application::Run(Hooks* hooks) {
    Game* game = Game::Instance();
    int frame = 0;
    while (game->IsRunning()) {
        // An inactive pass doesn't advance frame, so BeforeFrame can come repeatedly with the same
        // number.
        if (hooks) hooks->BeforeFrame(frame, *window_);
        WindowMessage message;
        if (window_->PeekMessage(message)) HandleMessage(static_cast<int>(message.type), message.param);
        if (!game->IsRunning()) break;
        FollowWindow();
        if (windowActive_) {
            game->Frame();
            if (pacing_) {
                const auto next = lastFrame_ + std::chrono::microseconds(16600);
                const auto now = std::chrono::steady_clock::now();
                if (now < next) std::this_thread::sleep_until(next);
                // Keeps the planned time, not the waking time, so oversleep doesn't add up. With
                // lastFrame_ at 100 ms, next is 116.6: at 110 the loop sleeps and stores 116.6; at
                // 130 it stores 130, so a late frame isn't made up by a burst.
                lastFrame_ = std::max(now, next);
            }
            if (hooks) hooks->AfterFrame(frame, *window_);
            ++frame;
        } else {
            // Keeps an inactive window from spinning the loop at full speed while it waits for
            // messages.
            Clock::SleepMs(10);
        }
    }
    game->Shutdown();
    Game::DeleteGame();
    return 0;
}
