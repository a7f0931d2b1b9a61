/*
 * Starts the game on generated data so that match scenes can be driven by pointer and key. The
 * constructor writes the shared demo files, enters the folder, opens the window and installs a
 * creator that makes LevelMatch from a fixture; an early return on that path leaves ready_ false.
 * A test then calls WriteLevel before Enter and acts through the input methods and Update. The
 * game is reached through Game::Instance(), so a second scene made meanwhile would delete the game
 * of the first.
 */
#include "scenes/SceneCreators.h"
#include "tests/support/MatchScene.h"

#include <cstdlib>
#include <optional>

#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "game/Application.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "platform/FileSystem.h"
#include "platform/Window.h"
#include "scenes/LevelMatch.h"
#include "tests/support/GameDriver.h"
#include "tools/demodata/DemoCommonSection.h"
#include "tools/demodata/DemoCursorSection.h"
#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tools/demodata/DemoFontSection.h"
#include "tools/demodata/DemoHUDSection.h"
#include "tools/demodata/DemoMatchSection.h"
#include "tools/demodata/DemoSoundSection.h"
#include "tools/demodata/DemoSpriteSection.h"
#include "tools/demodata/DemoStringSection.h"
#include "tools/demodata/LevelFileWriter.h"

// With x = 700 and w = 100 the texture runs from u = 0.875 to 1.0; with y = 0 and h = 100 from v =
// 0 to about 0.167, the clear corner of the objects image.
LevelObject MatchRecord(const std::string& idName, const std::string& displayKey, float x, float y, float w,
                        float h) {
    LevelObject record;
    record.idName = idName;
    record.displayKey = displayKey;
    record.x = x;
    record.y = y;
    record.w = w;
    record.h = h;
    record.leftU = x / 800.0f;
    record.topV = y / 600.0f;
    record.rightU = (x + w) / 800.0f;
    record.bottomV = (y + h) / 600.0f;
    return record;
}

MatchScene::MatchScene(bool hardware) {
    DemoDataWriter out(folder_.Path());
    DemoFontSection().Write(out);
    DemoCommonSection().Write(out);
    DemoSpriteSection().Write(out);
    DemoCursorSection().Write(out);
    DemoHUDSection().Write(out);
    DemoSoundSection().Write(out);
    DemoMatchSection().Write(out);
    DemoStringSection().Write(out);
    out.Ogg(LevelMatch::kCompletionSound, DemoDataSound(0.3).Tone(0, 0.3, 523, 0.3).Pcm());
    folder_.Write("GameSequence.msf", "LEVEL_BEGIN File Level02V1 1 LEVEL_END\r\n");
    working_ = std::make_unique<WorkingFolder>(folder_.Path(), folder_ / "user");
    if (!working_->Entered() || !out.Ok()) return;
    Game::DeleteGame();
    // The value is copied because the pointer from getenv may not outlast the setenv or unsetenv
    // below. An empty optional means the variable was not set, so it is unset again afterwards.
    std::optional<std::string> old;
    if (const char* value = std::getenv("SDL_RENDER_DRIVER")) old = value;
    // SDL reads this variable when it makes the renderer, so it has to be in place before
    // CreateGameWindow. It is restored before the result is tested, so a failed start does not
    // leave it changed for later tests.
    if (hardware) {
        ::unsetenv("SDL_RENDER_DRIVER");
    } else {
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
    }
    SceneCreators::Install();
    app_ = std::make_unique<Application>();
    const bool made = app_->CreateGameWindow(1024, 768);
    if (old) {
        ::setenv("SDL_RENDER_DRIVER", old->c_str(), 1);
    } else {
        ::unsetenv("SDL_RENDER_DRIVER");
    }
    if (!made || !Game::Instance()->GetLevelManager()) return;
    // A renderer of the other kind counts as not ready, so a test does not run on a device it did
    // not ask for.
    if (Game::Instance()->GetLayerManager()->IsHardware() != hardware) return;
    Levels().SetSceneCreator(SceneClass::Match, FixtureCreator());
    Levels().Update(1.0f);  // the game HUD is made at the first update
    ready_ = Levels().GetGameHUD() != nullptr;
}

// The game goes first, then the application, then the working folder. folder_ is declared first
// and so is destroyed last, after the folder has been left. Without app_ the constructor stopped
// early and there is nothing to shut down.
MatchScene::~MatchScene() {
    if (app_) Game::Instance()->Shutdown();
    Game::DeleteGame();
    app_.reset();
    working_.reset();
}

// The path in the request is ignored: the scene is loaded from the fixture named by request.name.
// The lambda captures nothing, so it may outlive the MatchScene.
SceneCreator MatchScene::FixtureCreator() {
    return [](const SceneRequest& request) -> std::unique_ptr<Level> {
        return std::make_unique<LevelMatch>(request.chapter, FixturePath(request.name));
    };
}

LevelManager& MatchScene::Levels() const { return *Game::Instance()->GetLevelManager(); }

std::string MatchScene::FixturePath(const std::string& scene) {
    return "./data/match/" + scene + "/" + scene + ".lvl";
}

// The file is taken by value, so the caller's record keeps its own image names. A scene name that
// gives no stage path returns false before anything is written.
bool MatchScene::WriteLevel(LevelFile file) {
    file.kind = static_cast<int32_t>(LevelFileLayout::Match);
    file.backgroundImage = "Background.jpg";
    file.objectsImage = "Objects.png";
    file.hidingImage = "Hiding.png";
    file.fourthImage = "Placed.png";
    std::string stagePath;
    if (!LevelManager::MakeLevelPath(file.sceneName, 0, stagePath)) return false;
    DemoDataWriter out(folder_.Path());
    // The pictures lie beside the fixture and beside the factory's stage file.
    for (const std::string& path : {FixturePath(file.sceneName), stagePath}) {
        const std::string folder = path.substr(0, path.rfind('/') + 1);
        // The same pictures every time: written once a folder.
        if (FileSystem::Exists(out.HostPath(folder + "Hint.png"))) continue;
        // Only the objects image is probed by texel; the others can be small.
        out.Jpeg(folder + "Background.jpg", DemoDataPicture::Poster(80, 60, 0xFF406080u, 0xFF102030u, ""));
        // At 800 x 600 a rectangle from MatchRecord covers the same texels as its pixels: (750,
        // 50) meets the clear corner, (650, 50) the opaque colour.
        DemoDataPicture objects(800, 600, 0xFFC08040u);
        objects.Fill(700, 0, 100, 100, DemoDataPicture::kClear);
        out.Png(folder + "Objects.png", objects);
        out.Png(folder + "Hiding.png", DemoDataPicture(80, 60, DemoDataPicture::kClear));
        out.Png(folder + "Placed.png", DemoDataPicture(80, 60, 0xFF40C080u));
        // Written last, since its presence is what the check above takes as the sign that the
        // folder has its pictures.
        out.Png(folder + "Hint.png", DemoDataPicture(80, 60, 0xFFFFFFFFu));
    }
    // The factory chooses the class by the header of the file at the stage path.
    out.Binary(stagePath, LevelFileWriter::Encode(file, LevelFileLayout::Match));
    // Both level files are written on every call, outside the picture check, so a second call for
    // the same scene replaces the level and keeps the pictures.
    out.Binary(FixturePath(file.sceneName), LevelFileWriter::Encode(file, LevelFileLayout::Match));
    return out.Ok();
}

LevelMatch* MatchScene::Enter(const std::string& scene) {
    Levels().GoToLevel(scene.c_str(), "02_StreetV1", LevelManager::kAtOnceMode);
    Update();
    return Current();
}

// Null when there is no current level or it is of another class.
LevelMatch* MatchScene::Current() const { return dynamic_cast<LevelMatch*>(Levels().GetCurrentLevel()); }

void MatchScene::Update(int updates, float dt) {
    for (int i = 0; i < updates; ++i) Levels().Update(dt);
}

void MatchScene::PointerAt(int x, int y) { GameDriver::PointerAt(x, y); }

void MatchScene::Click(int x, int y) { GameDriver::Click(x, y); }

void MatchScene::RightClick(int x, int y) { GameDriver::RightClick(x, y); }

// The callback runs whether or not the click met a button, so its effects alone do not show that
// the button was hit.
void MatchScene::PressButton(int x, int y, void (*callback)()) {
    Click(x, y);
    Update(12);
    callback();
}

void MatchScene::Key(int scanCode) {
    GameDriver::Key(scanCode, true);
    GameDriver::Key(scanCode, false);
}

int MatchScene::GroupLayers(const std::string& group) const { return GameDriver::GroupLayers(group); }
