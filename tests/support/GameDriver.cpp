/*
 * Starts the real Game for tests and gives it input through its window. Start sets up the working
 * folder, the player, the Game and its window in that order, and the destructor takes them down
 * with the folder last. The static methods go through the Game singleton and its window, so they
 * need a Start that succeeded. The pointer, button and key methods queue an event and then call
 * Poll, which passes it on to the mouse and keyboard.
 */
#include "scenes/SceneCreators.h"
#include "tests/support/GameDriver.h"

#include "engine/Keyboard.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ProfileManager.h"
#include "platform/Window.h"

GameDriver::~GameDriver() {
    // Shutdown is skipped when Start failed before making the Application, while DeleteGame runs
    // either way.
    if (app_) Game::Instance()->Shutdown();
    Game::DeleteGame();
    app_.reset();
    working_.reset();
}

bool GameDriver::Start(const std::string& gameFolder, const std::string& userFolder, ProbeLevel::Log* log,
                       bool firstUpdate, const std::function<void(Game&)>& beforeInit) {
    working_ = std::make_unique<WorkingFolder>(gameFolder, userFolder);
    if (!working_->Entered()) return false;
    {
        // The player is chosen by a manager that is gone again before the Game is made.
        ProfileManager players;
        players.Init();
        if (!players.SelectOrCreate("Ann")) return false;
    }
    // A Game left from before is dropped first, so beforeInit gets a fresh one that has no window
    // yet.
    Game::DeleteGame();
    SceneCreators::Install();
    if (beforeInit) beforeInit(*Game::Instance());
    app_ = std::make_unique<Application>();
    if (!app_->CreateGameWindow(1024, 768) || !Game::Instance()->GetLevelManager()) return false;
    if (log) ProbeLevel::StandIn(Levels(), {SceneClass::Adventure}, log);
    if (!firstUpdate) return true;
    Levels().Update(1.0f);  // the game HUD is made at the first update
    return Levels().GetGameHUD() != nullptr;
}

LevelManager& GameDriver::Levels() { return *Game::Instance()->GetLevelManager(); }

void GameDriver::Update(int updates, float dt) {
    for (int i = 0; i < updates; ++i) Levels().Update(dt);
}

void GameDriver::Poll() {
    Game* game = Game::Instance();
    Window* window = game->GetWindow();
    WindowMessage message;
    // The queue is pumped until empty before the devices are read, so one poll covers everything
    // injected so far.
    while (window->PeekMessage(message)) {
    }
    if (Mouse* mouse = game->GetMouse()) mouse->Update();
    if (Keyboard* keyboard = game->GetKeyboard()) keyboard->Update();
}

void GameDriver::PointerAt(int x, int y) {
    Game::Instance()->GetWindow()->InjectPointer(x, y);
    Poll();
}

namespace {

void ClickWith(int button, int x, int y) {
    // Move and press are queued together and share one poll; the release gets its own, so the
    // mouse is read once with the button down and once with it up.
    Window* window = Game::Instance()->GetWindow();
    window->InjectPointer(x, y);
    window->InjectButton(button, true);
    GameDriver::Poll();
    GameDriver::Button(button, false);
}

}  // namespace

void GameDriver::Click(int x, int y) { ClickWith(0, x, y); }

void GameDriver::RightClick(int x, int y) { ClickWith(1, x, y); }

void GameDriver::Button(int index, bool down) {
    Game::Instance()->GetWindow()->InjectButton(index, down);
    Poll();
}

void GameDriver::Key(int scanCode, bool down) {
    Game::Instance()->GetWindow()->InjectKey(scanCode, down);
    Poll();
}

int GameDriver::GroupLayers(const std::string& group) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    int count = 0;
    for (int i = 0; layers && i < layers->GetLayerCount(); ++i) {
        // Matching at position 0 makes this a prefix test: for group "Map", "Map_Back" counts, but
        // "MapOld_Back" and "Old_Map_Back" do not.
        if (layers->GetLayerAt(i)->GetName().rfind(group + "_", 0) == 0) ++count;
    }
    return count;
}

int GameDriver::GroupPictures(const std::string& group) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    int count = 0;
    for (int i = 0; layers && i < layers->GetLayerCount(); ++i) {
        const Layer* layer = layers->GetLayerAt(i);
        if (layer->GetName().rfind(group + "_", 0) == 0 && layer->GetImagePath() != "BLANK") ++count;
    }
    return count;
}
