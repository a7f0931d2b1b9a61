#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "scenes/LevelFile.h"
#include "scenes/LevelObject.h"
#include "scenes/LevelPlace.h"
#include "scenes/PlaceSlot.h"
#include "scenes/PlaceScripts.h"
#include "tests/support/FuzzFolder.h"
#include "tests/support/FuzzGame.h"
#include "tests/support/PlaceScene.h"
#include "tests/support/ProbeLevel.h"

// A place scene made from arbitrary level-file bytes under a scene name of
// the scripts (or none of theirs), then driven by pointer moves, both
// buttons, HUD calls, scene requests and time steps from 0 to 6. Input: byte
// 0 picks the name (low bits) and whether the test videos are there (0x80);
// bytes 1-2 the file's length L; then L file bytes, whose kind and scene name
// are overwritten so the factory makes a place scene of that name; then every
// three bytes are one step (what, x, y), 300 at most; one of them presses on
// a filled bar position or on the carried object's target. Adventure scenes and
// conversations are probes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kVideos[] = {"PotionPuzzleSuccess.avi", "PotionPuzzleFailed.avi",
                                          "InvPotionPuzzleSuccess.avi", "InvPotionPuzzleFailed.avi"};
    static const std::vector<std::string> kNames = {"TestPlace", "MagicPicture", "PotionPuzzle", "04_MayorHallway"};
    static ProbeLevel::Log log;
    static FuzzGame* game = [] {
        static FuzzGame made(FuzzFolder::Find("place", MORVALENE_FUZZ_FOLDERS "/place"), [](FuzzGame& game) {
            ProbeLevel::StandIn(game.Levels(), {SceneClass::Adventure, SceneClass::Conversation}, &log);
        });
        return &made;
    }();
    if (!game->Ready()) std::abort();
    if (size < 3 || size > 20000) return 0;
    log.clear();
    LevelManager& levels = game->Levels();
    if ((data[0] & 0x80) == 0) {
        for (const char* video : kVideos) game->Remove(std::string("data/gfx/Videos/") + video);
    }
    const int pick = data[0] & 0x7f;
    const std::string name = pick % (PlaceScripts::Count() + 1) == 0
                                 ? std::string("TestPlaceV1")
                                 : PlaceScripts::At(pick % (PlaceScripts::Count() + 1) - 1).scene;
    const size_t length = std::min<size_t>(size - 3, static_cast<size_t>(data[1]) | (static_cast<size_t>(data[2]) << 8));
    std::vector<uint8_t> file(data + 3, data + 3 + length);
    // Kind 2 in the header; the stored name where the reader looks for it.
    if (file.size() >= 8) {
        const uint8_t kind[4] = {2, 0, 0, 0};
        std::memcpy(file.data() + 4, kind, 4);
    }
    const size_t nameAt = 8 + LevelFile::kNameWidth;
    if (file.size() >= nameAt + LevelFile::kNameWidth) {
        std::memset(file.data() + nameAt, 0, LevelFile::kNameWidth);
        std::memcpy(file.data() + nameAt, name.data(), name.size());
    }
    if (!game->Write("data/levels/TestPlace/TestPlaceV1/TestPlaceV1.lvl", std::string(file.begin(), file.end()))) {
        std::abort();
    }
    levels.GoToLevel(PlaceScene::kTestBase, "03_MayorLounge", LevelManager::kAtOnceMode);
    game->Update();
    Mouse* mouse = Game::Instance()->GetMouse();
    for (size_t i = 3 + length, steps = 0; i + 2 < size && steps < 300; i += 3, ++steps) {
        const int x = data[i + 1] * 4, y = data[i + 2] * 3;
        LevelPlace* place = dynamic_cast<LevelPlace*>(levels.GetCurrentLevel());
        switch (data[i] % 14) {
            case 0: game->PointerAt(x, y); break;
            case 1: game->PointerAt(x, y); levels.OnLeftButton(mouse, 1); break;
            case 2: levels.OnLeftButton(mouse, 0); break;
            case 3: levels.OnRightButton(mouse, 1); break;
            case 4: levels.OnRightButton(mouse, 0); break;
            case 5: if (place) place->ShowMenu(); break;
            case 6: if (place) place->ShowHint(); break;
            case 7: if (place) (x & 4) ? place->OpenMap() : place->OpenCaseFile(); break;
            case 8: (x & 4) ? LevelPlace::OnSkipYes() : LevelPlace::OnSkipNo(); break;
            case 9: LevelPlace::OnMenuResume(); break;
            case 12: game->Request(data[i + 1], data[i + 2], kNames); break;
            case 13:
                // A press on a bar position the scene fills, or with an object
                // in hand, where it puts the copy's corner on its target.
                if (!place) break;
                if (const PlaceSlot* carried = place->GetCarried(); carried && carried->target) {
                    const LevelObject& t = *carried->target;
                    const float half = LevelPlace::kCarriedSize / 2;
                    game->PointInside(t.x + half - 8.0f, t.y + half - 8.0f, 16.0f, 16.0f, data[i + 1], data[i + 2]);
                    game->Step(0.0f);  // the copy follows the pointer at an update
                } else {
                    const int position = data[i + 1] % LevelPlace::kBarPositions;
                    game->PointInside(place->GetBarX0() + static_cast<float>(position) * place->GetBarStep(),
                                      place->GetBarY0(), place->GetBarStep(), place->GetZoomSize(), data[i + 2],
                                      data[i + 2] >> 4);
                }
                levels.OnLeftButton(mouse, 1);
                break;
            default:
                game->Time().Advance(static_cast<uint32_t>(data[i + 1]));
                game->Step(static_cast<float>(data[i + 1]) * 6.0f / 255.0f);
                break;
        }
    }
    game->Reset();
    return 0;
}
