#include "scenes/SceneCreators.h"
#include "tests/support/GameDriver.h"

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ProfileManager.h"
#include "platform/Window.h"

GameDriver::~GameDriver() {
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
        ProfileManager players;
        players.Init();
        if (!players.SelectOrCreate("Ann")) return false;
    }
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

void GameDriver::PointerAt(int x, int y) {
    Window* window = Game::Instance()->GetWindow();
    window->InjectPointer(x, y);
    WindowMessage message;
    while (window->PeekMessage(message)) {
    }
    Mouse* mouse = Game::Instance()->GetMouse();
    mouse->Update();
    Levels().OnMouseMove(mouse, 0, 0);
}

void GameDriver::Click(int x, int y) {
    PointerAt(x, y);
    Mouse* mouse = Game::Instance()->GetMouse();
    Levels().OnLeftButton(mouse, 1);
    Levels().OnLeftButton(mouse, 0);
}

void GameDriver::RightClick(int x, int y) {
    PointerAt(x, y);
    Mouse* mouse = Game::Instance()->GetMouse();
    Levels().OnRightButton(mouse, 1);
    Levels().OnRightButton(mouse, 0);
}

int GameDriver::GroupLayers(const std::string& group) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    int count = 0;
    for (int i = 0; layers && i < layers->GetLayerCount(); ++i) {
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
