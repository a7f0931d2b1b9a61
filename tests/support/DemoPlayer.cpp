/*
 * Creates the player "Ann" through the profile manager while the game and user folders are the
 * working ones, optionally saves display options, then deletes the game this brought into being.
 */
#include "tests/support/DemoPlayer.h"

#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/WorkingFolder.h"

bool DemoPlayer::Make(const std::string& gameFolder, const std::string& userFolder, const Display* display) {
    bool made = false;
    {
        // This scope ends before DeleteGame, so the profile manager and the working folder are
        // gone by then.
        WorkingFolder working(gameFolder, userFolder);
        if (working.Entered()) {
            ProfileManager players;
            players.Init();
            made = players.SelectOrCreate("Ann");
            if (made && display) {
                Profile* ann = players.GetCurrentProfile();
                ann->SetFullScreen(display->fullScreen);
                ann->SetDesktopResolution(display->desktopResolution);
                // Both the profile and the player list must be saved for success.
                made = players.SaveCurrent() && players.SaveList();
            }
        }
    }
    // Making a player picks the first chapter on the game, which that makes.
    Game::DeleteGame();
    return made;
}

bool DemoPlayer::MakeWithDemo(const std::string& gameFolder, const std::string& userFolder) {
    return DemoFolder::Write(gameFolder) && Make(gameFolder, userFolder);
}
