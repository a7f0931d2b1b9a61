#pragma once

class SceneCatalog;

// The creator table: every scene class that exists hands the level manager
// the function that makes it. A class without a row makes no scene.
class SceneCreators {
public:
    // The one call whoever makes the Game runs (the program, the headless
    // runner, tests, benchmarks, fuzz targets), before or after
    // Application::CreateGameWindow: Game::InstallScenes with every row.
    static void Install();

private:
    static void Fill(SceneCatalog& catalog);
};
