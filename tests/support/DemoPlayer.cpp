#include "tests/support/DemoPlayer.h"

#include <fstream>

#include "game/Game.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "tests/support/DemoFolder.h"
#include "tests/support/WorkingFolder.h"

bool DemoPlayer::Make(const std::string& gameFolder, const std::string& userFolder) {
    return Make(gameFolder, userFolder, nullptr);
}

bool DemoPlayer::Make(const std::string& gameFolder, const std::string& userFolder,
                      const std::function<void(Profile&)>& change) {
    bool made = false;
    {
        WorkingFolder working(gameFolder, userFolder);
        if (working.Entered()) {
            ProfileManager players;
            players.Init();
            made = players.SelectOrCreate("Ann");
            if (made && change) {
                change(*players.GetCurrentProfile());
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

bool DemoPlayer::MakeWithSequence(const std::string& root, const std::string& sequence) {
    if (!DemoFolder::Write(root + "/game")) return false;
    std::ofstream out(root + "/game/GameSequence.msf", std::ios::binary | std::ios::trunc);
    out << sequence;
    out.close();
    return out && Make(root + "/game", root + "/user");
}
