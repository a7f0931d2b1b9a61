#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "scenes/puzzles/Puzzle.h"
#include "tests/support/FuzzFolder.h"
#include "tests/support/FuzzGame.h"
#include "tests/support/ProbeLevel.h"

namespace {

const std::vector<std::string>& PuzzleNames() {
    static const std::vector<std::string> names = {
        "ChestRingClickRotate", "EvilEye",   "ImaginariumClubs",      "ImaginariumDust", "ImaginariumZulaikha",
        "CanvasFlip",           "PriestBox", "WindmillFlowerCutting", "DuckSmash",       "MagicRoomLockRotate"};
    return names;
}

// One step (what, x, y) of an input.
void Step(FuzzGame& game, LevelManager& levels, Mouse* mouse, const uint8_t* step) {
    static const std::vector<std::string>& kPuzzles = PuzzleNames();
    const int x = step[1] * 4, y = step[2] * 3;
    Puzzle* puzzle = dynamic_cast<Puzzle*>(levels.GetCurrentLevel());
    switch (step[0] % 11) {
        case 0: game.PointerAt(x, y); break;
        case 1: game.PointerAt(x, y); levels.OnLeftButton(mouse, 1); break;
        case 2: levels.OnLeftButton(mouse, 0); break;
        case 3: if (puzzle) puzzle->ShowMenu(); break;
        case 4: if (puzzle) puzzle->ShowHint(); break;
        case 5: if (puzzle) (step[2] & 1) ? puzzle->OpenCaseFile() : puzzle->OpenMap(); break;
        case 6: (step[1] & 1) ? Puzzle::OnSkipYesButton() : Puzzle::OnSkipNoButton(); break;
        case 7: Puzzle::OnResumeButton(); break;
        case 10: game.Request(step[1], step[2], kPuzzles); break;
        default: game.Update(1, static_cast<float>(step[1]) * 6.0f / 255.0f); break;
    }
}

}  // namespace

// Drives the puzzles with arbitrary pointer moves, presses, HUD calls, scene
// requests and time steps from 0 to 6: the first byte picks the puzzle, then
// every three bytes are one step (what, x, y). Adventure scenes are probes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string>& kPuzzles = PuzzleNames();
    static ProbeLevel::Log log;
    static FuzzGame* game = [] {
        static FuzzGame made(FuzzFolder::Find("puzzles", MORVALENE_FUZZ_FOLDERS "/puzzles"), [](FuzzGame& game) {
            ProbeLevel::StandIn(game.Levels(), {SceneClass::Adventure}, &log);
        });
        return &made;
    }();
    if (!game->Ready()) std::abort();
    if (size < 1 || size > 3 * 400) return 0;
    log.clear();
    LevelManager& levels = game->Levels();
    levels.GoToLevel(kPuzzles[data[0] % kPuzzles.size()].c_str(), (data[0] & 0x80) ? "05_MagicRoomV1" : nullptr,
                     LevelManager::kAtOnceMode);
    game->Update();
    Mouse* mouse = Game::Instance()->GetMouse();
    // With MORVALENE_FUZZ_TRACE set, a puzzle solved by play (not skipped) is
    // printed, so that a corpus shows which puzzles its inputs solve.
    static const bool trace = std::getenv("MORVALENE_FUZZ_TRACE") != nullptr;
    for (size_t i = 1; i + 2 < size; i += 3) {
        Puzzle* puzzle = dynamic_cast<Puzzle*>(levels.GetCurrentLevel());
        if (trace && puzzle && !puzzle->IsSolved() && data[i] % 11 != 6) {
            const std::string name = puzzle->GetName();
            Step(*game, levels, mouse, data + i);
            Puzzle* now = dynamic_cast<Puzzle*>(levels.GetCurrentLevel());
            if (now == puzzle && puzzle->IsSolved()) std::fprintf(stderr, "fuzz-puzzle solved %s\n", name.c_str());
            continue;
        }
        Step(*game, levels, mouse, data + i);
    }
    game->Reset();
    return 0;
}
