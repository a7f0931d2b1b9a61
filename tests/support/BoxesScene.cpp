/*
 * Starts a game, adds plain grey pictures and a short tone under the names the boxes-and-keys
 * scene uses, and lets a test write level files and enter them. Everything goes into the folder
 * owned by game_, so a test checks Ready() first, then calls WriteLevel before Enter with the same
 * number. Enter goes through the level manager, and Current reads back whatever level that manager
 * holds.
 */
#include "tests/support/BoxesScene.h"

#include "game/Game.h"
#include "game/LevelManager.h"
#include "platform/FileSystem.h"
#include "scenes/LevelBoxAndKeys.h"
#include "tools/demodata/DemoDataPicture.h"
#include "tools/demodata/DemoDataSound.h"
#include "tools/demodata/DemoDataWriter.h"
#include "tools/demodata/LevelFileWriter.h"

LevelObject BoxRecord(const std::string& word, float x, float y) { return MatchRecord(word, "", x, y, 100, 100); }

BoxesScene::BoxesScene(bool hardware) : game_(hardware) {
    if (!game_.Ready()) return;
    DemoDataWriter out(game_.Folder().Path());
    for (const char* image : {LevelBoxAndKeys::kClosedBoxImage, LevelBoxAndKeys::kWordImages,
                              LevelBoxAndKeys::kKeysStraightImage, LevelBoxAndKeys::kKeysInsertedImage,
                              LevelBoxAndKeys::kKeysPickedImage, LevelBoxAndKeys::kOpenedBoxImage,
                              LevelBoxAndKeys::kWaterDropImage, LevelBoxAndKeys::kButterflyImage}) {
        out.Png(image, DemoDataPicture(64, 48, 0xFF808080u));
    }
    for (const char* sound : {LevelBoxAndKeys::kAmbientMusic, LevelBoxAndKeys::kKeySound, LevelBoxAndKeys::kDropSound}) {
        out.Ogg(sound, DemoDataSound(0.2).Tone(0, 0.2, 440, 0.3).Pcm());
    }
    ready_ = out.Ok();
}

// The zero is fixed text, so n is meant to be one digit: 3 gives
// "./data/levels/BoxesAndKeys03.lvl".
std::string BoxesScene::Path(int n) { return "./data/levels/BoxesAndKeys0" + std::to_string(n) + ".lvl"; }

bool BoxesScene::WriteLevel(int n, const LevelFile& file) {
    DemoDataWriter out(game_.Folder().Path());
    // The scene name becomes a folder name, so one that fails this check gets no pictures; the
    // level file is still written.
    if (FileSystem::IsSafeRelativeName(file.sceneName)) {
        const std::string folder = "./data/gfx/" + file.sceneName + "/";
        // The same pictures every time: written once a folder.
        if (!FileSystem::Exists(out.HostPath(folder + "Hint.png"))) {
            DemoDataPicture objects(800, 600, 0xFFC08040u);
            objects.Fill(700, 0, 100, 100, DemoDataPicture::kClear);
            out.Png(folder + "Objects.png", objects);
            out.Jpeg(folder + "Background.jpg", DemoDataPicture::Poster(80, 60, 0xFF406080u, 0xFF102030u, ""));
            out.Png(folder + "Hiding.png", DemoDataPicture(80, 60, DemoDataPicture::kClear));
            // Written last because its presence is what the check above looks for: a set cut short
            // before it is made again.
            out.Png(folder + "Hint.png", DemoDataPicture(80, 60, 0xFFFFFFFFu));
        }
    }
    out.Binary(Path(n), LevelFileWriter::Encode(file, LevelFileLayout::BoxAndKeys));
    return out.Ok();
}

LevelBoxAndKeys* BoxesScene::Enter(int n) {
    Levels().GoToLevel(Path(n).c_str(), "02_StreetV1", LevelManager::kAtOnceMode);
    game_.Update();
    return Current();
}

LevelBoxAndKeys* BoxesScene::Current() const {
    // Null when there is no level or it is of another type.
    return dynamic_cast<LevelBoxAndKeys*>(Levels().GetCurrentLevel());
}
