/*
 * Turns a scene name into a new puzzle object. Create walks a table that pairs each name with an
 * instantiation of Make, and returns null when no row matches. A new puzzle needs its header and a
 * row here, or it cannot be created by name.
 */
#include <cstring>

#include "game/LevelManager.h"
#include "scenes/puzzles/CanvasFlip.h"
#include "scenes/puzzles/ChestRingClickRotate.h"
#include "scenes/puzzles/DuckSmash.h"
#include "scenes/puzzles/EvilEye.h"
#include "scenes/puzzles/ImaginariumClubs.h"
#include "scenes/puzzles/ImaginariumDust.h"
#include "scenes/puzzles/ImaginariumZulaikha.h"
#include "scenes/puzzles/PriestBox.h"
#include "scenes/puzzles/MagicRoomLockRotate.h"
#include "scenes/puzzles/Puzzle.h"
#include "scenes/puzzles/WindmillFlowerCutting.h"

namespace {

// The unique_ptr<T> converts to unique_ptr<Level> on return, so every instantiation has the one
// signature that PuzzleClass::make can point to.
template <typename T>
std::unique_ptr<Level> Make() {
    return std::make_unique<T>();
}

struct PuzzleClass {
    const char* name;
    std::unique_ptr<Level> (*make)();
};

// Every puzzle class, by the name the factory is given.
const PuzzleClass kClasses[] = {
    {"ChestRingClickRotate", &Make<ChestRingClickRotate>},
    {"EvilEye", &Make<EvilEye>},
    {"CanvasFlip", &Make<CanvasFlip>},
    {"ImaginariumClubs", &Make<ImaginariumClubs>},
    {"ImaginariumDust", &Make<ImaginariumDust>},
    {"ImaginariumZulaikha", &Make<ImaginariumZulaikha>},
    {"PriestBox", &Make<PriestBox>},
    {"WindmillFlowerCutting", &Make<WindmillFlowerCutting>},
    {"DuckSmash", &Make<DuckSmash>},
    {"MagicRoomLockRotate", &Make<MagicRoomLockRotate>},
};

}  // namespace

std::unique_ptr<Level> Puzzle::Create(const SceneRequest& request) {
    for (const PuzzleClass& row : kClasses) {
        if (request.name == row.name) return row.make();
    }
    return nullptr;
}
