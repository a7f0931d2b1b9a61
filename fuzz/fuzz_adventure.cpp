#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/InventoryItem.h"
#include "scenes/Hotspot.h"
#include "scenes/LevelAdventure.h"
#include "scenes/LevelObject.h"
#include "tests/support/FuzzFolder.h"
#include "tests/support/FuzzGame.h"

namespace {

// Words that leave the game itself (back to the menu with the player made
// anew, or the program's end) would end the fuzzing: they are spelt off.
void SpellOff(std::vector<uint8_t>& bytes, const char* word) {
    const size_t n = std::strlen(word);
    for (size_t i = 0; i + n <= bytes.size(); ++i) {
        if (std::memcmp(bytes.data() + i, word, n) == 0) bytes[i] = '_';
    }
}

}  // namespace

// Makes the adventure scene from arbitrary level-file bytes and state text,
// enters it and drives it with pointer moves, presses, HUD calls, item drops,
// scene requests, presses on the hotspots, objects and items the scene lists,
// items used on its hotspots and time steps from 0 to 6. Input: the state text's length
// and bytes, the file's length (two bytes) and bytes, then every three bytes
// one step (what, x, y), 300 at most.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<std::string> kNames = {"01_House", "01_HouseV1", "02_Street", "03_MayorLounge"};
    static FuzzGame* game = [] {
        static FuzzGame made(FuzzFolder::Find("adventure", MORVALENE_FUZZ_FOLDERS "/adventure"), [](FuzzGame& game) {
            game.AddItem(".\\data\\inventory\\Scissors.ivn");
            game.AddItem(".\\data\\inventory\\GoldenRing1.ivn", "GoldenRingsGroup");
        });
        return &made;
    }();
    if (!game->Ready()) std::abort();
    if (size < 3 || size > 60000) return 0;
    size_t at = 0;
    const size_t textLength = std::min<size_t>(data[at++], 40);
    if (at + textLength + 2 > size) return 0;
    const std::string state(reinterpret_cast<const char*>(data + at), textLength);
    at += textLength;
    const size_t fileLength = data[at] | static_cast<size_t>(data[at + 1]) << 8;
    at += 2;
    if (at + fileLength > size) return 0;
    std::vector<uint8_t> bytes(data + at, data + at + fileLength);
    at += fileLength;
    for (const char* word : {"MainMenu", "GAMEEND"}) SpellOff(bytes, word);
    if (!game->Write("data/levels/01_House/01_HouseV1/01_HouseV1.lvl", std::string(bytes.begin(), bytes.end()))) {
        std::abort();
    }

    LevelManager& levels = game->Levels();
    game->Player().SetLevelStage("01_House", 1);
    game->Player().SetLevelFlags("01_House", state);
    levels.GoToLevel("01_House", "02_Street", LevelManager::kAtOnceMode);
    Mouse* mouse = Game::Instance()->GetMouse();
    for (int steps = 0; at + 2 < size && steps < 300; at += 3, ++steps) {
        const int x = data[at + 1] * 4, y = data[at + 2] * 3;
        LevelAdventure* adventure = dynamic_cast<LevelAdventure*>(levels.GetCurrentLevel());
        switch (data[at] % 11) {
            case 0: game->PointerAt(x, y); break;
            case 1: game->PointerAt(x, y); levels.OnLeftButton(mouse, 1); break;
            case 2: levels.OnLeftButton(mouse, 0); break;
            case 3: if (adventure) adventure->ShowMenu(); break;
            case 4: if (adventure) adventure->ShowHint(); break;
            case 5: if (adventure) (data[at + 1] & 1) ? adventure->OpenMap() : adventure->OpenCaseFile(); break;
            case 6: LevelAdventure::OnMenuResume(); break;
            case 7:
                if (adventure) {
                    InventoryItem* item = levels.GetInventoryHUD()->FindItem((x & 4) ? "Scissors" : "GoldenRing1");
                    if (item) adventure->UseItem(item, static_cast<float>(x), static_cast<float>(y), (y & 3) == 0);
                }
                break;
            case 8: {
                // A press on a hotspot, an object or an item the scene lists,
                // or an item of the bar used on a hotspot.
                if (!adventure) break;
                const int what = data[at + 2] & 3, a = data[at + 1], b = data[at + 2] >> 2;
                InventoryHUD* bar = levels.GetInventoryHUD();
                if (what == 1 && adventure->GetObjectCount() > 0) {
                    game->PointInside(adventure->GetObject(a % adventure->GetObjectCount()), b, b >> 2);
                    levels.OnLeftButton(mouse, 1);
                } else if (what == 3 && bar->GetItemCount() > 0) {
                    const InventoryItem& item = *bar->GetItem(a % bar->GetItemCount());
                    game->PointInside(item.left, item.top, item.right - item.left, item.bottom - item.top, b, b >> 2);
                    levels.OnLeftButton(mouse, 1);
                } else if (const Hotspot* spot = adventure->GetHotspotCount() > 0
                                                     ? adventure->GetHotspot(a % adventure->GetHotspotCount())
                                                     : nullptr) {
                    game->PointInside(spot->x, spot->y, spot->w, spot->h, b, b >> 2);
                    InventoryItem* item = bar->FindItem((b & 1) ? "Scissors" : "GoldenRing1");
                    if (what == 0) {
                        levels.OnLeftButton(mouse, 1);
                    } else if (item) {
                        adventure->UseItem(item, static_cast<float>(mouse->GetX()), static_cast<float>(mouse->GetY()),
                                           false);
                    }
                }
                break;
            }
            case 10: game->Request(data[at + 1], data[at + 2], kNames); break;
            default: game->Update(1, static_cast<float>(data[at + 1]) * 6.0f / 255.0f); break;
        }
    }
    game->Reset();
    return 0;
}
