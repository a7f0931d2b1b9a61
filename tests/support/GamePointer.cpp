/*
 * Drives the pointer of a running Game. MoveTo goes through the window and the mouse, while Click
 * builds on it and then calls the level manager's button handlers directly, with no button event
 * queued in the window.
 */
#include "tests/support/GamePointer.h"

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "platform/Window.h"

void GamePointer::MoveTo(int x, int y) {
    Window* window = Game::Instance()->GetWindow();
    window->InjectPointer(x, y);
    WindowMessage message;
    // Without pumping the queue first, the injected position would still be waiting there when the
    // mouse is updated.
    while (window->PeekMessage(message)) {
    }
    Mouse* mouse = Game::Instance()->GetMouse();
    mouse->Update();
    Game::Instance()->GetLevelManager()->OnMouseMove(mouse, 0, 0);
}

void GamePointer::Click(int x, int y, int button) {
    MoveTo(x, y);
    Mouse* mouse = Game::Instance()->GetMouse();
    LevelManager* levels = Game::Instance()->GetLevelManager();
    // Every button value other than 0 is taken as the right one.
    if (button == 0) {
        levels->OnLeftButton(mouse, 1);
        levels->OnLeftButton(mouse, 0);
    } else {
        levels->OnRightButton(mouse, 1);
        levels->OnRightButton(mouse, 0);
    }
}

int GamePointer::GroupLayers(const std::string& group) {
    LayerManager* layers = Game::Instance()->GetLayerManager();
    int count = 0;
    for (int i = 0; layers && i < layers->GetLayerCount(); ++i) {
        if (layers->GetLayerAt(i)->GetName().rfind(group + "_", 0) == 0) ++count;
    }
    return count;
}
