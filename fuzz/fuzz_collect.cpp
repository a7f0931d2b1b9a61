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
#include "tests/support/CollectScene.h"
#include "tools/demodata/ImageWriter.h"

// Makes the hidden-object scene from arbitrary level-file bytes, state text
// and entry, then drives it with pointer moves, presses, HUD calls and time
// steps from 0 to 6. Input: a flags byte (entry, gallery name), the state
// text's length and bytes, the file's length (two bytes) and bytes (the head,
// padded to its size, then as many whole object records as follow), then
// every three bytes one step (what, x, y).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kEntries[] = {"01_HouseV1", "", "(null)", "V1"};
    static CollectScene* scene = [] {
        static CollectScene made;
        // The test sheet beside both files, so the seeds' objects can be found.
        made.WriteScene(CollectScene::SceneFile("TestHOLV1", {}));
        made.WriteScene(CollectScene::SceneFile("GalleryHOLV1", {}));
        return &made;
    }();
    if (!scene->Ready()) std::abort();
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
    ImageWriter::WriteFile(scene->Folder() / (folder + base + "V1.lvl"), bytes);

    LevelManager& levels = scene->Levels();
    levels.UnloadLevel();
    for (int i = 0; i < 40 && levels.IsTransitionRunning(); ++i) scene->Update();
    scene->Update();
    scene->Player().SetLevelStage(base, 1);
    scene->Player().SetLevelFlags(base, state);
    scene->Reward()->SetState(1);
    scene->Enter(base + "V1", kEntries[flags & 3]);
    Mouse* mouse = Game::Instance()->GetMouse();
    for (; at + 2 < size; at += 3) {
        const int x = data[at + 1] * 4, y = data[at + 2] * 3;
        LevelCollect* hol = scene->Current();
        switch (data[at] % 11) {
            case 0: scene->PointerAt(x, y); break;
            case 1: scene->PointerAt(x, y); levels.OnLeftButton(mouse, 1); break;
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
            default: scene->Update(1, static_cast<float>(data[at + 1]) * 6.0f / 255.0f); break;
        }
    }
    levels.UnloadLevel();
    scene->Update();
    return 0;
}
