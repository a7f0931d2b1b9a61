// The items in play: loading the item files, clicks on the bar and on the
// scene, the held item's drop, the flights and the pick sparkles.

#include <algorithm>
#include <cmath>

#include "engine/EmitterManager.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SpriteAnim.h"
#include "engine/Truncation.h"
#include "game/Game.h"
#include "game/Level.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/ui/GameHUD.h"
#include "game/ui/InventoryHUD.h"
#include "game/ui/ItemFlightRules.h"
#include "game/ui/ItemGroups.h"
#include "platform/FileSystem.h"

namespace {

// Takes items through play by their state number: 1 loaded, 2 lying in a scene, 3 flying after a
// pick, 4 in the bar, 5 held, 6 used, 7 flying back. Clicks enter at OnLeftButton, which drops the
// held item, works the bar or picks from the scene. Those steps only set the state; UpdateFlights
// then carries items in 3 and 7 to the display point or the bar, where they end in 4 or 6.
// ShowSceneItems makes the sparkles for a scene, and UpdateSparkles shows them under the pointer.
constexpr int kPickSfx = 10;
constexpr int kRefusedSfx = 11;
constexpr int kTakeSfx = 16;
// Goes to PlayUISound of the game, while the three above are indices for the level manager's
// PlaySfx.
constexpr int kPageSound = 1;
// The place of the picture's left top corner, not its centre: a picture 512 wide with its left
// edge at 256 is centred on x 512.
constexpr float kDisplayX = 256.0f;
constexpr float kDisplayY = 19.2f;

LevelManager* Levels() { return Game::Instance()->GetLevelManager(); }

Level* CurrentLevel() {
    LevelManager* levels = Levels();
    return levels ? levels->GetCurrentLevel() : nullptr;
}

// Without a current scene the bar sees kind 0 and an empty name.
int CurrentKind() {
    const Level* level = CurrentLevel();
    return level ? level->GetKind() : 0;
}

// While the scene waits to complete, the bar's travel, item use and close-ups
// are refused as the HUD's screens are.
bool CompletionPending() {
    const Level* level = CurrentLevel();
    return level && level->IsCompletionPending();
}

std::string CurrentName() {
    const Level* level = CurrentLevel();
    return level ? level->GetName() : std::string();
}

Profile* CurrentProfile() {
    ProfileManager* players = Game::Instance()->GetProfileManager();
    return players ? players->GetCurrentProfile() : nullptr;
}

void MarkUsed(const InventoryItem& item) {
    if (Profile* profile = CurrentProfile()) profile->MarkItemUsed(item.key);
}

void PlaySfx(int index) {
    if (LevelManager* levels = Levels()) levels->PlaySfx(index);
}

// Slots count from 1: with firstVisible 0, slot 1 gives 235 and slot 6 gives 760.
float BarSlotX(const InventoryItem& item, int firstVisible) {
    return 130.0f + 105.0f * static_cast<float>(item.slot - firstVisible);
}

// Sends a held item home. State 7 makes UpdateFlights move it, and the cleared flag makes it fly
// straight to the bar, without the stop at the display point that a picked item makes.
void ReturnToBar(InventoryItem& item) {
    item.SetState(7);
    item.hover = 1.0f;
    item.flyToDisplayPoint = false;
}

bool IsAdventure(int kind) { return kind == static_cast<int>(LevelKind::Adventure); }

}  // namespace

void InventoryHUD::LoadItems() {
    const std::string folder = kItemFolder;
    for (const std::string& name : FileSystem::ListFolder(folder, false)) {
        // AddItem has the same limit, but stopping here saves reading files that would be
        // discarded.
        if (GetItemCount() >= kMaxItems) break;
        // Five characters are the least that pass, such as "a.inv".
        if (name.empty() || name[0] == '.' || name.size() <= 4) continue;
        const std::string path = folder + "\\" + name;
        if (FileSystem::IsDirectory(path)) continue;
        // Only the last three characters count: the dot before them is not checked.
        const size_t n = name.size();
        // The test is case-sensitive: "lamp.inv" is taken, "lamp.INV" is not.
        if (name[n - 3] != 'i' || name[n - 2] != 'v' || name[n - 1] != 'n') continue;
        AddItem(LoadItem(path.c_str(), 1));
    }
}

// The file has to be read first, because AssignGroup looks the group up by the key it brings. On
// failure the half-made item is destroyed and null returned.
std::unique_ptr<InventoryItem> InventoryHUD::LoadItem(const char* path, int state) {
    auto item = std::make_unique<InventoryItem>();
    if (!item->LoadFile(path)) return nullptr;
    item->SetState(state);
    AssignGroup(item.get());
    return item;
}

void InventoryHUD::AssignGroup(InventoryItem* item) {
    if (!item) return;
    const ItemGroup* group = ItemGroups::ForKey(item->key);
    if (!group) return;
    item->grouped = true;
    item->groupName = group->name;
    // Counts the pieces that have reached the bar, so it starts at 0; FlyToBar sets it to 1 for
    // the first piece and adds the others.
    item->groupCount = 0;
    item->groupTotal = group->total;
}

bool InventoryHUD::IsHit(const InventoryItem& item, int x, int y) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // The texture is only read for an item whose rectangle holds the pointer.
    if (!(item.left < fx && fx < item.right && item.top < fy && fy < item.bottom)) return false;
    const Layer* layer = item.GetLayer();
    if (!layer) return false;
    // One screen pixel is one texel, offset by where the item starts in a 1024 by 768 texture.
    // With x 130, left 100.7 and u0 0.25 this is 130 - 100 + 256 = 286. Rotation is not taken into
    // account.
    const int tx = x - Truncation::TowardZero(item.left) + Truncation::TowardZero(1024.0f * item.u0);
    const int ty = y - Truncation::TowardZero(item.top) + Truncation::TowardZero(768.0f * item.v0);
    return layer->GetTexelAlpha(tx, ty) > 0;
}

// The order sets who gets the click: a held item first, then the bar's slots, then items in the
// scene, then the bar's own area. Releases and clicks on a hidden bar are passed on.
int InventoryHUD::OnLeftButton(Mouse* mouse, int pressed) {
    if (!pressed || !visible || !mouse) return 0;
    const int x = mouse->GetX(), y = mouse->GetY();
    if (holding) {
        DropHeldItem(static_cast<float>(x), static_cast<float>(y));
        return 1;
    }
    const int h = SlotUnder(x, y);
    if (barState == kOpen && mode == kItemsMode && h >= 0) {
        // A 0, as after paging or a click on a travel item, falls through to the tests below.
        if (ClickBar(h) == 1) return 1;
    }
    if (PickAt(x, y)) return 1;
    // An open bar uses up clicks on its area, so the scene behind it does not react; otherwise the
    // scene gets them.
    if (x >= 81 && x <= 894 && y >= 671 && y <= 767) return barState == kOpen ? 1 : 0;
    // A click elsewhere closes the bar but still returns 0, so the scene gets the same click.
    // While an item flies the bar stays open for it.
    if (barState == kOpen && !itemFlying) barState = kClosing;
    return 0;
}

void InventoryHUD::DropHeldItem(float x, float y) {
    if (InventoryItem* item = heldItem) {
        Level* level = CurrentLevel();
        // The tests before UseItem guard it: outside an adventure scene, or while completion is
        // pending, the scene is not asked and the item counts as refused.
        if (level && IsAdventure(level->GetKind()) && !level->IsCompletionPending() &&
            level->UseItem(item, x, y, false) == 1) {
            if (item->key == "FingerPrintPowder") {
                // The powder is used again and again: it goes back to the bar.
                ReturnToBar(*item);
            } else {
                MarkUsed(*item);
                item->SetState(6);
                item->hover = 1.0f;
                // State 6 together with this scene name is what makes ShowSceneItems show the used
                // item here and hide it in other scenes.
                item->SetScene(level->GetName().c_str());
            }
        } else {
            PlaySfx(kRefusedSfx);
            ReturnToBar(*item);
        }
    }
    // The hold ends whatever became of the item, so holding and heldItem never disagree after a
    // drop.
    holding = false;
    heldItem = nullptr;
    Game::Instance()->SetCursor("NORMAL");
}

int InventoryHUD::ClickBar(int h) {
    if (h == 0 || h == 7 || h == 8) {
        Game::Instance()->PlayUISound(kPageSound);
        // One slot a click, not a whole page: with firstVisible 1, the item in slot 7 answers to h
        // 6.
        firstVisible += h == 0 ? -1 : 1;
        AssignSlots();
        return 0;
    }
    for (const auto& owned : items) {
        InventoryItem& item = *owned;
        if (item.state != 4 || item.slot - firstVisible != h) continue;
        if (item.HasTargetScene()) {
            // A travel item: it takes the player to its scene and stays in the bar.
            const std::string current = CurrentName();
            // The target comes from the item file and becomes a level path:
            // an unsafe one takes the player nowhere.
            if (item.targetScene != Profile::CutVersion(current) && FileSystem::IsSafeRelativeName(item.targetScene) &&
                !CompletionPending()) {
                if (LevelManager* levels = Levels()) levels->GoToLevel(item.targetScene.c_str(), current.c_str(), 1);
            }
            continue;
        }
        // The click is used up but the item stays in state 4, where LastBarEntryOfGroup has to
        // find it when the next piece arrives.
        if (item.IsIncompleteGroup()) return 1;
        item.SetState(5);
        item.hover = 1.0f;
        heldItem = &item;
        holding = true;
        PlaySfx(kTakeSfx);
        return 1;
    }
    return 0;
}

// Works for state 2 only, so a second call during the flight returns false and neither marks the
// item again nor restarts its particles.
bool InventoryHUD::PickItem(InventoryItem* item) {
    if (!item || item->state != 2) return false;
    if (Profile* profile = CurrentProfile()) profile->MarkItemPicked(item->key);
    item->SetState(3);
    item->hover = 0.0f;
    // UpdateFlights reads this flag: set, the item goes to the display point first; cleared, it
    // goes to the bar.
    item->flyToDisplayPoint = true;
    item->StartParticles(3, kPickParticles);
    PlaySfx(kPickSfx);
    AssignSlots();
    return true;
}

bool InventoryHUD::PickAt(int x, int y) {
    for (const auto& owned : items) {
        InventoryItem& item = *owned;
        // The first item in list order wins where several lie under the pointer. The cheap tests
        // come before IsHit, which may read the texture.
        if (!item.shown || item.state != 2 || !IsHit(item, x, y)) continue;
        if (CurrentKind() == static_cast<int>(LevelKind::Collect)) {
            // The hidden-object scene's reward on its completion window.
            if (Level* level = CurrentLevel()) level->TakeReward();
            return true;
        }
        return PickItem(&item);
    }
    return false;
}

// Looks for the piece that already stands for the group in the bar. The arriving item itself is
// left out, and of several matches the last in list order is returned; null means this is the
// first piece.
InventoryItem* InventoryHUD::LastBarEntryOfGroup(const InventoryItem& item) const {
    InventoryItem* entry = nullptr;
    for (const auto& other : items) {
        if (other.get() != &item && other->state == 4 && other->grouped && other->groupName == item.groupName) {
            entry = other.get();
        }
    }
    return entry;
}

void InventoryHUD::RunCloseUps(const InventoryItem& item) {
    // UpdateFlights calls this every update of a flight, so without this test the same close-up
    // would be requested over and over.
    if (closeUpItem_ == &item) return;
    LevelManager* levels = Levels();
    if (!levels || CompletionPending()) return;
    const std::string current = CurrentName();
    // Close-up scenes are adventure scenes: their names carry "V" and a stage.
    const std::string base = Profile::CutVersion(current);
    for (const CloseUpRule& rule : ItemFlightRules::CloseUps()) {
        if (item.key != rule.itemKey) continue;
        if (std::find(rule.notIn.begin(), rule.notIn.end(), base) != rule.notIn.end()) continue;
        // A request made while another change runs would be refused.
        if (levels->IsTransitionRunning()) continue;
        levels->GoToLevel(rule.scene, current.c_str(), LevelManager::kFadeMode);
        closeUpItem_ = &item;
    }
}

void InventoryHUD::FlyToDisplayPoint(InventoryItem& item, float dt) {
    // The distance is the sum of both gaps. Each step covers 4% of what is left at dt 1, so a gap
    // of 500 shrinks by 20; as the steps get ever smaller, anything under 20 counts as arrived.
    if (std::fabs(item.left - kDisplayX) + std::fabs(item.top - kDisplayY) >= 20.0f) {
        const float dx = (kDisplayX - item.left) * 0.04f * dt;
        const float dy = (kDisplayY - item.top) * 0.04f * dt;
        item.SetRect(item.left + dx, item.top + dy, item.right + dx, item.bottom + dy, item.rotation);
        return;
    }
    item.flyToDisplayPoint = false;
    const bool counted = ItemFlightRules::IsCounted(item.displayName);
    // State 3 stays and the flag is cleared, so the next update calls FlyToBar.
    if (!counted && !ItemFlightRules::IsUsedAtDisplayPoint(item.key)) return;  // on to the bar
    // These items end here and never reach the bar, so OnItemArrived is not called for them.
    MarkUsed(item);
    item.SetState(6);
    itemFlying = false;
    item.StopParticles();
    if (!counted) return;
    Profile* profile = CurrentProfile();
    LevelManager* levels = Levels();
    GameHUD* hud = levels ? levels->GetGameHUD() : nullptr;
    if (item.displayName == "JewelryPiece") {
        if (profile) profile->AddJewelryPiece();
        // The piece is added first, so the HUD shows the new total.
        if (hud && profile) hud->ShowJewelryCount(profile->GetJewelryPieces());
    } else {
        // Any counted name other than "JewelryPiece" is added as a fingerprint.
        if (profile) profile->AddFingerprint();
        if (hud && profile) hud->ShowFingerprintCount(profile->GetFingerprints());
    }
}

// Flies the picture's centre, 256 right and 192 below its corner, to x b and y 770. On landing the
// item takes its resting rectangle, with its left edge at b.
void InventoryHUD::FlyToBar(InventoryItem& item, float dt) {
    const float b = BarSlotX(item, firstVisible);
    if (std::fabs(item.left - (b - 256.0f)) + std::fabs(item.top - 578.0f) >= 40.0f) {
        const float e = 770.0f - (item.top + 192.0f);
        // Full until the centre is 384 above the goal, then falling: at top 386 the gap is 192 and
        // f is 0.5. It is both the alpha and the spin, so the item fades and stops turning as it
        // arrives.
        const float f = std::clamp(e / 384.0f, 0.0f, 1.0f);
        const float dx = (b - (item.left + 256.0f)) * 0.04f * dt;
        const float dy = e * 0.04f * dt;
        item.SetRect(item.left + dx, item.top + dy, item.right + dx, item.bottom + dy, item.rotation + 0.025f * dt * f);
        item.SetAlpha(f);
        return;
    }
    // Kept before OnItemArrived runs. An item in state 7 has been in the bar before, so it brings
    // no rules and is not counted again for its group.
    const bool picked = item.state == 3;
    if (picked) OnItemArrived(&item);
    if (picked && item.grouped) {
        if (InventoryItem* entry = LastBarEntryOfGroup(item)) {
            // With one piece in the bar at count 1, the second makes it 2 and turns into a used
            // item itself, so a group fills a single slot.
            ++entry->groupCount;
            entry->UpdateGroupCounter();
            item.SetState(6);
            MarkUsed(item);
            itemFlying = false;
            item.StopParticles();
            AssignSlots();
            return;
        }
        item.SetState(4);
        item.groupCount = 1;
        item.UpdateGroupCounter();
    } else {
        item.SetState(4);
    }
    item.SetRect(b, 770, b + 512, 1154, 0);
    itemFlying = false;
    item.StopParticles();
    AssignSlots();
}

void InventoryHUD::UpdateFlights(float dt) {
    // The manager may be missing; the flights then go on without moving the particles.
    EmitterManager* emitters = Game::Instance()->GetEmitterManager();
    for (const auto& owned : items) {
        InventoryItem& item = *owned;
        if (item.state == 3 && item.emitterId != -1 && emitters) {
            emitters->SetPosition(item.emitterId, item.left + 256.0f, item.top + 192.0f);
        }
        if (item.state != 3 && item.state != 7) {
            // The flight is over, so a later flight of the same item may ask for its close-up
            // again.
            if (closeUpItem_ == &item) closeUpItem_ = nullptr;
            continue;
        }
        // Set again for each flying item, as the landing of one clears it while others may still
        // be in the air.
        itemFlying = true;
        RunCloseUps(item);
        // A collapsed bar opens to receive the item. Those that end at the display point are left
        // out, since they never come down to it.
        if (IsCollapsed() && !ItemFlightRules::IsCounted(item.displayName) &&
            !ItemFlightRules::IsUsedAtDisplayPoint(item.key)) {
            mode = kItemsMode;
            barState = kOpening;
            openedByHover = false;
        }
        if (item.flyToDisplayPoint) {
            FlyToDisplayPoint(item, dt);
        } else {
            FlyToBar(item, dt);
        }
    }
}

void InventoryHUD::ClearPickSparkles() {
    for (int i = 0; i < sparkleCount; ++i) {
        SpriteAnim* sparkle = sparkles[static_cast<size_t>(i)].get();
        if (sparkle) {
            sparkle->SetAlpha(0);
            sparkle->SetActive(false);
        }
        sparkles[static_cast<size_t>(i)].reset();
        sparkleKeys[static_cast<size_t>(i)].clear();
    }
    // The places below this count always hold a sparkle, which is why HideSparklesOf can use them
    // without a null test.
    sparkleCount = 0;
}

SpriteAnim* InventoryHUD::GetSparkle(int index) const {
    return index >= 0 && index < sparkleCount ? sparkles[static_cast<size_t>(index)].get() : nullptr;
}

const std::string& InventoryHUD::GetSparkleKey(int index) const {
    // The result is a reference, so a bad index needs an empty string that outlives the call.
    static const std::string kNone;
    return index >= 0 && index < sparkleCount ? sparkleKeys[static_cast<size_t>(index)] : kNone;
}

void InventoryHUD::ShowSceneItems(const char* scene) {
    ClearPickSparkles();
    const std::string name = scene ? scene : "";
    Layer* layer = layers_ ? layers_->FindLayer("GAMEMAIN", "PickAnimLayer") : nullptr;
    for (const auto& owned : items) {
        InventoryItem& item = *owned;
        // Items in the bar, in the hand or in flight are left as they are.
        if (item.state != 2 && item.state != 6) continue;
        if (item.scene != name) {
            item.Hide();
            continue;
        }
        item.Show();
        // The list holds ten: further items lie without a sparkle, still pickable.
        if (item.state != 2 || sparkleCount >= kSparkleCapacity) continue;
        // Only a starting place: UpdateSparkles moves the sparkle to the pointer whenever it shows
        // it.
        auto sparkle = std::make_unique<SpriteAnim>(item.left + 192.0f, item.top + 128.0f, true, 2, 128, 0, layer);
        sparkle->SetActive(false);
        sparkle->SetAlpha(0);
        sparkles[static_cast<size_t>(sparkleCount)] = std::move(sparkle);
        sparkleKeys[static_cast<size_t>(sparkleCount)] = item.key;
        ++sparkleCount;
    }
}

void InventoryHUD::HideSparklesOf(const std::string& key) {
    for (int i = 0; i < sparkleCount; ++i) {
        if (sparkleKeys[static_cast<size_t>(i)] != key) continue;
        sparkles[static_cast<size_t>(i)]->SetActive(false);
        sparkles[static_cast<size_t>(i)]->SetAlpha(0);
    }
}

// Decided afresh each update. A shown item the pointer is not on has its sparkle hidden; one under
// it gets its sparkle only in an adventure scene, with no objective video showing and no movie
// running.
void InventoryHUD::UpdateSparkles(float dt) {
    pointerOverSceneItem = false;
    int x = 0, y = 0;
    PointerPosition(x, y);
    for (const auto& owned : items) {
        InventoryItem& item = *owned;
        if (!item.shown) continue;
        if (item.state != 2) HideSparklesOf(item.key);
        if (!IsHit(item, x, y)) {
            HideSparklesOf(item.key);
            continue;
        }
        if (item.state != 2 || !IsAdventure(CurrentKind()) || IsObjectiveVideoShowing()) continue;
        if (const Level* level = CurrentLevel(); level && level->IsMovieRunning()) continue;
        SpriteAnim* sparkle = nullptr;
        for (int i = 0; i < sparkleCount && !sparkle; ++i) {
            if (sparkleKeys[static_cast<size_t>(i)] == item.key) sparkle = sparkles[static_cast<size_t>(i)].get();
        }
        // An item beyond the sparkle list keeps the plain cursor.
        if (!sparkle) continue;
        pointerOverSceneItem = true;
        // The sparkle stands in for the cursor while the pointer is on the item.
        Game::Instance()->SetCursor("HIDDEN");
        sparkle->SetActive(true);
        sparkle->SetPosition(static_cast<float>(x - 64), static_cast<float>(y - 64), sparkle->GetRotation());
        sparkle->SetAlpha(1);
        // Only here does the animation move on, so a hidden sparkle stands still.
        sparkle->Update(dt);
    }
}
