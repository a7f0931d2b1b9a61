#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "platform/Window.h"
#include "scenes/puzzles/Puzzle.h"
#include "tests/support/PuzzleScene.h"

// Drives the puzzles with arbitrary pointer moves, presses, HUD calls and
// time steps from 0 to 6: the first byte picks the puzzle, then every three
// bytes are one step (what, x, y).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kPuzzles[] = {"ChestRingClickRotate", "EvilEye",    "ImaginariumClubs",
                                           "ImaginariumDust",      "ImaginariumZulaikha", "CanvasFlip",
                                           "PriestBox",            "WindmillFlowerCutting",
                                           "DuckSmash",            "MagicRoomLockRotate"};
    static PuzzleScene* scene = [] {
        static PuzzleScene made;
        return &made;
    }();
    if (!scene->Ready()) std::abort();
    if (size < 1 || size > 3 * 400) return 0;
    LevelManager& levels = scene->Levels();
    levels.UnloadLevel();
    scene->Update();
    scene->Enter(kPuzzles[data[0] % std::size(kPuzzles)], (data[0] & 0x80) ? "05_MagicRoomV1" : nullptr);
    Mouse* mouse = Game::Instance()->GetMouse();
    for (size_t i = 1; i + 2 < size; i += 3) {
        const int x = data[i + 1] * 4, y = data[i + 2] * 3;
        Puzzle* puzzle = scene->Current();
        switch (data[i] % 10) {
            case 0: scene->PointerAt(x, y); break;
            case 1: scene->PointerAt(x, y); levels.OnLeftButton(mouse, 1); break;
            case 2: levels.OnLeftButton(mouse, 0); break;
            case 3: if (puzzle) puzzle->ShowMenu(); break;
            case 4: if (puzzle) puzzle->ShowHint(); break;
            case 5: if (puzzle) puzzle->OpenMap(); break;
            case 6: (data[i + 1] & 1) ? Puzzle::OnSkipYesButton() : Puzzle::OnSkipNoButton(); break;
            case 7: Puzzle::OnResumeButton(); break;
            default: scene->Update(1, static_cast<float>(data[i + 1]) * 6.0f / 255.0f); break;
        }
    }
    levels.UnloadLevel();
    scene->Update();
    return 0;
}
