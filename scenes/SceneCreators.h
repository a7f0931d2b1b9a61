#pragma once

class LevelManager;

// The creator table: every scene class that exists hands the level manager
// the function that makes it. A class without a row makes no scene.
class SceneCreators {
public:
    static void Install(LevelManager& manager);
};
