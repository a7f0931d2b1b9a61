/*
 * Passes mouse and key events to the canvas, the HUDs and the current scene in a fixed order. A
 * button event stops at the first HUD that returns 1; moves and keys have no such stop and go on
 * to the scene.
 */
#include "game/LevelManager.h"

#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/UICanvas.h"

// Input routing: none while a scene fade runs; the skip canvas and the HUDs
// are offered each event before the scene.

void LevelManager::OnMouseMove(Mouse* mouse, int dx, int dy) {
    if (transitionRunning_) return;
    // The canvas takes a reference, so a null mouse passes it by; the others get the pointer as it
    // is.
    if (skipCanvas_ && mouse) skipCanvas_->OnMouseMove(*mouse, dx, dy);
    if (gameHUD_) gameHUD_->OnMouseMove(mouse, dx, dy);
    if (current_) current_->OnMouseMove(mouse, dx, dy);
    if (inventoryHUD_) inventoryHUD_->OnMouseMove(mouse, dx, dy);
}

void LevelManager::OnLeftButton(Mouse* mouse, int pressed) {
    if (transitionRunning_) return;
    if (skipCanvas_ && mouse) skipCanvas_->OnLeftButton(*mouse, pressed);
    if (inventoryHUD_ && inventoryHUD_->OnLeftButton(mouse, pressed) == 1) return;
    if (gameHUD_ && gameHUD_->OnLeftButton(mouse, pressed) == 1) return;
    if (current_) current_->OnLeftButton(mouse, pressed);
}

void LevelManager::OnRightButton(Mouse* mouse, int pressed) {
    if (transitionRunning_) return;
    if (skipCanvas_ && mouse) skipCanvas_->OnRightButton(*mouse, pressed);
    // The inventory is not offered right clicks, so only the game HUD can hold one back.
    if (gameHUD_ && gameHUD_->OnRightButton(mouse, pressed) == 1) return;
    if (current_) current_->OnRightButton(mouse, pressed);
}

void LevelManager::OnKey(int scanCode, int down) {
    if (transitionRunning_) return;
    if (gameHUD_) gameHUD_->OnKey(scanCode, down);
    if (current_) current_->OnKey(scanCode, down);
}
