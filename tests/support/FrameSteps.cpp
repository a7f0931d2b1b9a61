/*
 * Turns a frame hook's repeated calls into a scripted walkthrough by comparing the frame last
 * given to At with the one where the phase began. At must therefore run before the other steps
 * each frame. Failed checks only collect in failures, so the run goes on.
 */
#include "tests/support/FrameSteps.h"

#include "engine/VideoLayer.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/InventoryHUD.h"
#include "platform/Window.h"
#include "scenes/LevelAdventure.h"

void FrameSteps::moveTo(Window* window, int at, int x, int y) const {
    if (since() == at) window->InjectPointer(x, y);
}

// With at = 10 the pointer moves at 8, the press falls at 10 and the release at 12; below 2 the
// move never happens.
void FrameSteps::clickAt(Window* window, int at, int x, int y) const {
    moveTo(window, at - 2, x, y);
    if (since() == at) window->InjectButton(0, true);
    if (since() == at + 2) window->InjectButton(0, false);
}

HeadlessOptions FrameSteps::RunnerOptions(const std::string& root, int frameMs, int frames) {
    HeadlessOptions options;
    options.gameDir = root + "/game";
    options.userDir = root + "/user";
    options.frameMs = frameMs;
    options.frames = frames;
    return options;
}

void FrameSteps::Expect(bool ok, const std::string& what) {
    if (!ok) failures.push_back(what + " (phase " + std::to_string(phase) + ")");
}

// With frames = 100 it first fails at 101, and each later call in that phase adds another note.
bool FrameSteps::TimedOut(int frames) {
    if (since() <= frames) return false;
    Expect(false, "timed out");
    return true;
}

bool FrameSteps::PastTheMenu() {
    Game* game = Game::Instance();
    if (phase == 0) {
        while (!game->AreLogosOver()) game->UpdateLogos(6.0f);
        if (game->GetIntroVideo()) game->GetIntroVideo()->Stop();
        next();
        return false;
    }
    if (phase == 1) {
        if (game->GetMainMenu() && since() > 5) {
            game->RequestPlay();
            next();
        }
        // False even on the frame that asked for play, so phase 2's steps start a call later, when
        // since() is normally 1 already.
        return false;
    }
    return true;
}

int FrameSteps::SlotOneX() {
    for (int x = 0; x < 1024; ++x) {
        // The first hit is the slot's left edge; 20 pixels further keeps off the border.
        if (InventoryHUD::SlotUnder(x, 720) == 1) return x + 20;
    }
    return -1;
}

LevelAdventure* FrameSteps::Adventure() {
    LevelManager* levels = Game::Instance()->GetLevelManager();
    return levels ? dynamic_cast<LevelAdventure*>(levels->GetCurrentLevel()) : nullptr;
}

bool FrameSteps::Settled(const char* name) {
    const LevelAdventure* scene = Adventure();
    // Without a level manager scene is null, which ends the test before the manager is used.
    return scene && scene->GetName() == name && !Game::Instance()->GetLevelManager()->IsTransitionRunning();
}
