/*
 * Routes each input event by what exists on the Game instance at that moment, so the receiver can
 * change between two events. Mouse events test the skip canvas first: while it exists, nothing
 * beneath it sees the mouse. Menu events pass through small forwarding methods that check the menu
 * again, so those also do nothing when called without one.
 */
#include "game/Game.h"

#include "engine/Mouse.h"
#include "game/CinematicPlayer.h"
#include "game/LevelManager.h"
#include "game/ui/MainMenu.h"
#include "game/ui/UICanvas.h"

// The input callbacks the mouse and the keyboard call: the skip canvas, else
// the main menu, else the level manager and the cinematic player.

void Game::OnMouseMove(int dx, int dy) {
    Game* game = Instance();
    if (game->skipCanvas_) {
        // The canvas is handed the dereferenced mouse, so without a mouse the move is dropped; the
        // other receivers get a pointer, which may be null.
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
        // Runs for a press and a release alike, and even without a mouse, because neither is
        // tested first.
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
        // Unlike the left button, the right one is not passed to the cinematic player.
        game->levelManager_->OnRightButton(game->mouse_.get(), pressed);
    }
}

void Game::OnKey(int scanCode, int down) {
    // The skip canvas takes no keys.
    Game* game = Instance();
    // Keys reach the menu or the scenes even while the skip canvas is up.
    if (game->mainMenu_) {
        game->MenuKey(scanCode, down);
    } else {
        if (game->levelManager_) game->levelManager_->OnKey(scanCode, down);
        if (game->cinematicPlayer_) game->cinematicPlayer_->OnKey(scanCode, down);
    }
}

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
