#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelMatch.h"
#include "scenes/LevelObject.h"
#include "tests/support/FuzzFolder.h"
#include "tests/support/FuzzGame.h"
#include "tests/support/MatchScene.h"

// Makes a match scene through the level manager's factory from arbitrary
// level-file bytes under one of three scene names (a plain one and the two
// story names, whose story rules then run when the bytes name that scene;
// the match fixture's pictures lie beside each scene's fixture file), then drives it with pointer moves,
// presses, keys, HUD and window calls, scene requests and time steps from 0
// to 6, and presses on the objects and slots the scene lists. Layout: name byte, two length bytes (little-endian), the file, then
// three bytes a step (what, a, b).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> kNames = {"Fuzz", "Level02", "Level12", "02_Street"};
    static FuzzGame* game = [] {
        static FuzzGame made(FuzzFolder::Find("match", MORVALENE_FUZZ_FOLDERS "/match"), [](FuzzGame& game) {
            game.Levels().SetSceneCreator(SceneClass::Match, MatchScene::FixtureCreator());
        });
        return &made;
    }();
    if (!game->Ready()) std::abort();
    if (size < 3 || size > 70000) return 0;
    const std::string& name = kNames[data[0] % 3];
    size_t length = data[1] | (static_cast<size_t>(data[2]) << 8);
    if (length > size - 3) length = size - 3;
    std::string bytes(reinterpret_cast<const char*>(data + 3), length);
    // Kind 3 in the header, so the factory makes a match scene of the file
    // at the name's stage path (stage 0: the name is not in the profile).
    if (bytes.size() >= 8) bytes.replace(4, 4, std::string("\x03\0\0\0", 4));
    // The factory goes by the kind of the file at the stage path; the scene
    // reads the same bytes where the folder of the name they store holds the
    // pictures ("./data/match/Fuzz/Fuzz.lvl").
    std::string path;
    if (!LevelManager::MakeLevelPath(name, 0, path) || !game->Write(path.substr(2), bytes) ||
        !game->Write(MatchScene::FixturePath(name).substr(2), bytes)) {
        std::abort();
    }

    LevelManager& levels = game->Levels();
    levels.GoToLevel(name.c_str(), "02_StreetV1", LevelManager::kAtOnceMode);
    game->Update();
    Mouse* mouse = Game::Instance()->GetMouse();
    static void (*const kCallbacks[])() = {&LevelMatch::OnMenuButton,  &LevelMatch::OnHintButton,
                                            &LevelMatch::OnIntroClose,  &LevelMatch::OnMenuResume,
                                            &LevelMatch::OnHintClose,   &LevelMatch::OnMessageClose,
                                            &LevelMatch::OnCompletionClose};
    int steps = 0;
    for (size_t i = 3 + length; i + 2 < size && steps < 300; i += 3, ++steps) {
        const int a = data[i + 1], b = data[i + 2];
        const int x = a * 4, y = b * 3;
        LevelMatch* match = dynamic_cast<LevelMatch*>(levels.GetCurrentLevel());
        switch (data[i] % 11) {
            case 0: game->PointerAt(x, y); break;
            case 1: game->PointerAt(x, y); levels.OnLeftButton(mouse, 1); break;
            case 2: levels.OnLeftButton(mouse, 0); break;
            case 3: game->PointerAt(x, y); levels.OnRightButton(mouse, 1); levels.OnRightButton(mouse, 0); break;
            case 4: levels.OnKey(a % 64, b & 1); break;
            case 5:
                if (!match) break;
                switch (b % 4) {
                    case 0: match->ShowMenu(); break;
                    case 1: match->ShowHint(); break;
                    case 2: match->OpenCaseFile(); break;
                    default: match->OpenMap(); break;
                }
                break;
            case 6: kCallbacks[a % 7](); break;
            case 7:
                if (!match) break;
                switch (a % 8) {
                    case 0: match->ShowMessage(b & 1 ? "Short" : std::string(static_cast<size_t>(b), 'W')); break;
                    case 1: match->OpenMenuWindow(); break;
                    case 2: match->OpenHintWindow(); break;
                    case 3: match->CloseIntro(); break;
                    case 4: match->CloseMenu(); break;
                    case 5: match->CloseHint(); break;
                    case 6: match->CloseMessage(); break;
                    default: match->DropBack(); break;
                }
                break;
            case 9:
                // A press on an object or a slot the scene lists.
                if (!match) break;
                if ((b & 1) && match->GetObjectCount() > 0) {
                    const LevelObject& o = match->GetObject(a % match->GetObjectCount());
                    game->PointInside(o, b >> 1, b >> 4);
                } else if (match->GetSlotCount() > 0) {
                    const LevelObject& slot = match->GetSlot(a % match->GetSlotCount());
                    game->PointInside(slot, b >> 1, b >> 4);
                }
                levels.OnLeftButton(mouse, 1);
                break;
            case 10: game->Request(a, b, kNames); break;
            default: game->Update(1, static_cast<float>(a) * 6.0f / 255.0f); break;
        }
    }
    game->Reset();
    return 0;
}
