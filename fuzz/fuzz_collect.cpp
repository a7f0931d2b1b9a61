#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ui/InventoryItem.h"
#include "scenes/LevelCollect.h"
#include "scenes/LevelObject.h"
#include "tests/support/FuzzFolder.h"
#include "tests/support/FuzzGame.h"
#include "tests/support/ProbeLevel.h"

// Makes the hidden-object scene from arbitrary level-file bytes, state text
// and entry, then drives it with pointer moves, presses, HUD calls, scene
// requests, presses on the objects the scene lists and time steps from 0
// to 6. Input: a flags byte (entry, gallery
// name), the state text's length and bytes, the file's length (two bytes) and
// bytes (the head, padded to its size, then as many whole object records as
// follow), then every three bytes one step (what, x, y), 300 at most.
// Adventure scenes are probes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kEntries[] = {"01_HouseV1", "", "(null)", "V1"};
    static const std::vector<std::string> kNames = {"TestHOLV1", "GalleryHOL", "HouseHOLV1", "01_House"};
    static ProbeLevel::Log log;
    static FuzzGame* game = [] {
        static FuzzGame made(FuzzFolder::Find("collect", MORVALENE_FUZZ_FOLDERS "/collect"), [](FuzzGame& game) {
            ProbeLevel::StandIn(game.Levels(), {SceneClass::Adventure}, &log);
            // The bar does not list the item folder by itself: the reward is handed to it.
            game.AddItem(".\\data\\inventory\\key1.ivn");
        });
        return &made;
    }();
    if (!game->Ready()) std::abort();
    log.clear();
    if (size < 4 || size > 40000) return 0;
    size_t at = 0;
    const uint8_t flags = data[at++];
    const size_t textLength = std::min<size_t>(data[at++], 40);
    if (at + textLength + 2 > size) return 0;
    const std::string state(reinterpret_cast<const char*>(data + at), textLength);
    at += textLength;
    const size_t fileLength = data[at] | static_cast<size_t>(data[at + 1]) << 8;
    at += 2;
    if (at + fileLength > size) return 0;
    std::vector<uint8_t> bytes(data + at, data + at + fileLength);
    at += fileLength;
    const size_t head = 3600;
    const size_t records = bytes.size() > head ? std::min<size_t>((bytes.size() - head) / LevelObject::kSize, 40) : 0;
    bytes.resize(head + records * LevelObject::kSize, 0);
    bytes.insert(bytes.begin() + head, {static_cast<uint8_t>(records), 0, 0, 0});
    bytes[4] = 1;  // the factory makes a hidden-object scene of kind 1 only
    bytes[5] = bytes[6] = bytes[7] = 0;
    const bool gallery = flags & 4;
    const std::string base = gallery ? "GalleryHOL" : "TestHOL";
    if (gallery) {
        const std::string stored = "GalleryHOLV1";
        std::fill(bytes.begin() + 264, bytes.begin() + 520, 0);
        std::copy(stored.begin(), stored.end(), bytes.begin() + 264);
    }
    const std::string folder = "data/levels/" + base + "/" + base + "V1/";
    if (!game->Write(folder + base + "V1.lvl", std::string(bytes.begin(), bytes.end()))) std::abort();

    LevelManager& levels = game->Levels();
    game->Player().SetLevelStage(base, 1);
    game->Player().SetLevelFlags(base, state);
    levels.GoToLevel((base + "V1").c_str(), kEntries[flags & 3], LevelManager::kAtOnceMode);
    game->Update();
    Mouse* mouse = Game::Instance()->GetMouse();
    for (int steps = 0; at + 2 < size && steps < 300; at += 3, ++steps) {
        const int x = data[at + 1] * 4, y = data[at + 2] * 3;
        LevelCollect* hol = dynamic_cast<LevelCollect*>(levels.GetCurrentLevel());
        switch (data[at] % 12) {
            case 0: game->PointerAt(x, y); break;
            case 1: game->PointerAt(x, y); levels.OnLeftButton(mouse, 1); break;
            case 2: levels.OnLeftButton(mouse, 0); break;
            case 3: if (hol) hol->ShowMenu(); break;
            case 4: if (hol) hol->ShowHint(); break;
            case 5: if (hol) (data[at + 1] & 1) ? hol->OpenMap() : hol->OpenCaseFile(); break;
            case 6: {
                static void (*const kCallbacks[])() = {&LevelCollect::OnMenuResume, &LevelCollect::OnIntroClose,
                                                       &LevelCollect::OnCompletionClose, &LevelCollect::OnHintClose};
                kCallbacks[data[at + 1] % 4]();
                break;
            }
            case 7: if (hol) hol->TakeReward(); break;
            case 8: if (hol) hol->Complete(); break;
            case 10:
                // A press on an object the scene lists, wherever it lies.
                if (hol && hol->GetObjectCount() > 0) {
                    const LevelObject& o = hol->GetObject(data[at + 1] % hol->GetObjectCount());
                    game->PointInside(o, data[at + 2], data[at + 2] >> 4);
                    levels.OnLeftButton(mouse, 1);
                }
                break;
            case 11: game->Request(data[at + 1], data[at + 2], kNames); break;
            default: game->Update(1, static_cast<float>(data[at + 1]) * 6.0f / 255.0f); break;
        }
    }
    game->Reset();
    return 0;
}
