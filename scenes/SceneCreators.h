#pragma once

#include <string>

class SceneCatalog;
struct SceneRequest;

// The creator table: every scene class that exists hands the level manager
// the function that makes it. A class without a row makes no scene.
class SceneCreators {
public:
    // The one call whoever makes the Game runs (the program, the headless
    // runner, tests, benchmarks, fuzz targets), before or after
    // Application::CreateGameWindow: Game::InstallScenes with every row.
    static void Install();

    // The name, and so the layer group, the scene made for the request will
    // take: the name its level file stores, the puzzle's, or the
    // conversation's prefixed video name.
    static std::string NameOf(const SceneRequest& request);

private:
    static void Fill(SceneCatalog& catalog);
};
