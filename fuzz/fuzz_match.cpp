#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelMatch.h"
#include "tests/support/MatchScene.h"
#include "tests/support/ScratchFolder.h"

// Makes a match scene from arbitrary level-file bytes under one of three
// file names (a plain one and the two story names, whose story rules then
// run when the bytes name that scene), then drives it with pointer moves,
// presses, keys, HUD and window calls and time steps from 0 to 6. Layout:
// name byte, two length bytes (little-endian), the file, then three bytes a
// step (what, a, b).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kNames[] = {"Fuzz", "Level02", "Level12"};
    static MatchScene* scene = [] {
        static MatchScene made;
        for (const char* name : kNames) {
            LevelFile file;
            file.sceneName = name;
            made.WriteLevel(file);
        }
        return &made;
    }();
    if (!scene->Ready()) std::abort();
    if (size < 3 || size > 70000) return 0;
    const char* name = kNames[data[0] % 3];
    size_t length = data[1] | (static_cast<size_t>(data[2]) << 8);
    if (length > size - 3) length = size - 3;
    const std::string bytes(reinterpret_cast<const char*>(data + 3), length);
    if (!scene->Folder().Write(MatchScene::FixturePath(name).substr(2), bytes)) std::abort();

    LevelManager& levels = scene->Levels();
    levels.UnloadLevel();
    scene->Update();
    scene->Enter(name);
    Mouse* mouse = Game::Instance()->GetMouse();
    static void (*const kCallbacks[])() = {&LevelMatch::OnMenuButton,  &LevelMatch::OnHintButton,
                                            &LevelMatch::OnIntroClose,  &LevelMatch::OnMenuResume,
                                            &LevelMatch::OnHintClose,   &LevelMatch::OnMessageClose,
                                            &LevelMatch::OnCompletionClose};
    int steps = 0;
    for (size_t i = 3 + length; i + 2 < size && steps < 300; i += 3, ++steps) {
        const int a = data[i + 1], b = data[i + 2];
        const int x = a * 4, y = b * 3;
        LevelMatch* match = scene->Current();
        switch (data[i] % 10) {
            case 0: scene->PointerAt(x, y); break;
            case 1: scene->PointerAt(x, y); levels.OnLeftButton(mouse, 1); break;
            case 2: levels.OnLeftButton(mouse, 0); break;
            case 3: scene->PointerAt(x, y); levels.OnRightButton(mouse, 1); levels.OnRightButton(mouse, 0); break;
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
            default: scene->Update(1, static_cast<float>(a) * 6.0f / 255.0f); break;
        }
    }
    levels.UnloadLevel();
    scene->Update();
    return 0;
}
