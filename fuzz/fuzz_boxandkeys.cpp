#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "scenes/BoxKey.h"
#include "scenes/BoxKeyPicture.h"
#include "scenes/LevelBoxAndKeys.h"
#include "scenes/LevelObject.h"
#include "tests/support/BoxesScene.h"
#include "tests/support/FuzzFolder.h"
#include "tests/support/FuzzGame.h"

// Makes a boxes-and-keys scene from arbitrary level-file bytes at one of the
// six fixed paths, enters it through the level manager, then drives it with
// pointer moves, presses (also on the boxes and keys the scene lists), keys,
// window calls, scene requests (also by the
// stored names "Level01" and "Fuzz") and time steps from 0 to 6. Layout: path
// byte, two length bytes (little-endian), the file, then three bytes a step
// (what, a, b).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> kNames = {BoxesScene::Path(1), BoxesScene::Path(2), "Level01", "Fuzz",
                                                    "02_Street"};
    static FuzzGame* game = [] {
        static FuzzGame made(FuzzFolder::Find("boxandkeys", MORVALENE_FUZZ_FOLDERS "/boxandkeys"), nullptr);
        return &made;
    }();
    if (!game->Ready()) std::abort();
    if (size < 3 || size > 70000) return 0;
    const int n = 1 + data[0] % 6;
    size_t length = data[1] | (static_cast<size_t>(data[2]) << 8);
    if (length > size - 3) length = size - 3;
    const std::string bytes(reinterpret_cast<const char*>(data + 3), length);
    if (!game->Write(BoxesScene::Path(n).substr(2), bytes)) std::abort();

    LevelManager& levels = game->Levels();
    levels.GoToLevel(BoxesScene::Path(n).c_str(), "02_StreetV1", LevelManager::kAtOnceMode);
    game->Update();
    Mouse* mouse = Game::Instance()->GetMouse();
    static void (*const kCallbacks[])() = {&LevelBoxAndKeys::OnMenuButton,      &LevelBoxAndKeys::OnHintButton,
                                            &LevelBoxAndKeys::OnSelectAnotherBox, &LevelBoxAndKeys::OnCloseWindow,
                                            &LevelBoxAndKeys::OnCloseCompletion,  &LevelBoxAndKeys::OnCloseHint};
    static const char* const kWords[] = {"Gold", "Amen", "King", "Mage", "Salt", "Seal", "Lamp", ""};
    int steps = 0;
    for (size_t i = 3 + length; i + 2 < size && steps < 300; i += 3, ++steps) {
        const int a = data[i + 1], b = data[i + 2];
        const int x = a * 4, y = b * 3;
        LevelBoxAndKeys* boxes = dynamic_cast<LevelBoxAndKeys*>(levels.GetCurrentLevel());
        switch (data[i] % 11) {
            case 0: game->PointerAt(x, y); break;
            case 1: game->PointerAt(x, y); levels.OnLeftButton(mouse, 1); break;
            case 2: levels.OnLeftButton(mouse, 0); break;
            case 3: game->PointerAt(x, y); levels.OnRightButton(mouse, 1); levels.OnRightButton(mouse, 0); break;
            case 4: levels.OnKey(a % 64, b & 1); break;
            case 5: kCallbacks[a % 6](); break;
            case 6:
                if (!boxes) break;
                switch (a % 9) {
                    case 0: boxes->OpenBoxByWord(kWords[b % 8]); break;
                    case 1: boxes->CloseBox(); break;
                    case 2: boxes->ShowCompletion(); break;
                    case 3: boxes->CloseCompletion(); break;
                    case 4: boxes->CloseWindow(); break;
                    case 5: boxes->CloseHint(); break;
                    case 6: boxes->OpenPauseWindow(); break;
                    case 7: boxes->OpenHintWindow(); break;
                    default: boxes->OnMiddleButton(a, b); break;
                }
                break;
            case 7:
                if (boxes) boxes->ShowMenu();
                break;
            case 9: game->Request(a, b, kNames); break;
            case 10:
                // A press on a box or a key the scene lists.
                if (!boxes) break;
                if ((b & 1) && boxes->GetBoxCount() > 0) {
                    const LevelObject& box = boxes->GetBox(a % boxes->GetBoxCount());
                    game->PointInside(box, b >> 1, b >> 4);
                } else if (boxes->GetKeyCount() > 0) {
                    const BoxKey* key = boxes->GetKey(a % boxes->GetKeyCount());
                    if (!key || !key->picture) break;
                    const BoxKeyPicture& p = *key->picture;
                    game->PointInside(p.x, p.y, p.w, p.h, b >> 1, b >> 4);
                }
                levels.OnLeftButton(mouse, 1);
                break;
            default: game->Update(1, static_cast<float>(a) * 6.0f / 255.0f); break;
        }
    }
    game->Reset();
    return 0;
}
