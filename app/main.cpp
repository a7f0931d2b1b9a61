/*
 * Installs the scene creators before the application exists, then returns the run's result, or 1
 * if no window opens.
 */
#include <cstdio>

#include "game/Application.h"
#include "game/Game.h"
#include "scenes/SceneCreators.h"

int main() {
    SceneCreators::Install();
    Application app;
    if (!app.CreateGameWindow()) {
        std::fprintf(stderr, "morvalene: %s\n", app.GetStartError().c_str());
        Game::DeleteGame();
        return 1;
    }
    app.SetPacing(true);
    return app.Run();
}
