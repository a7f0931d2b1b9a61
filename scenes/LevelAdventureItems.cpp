/*
 * Applies an inventory item to the scene: UseItem finds the first item hotspot that takes it, runs
 * the matching rule, plays its sound and asks for the next scene. When no hotspot takes the item,
 * a second pass over the same hotspots may show a refusal at the pointer. The passes test
 * differently: the first ignores the active flag, the second requires it.
 */
#include <string>

#include "engine/Mouse.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/ui/InventoryItem.h"
#include "game/ui/UICanvas.h"
#include "platform/Random.h"
#include "scenes/AdventureItemRules.h"
#include "scenes/LevelAdventure.h"
#include "scenes/LevelFile.h"

namespace {

constexpr int kRefusals = 6;

bool InsideWithEdges(const Hotspot& hotspot, float px, float py) {
    // A hotspot at x 100 with w 50 takes both 100 and 150, so two that touch share an edge and the
    // first in the list wins.
    return hotspot.x <= px && px <= hotspot.x + hotspot.w && hotspot.y <= py && py <= hotspot.y + hotspot.h;
}

bool Fits(const Hotspot& hotspot, const InventoryItem& item) {
    return hotspot.secondName == (item.grouped ? item.groupName : item.key);
}

}  // namespace

int LevelAdventure::UseItem(InventoryItem* item, float x, float y, bool anywhere) {
    if (!item) return 0;
    for (const auto& hotspot : hotspots_) {
        // Inactive hotspots count here, and the edges belong to the hotspot.
        if (hotspot->type != static_cast<int>(HotspotType::UseItem)) continue;
        if (!anywhere && !InsideWithEdges(*hotspot, x, y)) continue;
        if (!Fits(*hotspot, *item)) continue;

        std::string soundName;
        // Fits compares a grouped item by its group name, and the rule and the sound must go by
        // that same name.
        if (item->grouped) {
            AdventureItemRules::RunGroupRule(item->groupName, CurrentProfile());
            soundName = item->groupName;
        } else {
            AdventureItemRules::RunItemRule(*item, name, CurrentProfile(), Bar(), Case());
            soundName = item->key;
        }
        // The name becomes part of a file path. One that fails the check plays nothing, but the
        // item still counts as used.
        if (LevelFile::IsSafeSceneName(soundName)) PlayOneShot("./data/Inventory/sfx/" + soundName + ".ogg");
        // Copied: the switch at once may start replacing this scene.
        const std::string next = hotspot->thirdName;
        if (LevelManager* levels = Levels()) {
            levels->GoToLevel(next.c_str(), "NULL", anywhere ? LevelManager::kAtOnceMode : LevelManager::kFadeMode);
        }
        return 1;
    }

    // The refusal is for the pointer, strictly inside an active item hotspot.
    const Mouse* mouse = Game::Instance()->GetMouse();
    if (!mouse) return 0;
    const float px = static_cast<float>(mouse->GetX());
    const float py = static_cast<float>(mouse->GetY());
    for (const auto& hotspot : hotspots_) {
        if (hotspot->type != static_cast<int>(HotspotType::UseItem) || !hotspot->active) continue;
        if (!InsideStrict(*hotspot, px, py)) continue;
        UICanvas* canvas = Canvas();
        // Only one refusal stays up, so the earlier one goes before its id is overwritten; 0
        // stands for none.
        if (canvas && examineMessage_ != 0 && canvas->Contains(examineMessage_)) canvas->Remove(examineMessage_);
        const char* key = AdventureItemRules::RefusalKey(Random::Next() % kRefusals);
        examineMessage_ = canvas && key ? canvas->ShowTimedMessage(Text(key), 5) : 0;
        break;
    }
    return 0;
}

bool LevelAdventure::IsHotspotRelevant(const Hotspot& hotspot) const {
    return AdventureItemRules::IsRelevant(name, hotspot.target, Bar());
}
