#pragma once

#include <functional>
#include <string>

class Profile;

// Where a walkthrough starts: a demo game folder and the player "Ann" made
// from its template in a user folder of her own, as the new-player dialog
// makes her.
class DemoPlayer {
public:
    // Ann in userFolder, from the template of gameFolder (already written);
    // false when the folder cannot be entered or her profile not saved.
    static bool Make(const std::string& gameFolder, const std::string& userFolder);
    // Ann as Make makes her, then changed and saved again (options a
    // previous run would have left).
    static bool Make(const std::string& gameFolder, const std::string& userFolder,
                     const std::function<void(Profile&)>& change);
    // The demo folder generated into gameFolder, then Ann as Make does.
    static bool MakeWithDemo(const std::string& gameFolder, const std::string& userFolder);
    // As MakeWithDemo in root's "game" and "user", the game sequence file
    // replaced by this text.
    static bool MakeWithSequence(const std::string& root, const std::string& sequence);
};
