#pragma once

#include <string>

// Where a walkthrough starts: a demo game folder and the player "Ann" made
// from its template in a user folder of her own, as the new-player dialog
// makes her.
class DemoPlayer {
public:
    // Display options other than the template's, saved in her profile.
    struct Display {
        bool fullScreen = true;
        bool desktopResolution = true;
    };

    // Ann in userFolder, from the template of gameFolder (already written);
    // false when the folder cannot be entered or her profile not saved.
    static bool Make(const std::string& gameFolder, const std::string& userFolder,
                     const Display* display = nullptr);
    // The demo folder generated into gameFolder, then Ann as Make does.
    static bool MakeWithDemo(const std::string& gameFolder, const std::string& userFolder);
};
