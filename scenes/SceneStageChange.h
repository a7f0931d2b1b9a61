#pragma once

class Profile;

// One change of a scene's progress made by a story rule: the stage of a base
// scene name raised by a number of steps, or a hidden-object scene opened.
struct SceneStageChange {
    enum class Kind { Raise, Open };

    Kind kind;
    const char* scene;  // base name, without "V" and digit
    int steps;          // Raise only

    // A scene without a profile record is left as it is (the profile only
    // updates records); a null profile changes nothing.
    void Apply(Profile* profile) const;
};
