/*
 * Runs a bar at the bottom of the screen that slides up to show either items or objectives, with
 * tabs, corners, a book and arrows drawn as quads on two image layers. The constructor makes
 * layers, quads and items in that order. Update then drives each frame: slots are numbered first,
 * the bar moves by barState and barOffset, items are placed from slot and offset, and the hover
 * zones may start the next opening or closing. Item state decides what is placed: state 4 lies in
 * the bar, 3 and 7 are in flight, and 6 is merged into a group.
 */
#include "game/ui/InventoryHUD.h"

#include <algorithm>
#include <cmath>

#include "engine/FontLayer.h"
#include "engine/Layer.h"
#include "engine/LayerManager.h"
#include "engine/Mouse.h"
#include "engine/SpriteAnim.h"
#include "game/Game.h"
#include "game/LevelManager.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/StringBank.h"
#include "game/ui/GameHUD.h"
#include "game/ui/UICanvas.h"

namespace {

// A tutorial step is compared with these values; step 2 moves from shown to done when the item bar
// is opened by hovering.
constexpr int kStepShown = 1;
constexpr int kStepDone = 2;

// One quad's rest place in pixels and its texture part in fractions. The member pointer names the
// field that receives the quad's id, and upper picks the layer it is added to.
struct RestQuad {
    int InventoryHUD::*quad;
    bool upper;
    float left, top, right, bottom;
    float u0, v0, u1, v1;
};

// The ten quads at rest, in the order they are added.
const RestQuad kRestQuads[] = {
    {&InventoryHUD::barBaseQuad, false, 0, 733, 1024, 883, 0, 0, 1, 0.333f},
    {&InventoryHUD::leftTabQuad, false, 0, 603, 128, 753, 0, 0.333f, 0.125f, 0.666f},
    {&InventoryHUD::rightTabQuad, false, 896, 603, 1024, 753, 0.125f, 0.333f, 0.25f, 0.666f},
    {&InventoryHUD::leftCornerQuad, true, -5, 710, 145, 785, 0, 0, 0.146f, 0.5f},
    {&InventoryHUD::rightCornerQuad, true, 890, 710, 1036, 785, 0, 0, 0.146f, 0.5f},
    {&InventoryHUD::caseBookQuad, true, -20, 608, 130, 758, 0.3418f, 0, 0.488f, 1},
    {&InventoryHUD::itemsTabQuad, true, 212, 700, 412, 775, 0.146f, 0, 0.3418f, 0.5f},
    {&InventoryHUD::objectivesTabQuad, true, 650, 700, 850, 775, 0.146f, 0.5f, 0.3418f, 1},
    {&InventoryHUD::leftArrowQuad, true, 140, 680, 240, 755, 0.655f, 0, 0.752f, 0.5f},
    {&InventoryHUD::rightArrowQuad, true, 788, 680, 888, 755, 0.752f, 0, 0.85f, 0.5f},
};

// Must match the left edges in kRestQuads, since PlaceTab rewrites the tabs from these values.
constexpr float kItemsTabX = 212.0f;
constexpr float kObjectivesTabX = 650.0f;
constexpr const char* kFontImage = "./data/gfx/Common/Fonts/ClueFont.png";

// May be null, so each caller checks it before use.
LevelManager* Levels() { return Game::Instance()->GetLevelManager(); }

// Without a level manager the step reads as 0, which is neither shown nor done, so nothing is held
// back by the tutorial.
int TutorialStep(int step) {
    LevelManager* levels = Levels();
    return levels ? levels->GetTutorialStep(step) : 0;
}

// Does nothing unless step 2 is at shown, so later openings of the bar leave the popup and the
// step alone.
void CompleteTutorialStepTwo() {
    LevelManager* levels = Levels();
    if (!levels || levels->GetTutorialStep(2) != kStepShown) return;
    levels->ShowTutorialPopup(0);
    levels->SetTutorialStep(2, kStepDone);
}

// Moves the item far below the bar but keeps its 512 by 384 size, its state and its slot, so it
// comes back as soon as a later frame gives it a visible place.
void Park(InventoryItem& item) { item.SetRect(0, 1200, 512, 1584, 0); }

}  // namespace

// The order matters: the quads need the layers to exist. Without a layer manager the layer steps
// are skipped, yet the items are still loaded.
InventoryHUD::InventoryHUD() : layers_(Game::Instance()->GetLayerManager()) {
    items.reserve(kItemCapacity);
    objectives.reserve(kObjectiveCapacity);
    CreateLayers();
    AddRestQuads();
    LoadItems();
}

InventoryHUD::~InventoryHUD() = default;

void InventoryHUD::CreateLayers() {
    if (!layers_) return;
    struct Image {
        const char* name;
        const char* file;
        int depth;
        Layer* InventoryHUD::*layer;
    };
    static const Image kImages[] = {
        {"VideoBackground", "./data/gfx/Common/VideoBackground.png", 1800, &InventoryHUD::videoLayer_},
        {"AdventureUIBase", "./data/gfx/Common/UI/HudBase.png", 1890, &InventoryHUD::baseLayer_},
        {"AdventureUIUpper", "./data/gfx/Common/UI/HudUpper.png", 1900, &InventoryHUD::upperLayer_},
    };
    // The font picture is decoded in the same batch as the three layer images. The batch is a
    // local, so it lives until all the layers have been added.
    std::vector<std::string> pictures;
    for (const Image& image : kImages) pictures.emplace_back(image.file);
    pictures.emplace_back(kFontImage);
    const auto batch = layers_->PredecodeImages(pictures);
    for (const Image& image : kImages) {
        // A layer that fails to load is skipped and its pointer is not set here, which is why the
        // drawing code tests the layer pointers.
        if (layers_->AddImageLayer(kGroup, image.name, image.file) != 0) continue;
        this->*image.layer = layers_->FindLayer(kGroup, image.name);
        layers_->SetLayerDepth(kGroup, image.name, image.depth);
    }
    if (layers_->AddFontLayer(kGroup, "ObjectivesFont", kFontImage, 512, 512) == 0) {
        font_ = dynamic_cast<FontLayer*>(layers_->FindLayer(kGroup, "ObjectivesFont"));
        layers_->SetLayerDepth(kGroup, "ObjectivesFont", 3100);
    }
}

// Also used after the quads are cleared, so the ids must be read from the fields afresh each time.
// A quad whose layer is missing gets id -1.
void InventoryHUD::AddRestQuads() {
    for (const RestQuad& q : kRestQuads) {
        Layer* layer = q.upper ? upperLayer_ : baseLayer_;
        this->*q.quad = layer ? layer->AddQuad(q.left, q.top, q.right, q.bottom, q.u0, q.v0, q.u1, q.v1, 0) : -1;
    }
}

// Same order as kRestQuads.
InventoryHUD::Quads InventoryHUD::GetQuads() const {
    return {barBaseQuad,  leftTabQuad,   rightTabQuad,      leftCornerQuad, rightCornerQuad,
            caseBookQuad, itemsTabQuad, objectivesTabQuad, leftArrowQuad,  rightArrowQuad};
}

InventoryItem* InventoryHUD::GetItem(int index) const {
    return index >= 0 && index < GetItemCount() ? items[static_cast<size_t>(index)].get() : nullptr;
}

// Ownership passes in with the call, so an item refused because the list is full is destroyed on
// return.
bool InventoryHUD::AddItem(std::unique_ptr<InventoryItem> item) {
    if (!item || GetItemCount() >= kMaxItems) return false;
    items.push_back(std::move(item));
    return true;
}

// Cells are 105 wide from x 80: x 80 to 184 gives 0, 185 to 289 gives 1, and 815 gives 7. Cell 0
// and the cells from 7 up lie outside the six item places. Left of 80 or above y 670 the result is
// -1.
int InventoryHUD::SlotUnder(int x, int y) { return x >= 80 && y >= 670 ? (x - 80) / 105 : -1; }

// The drawn height stops at 150 even where barOffset runs further.
float InventoryHUD::Raise() const { return std::min(barOffset, 150.0f); }

void InventoryHUD::PointerPosition(int& x, int& y) const {
    const Mouse* mouse = Game::Instance()->GetMouse();
    x = mouse ? mouse->GetX() : 0;
    y = mouse ? mouse->GetY() : 0;
}

UICanvas* InventoryHUD::CaptionCanvas() const {
    LevelManager* levels = Levels();
    GameHUD* hud = levels ? levels->GetGameHUD() : nullptr;
    return hud ? hud->GetCanvas() : nullptr;
}

// The id is reset even when the canvas is already gone, so a stale id is never removed later.
void InventoryHUD::RemoveCaption() {
    if (captionId != -1) {
        if (UICanvas* canvas = CaptionCanvas()) canvas->Remove(captionId);
    }
    captionId = -1;
    // The item the caption named is forgotten too, so that hovering it again
    // brings a new caption.
    lastHoveredItem = nullptr;
}

void InventoryHUD::SetVisible(bool on) {
    visible = on;
    if (!layers_) return;
    layers_->SetLayerVisible(kGroup, "AdventureUIBase", on);
    layers_->SetLayerVisible(kGroup, "AdventureUIUpper", on);
}

void InventoryHUD::PlaceBase(float top, float v0, float v1) {
    if (baseLayer_) baseLayer_->SetQuad(barBaseQuad, 0, top, 1024, top + 150, 0, v0, 1, v1, 0);
}

// Disabled, the bar's top drops from 733 to 768 and both tabs turn transparent. PlaceTab makes a
// tab opaque again, so this has to be repeated after the tabs are placed while the bar is
// disabled.
void InventoryHUD::SetBarEnabled(bool on) {
    enabled = on;
    PlaceBase(on ? 733.0f : 768.0f, 0, 0.333f);
    if (upperLayer_) {
        upperLayer_->SetQuadAlpha(itemsTabQuad, on ? 1.0f : 0.0f);
        upperLayer_->SetQuadAlpha(objectivesTabQuad, on ? 1.0f : 0.0f);
    }
}

void InventoryHUD::RebuildQuads() {
    if (baseLayer_) baseLayer_->ClearQuads();
    if (upperLayer_) upperLayer_->ClearQuads();
    AddRestQuads();
    // The fresh quads are in the enabled look, so the current setting is applied again.
    SetBarEnabled(enabled);
}

InventoryItem* InventoryHUD::FindItem(const char* key) const {
    if (!key) return nullptr;
    for (const auto& item : items) {
        if (item->key == key) return item.get();
    }
    return nullptr;
}

void InventoryHUD::ResetItems() {
    for (const auto& item : items) item->SetState(1);
    // No item is left in flight or on the pointer: the bar, MENU and the map
    // would otherwise wait for a landing that never comes.
    itemFlying = false;
    holding = false;
    heldItem = nullptr;
    closeUpItem_ = nullptr;
}

// Only items in state 2 go back to 1; those in the bar or in flight keep their state.
void InventoryHUD::ResetSceneItems() {
    for (const auto& item : items) {
        if (item->state == 2) item->SetState(1);
    }
}

// Numbers the slots from 1 in list order, so n ends one above the count. Six places are visible,
// those with slot - firstVisible from 1 to 6. With 8 items n is 9 and firstVisible is at most 2,
// which shows slots 3 to 8; there 9 - 2 is 7 and paging right ends.
void InventoryHUD::AssignSlots() {
    int n = 1;
    for (const auto& item : items) {
        const int s = item->state;
        if (s != 3 && s != 4 && s != 5 && s != 7) continue;
        item->slot = n++;
        // A flying item pulls the page so that it shows first; the last one wins.
        if (s == 3 || s == 7) firstVisible = item->slot - 1;
    }
    slotEnd = n;
    // This also limits the pull of a flying item: slot 8 of 8 asks for 7, gets 2, and so shows in
    // the last place instead of the first.
    if (firstVisible > n - 7) firstVisible = n - 7;
    if (firstVisible < 0) firstVisible = 0;
    if (n < 7) firstVisible = 0;
    canPageLeft = firstVisible > 0;
    canPageRight = n - firstVisible > 7;
}

// Lands an item in the bar. A grouped item joins a member of its group already lying there, and
// otherwise starts a count of 1 itself. It relies on the slot given by the last AssignSlots.
void InventoryHUD::PlaceInBar(InventoryItem* item) {
    if (!item) return;
    const float b = 130.0f + 105.0f * static_cast<float>(item->slot - firstVisible);
    InventoryItem* joined = nullptr;
    if (item->grouped) {
        for (const auto& other : items) {
            if (other.get() != item && other->state == 4 && other->grouped && other->groupName == item->groupName) {
                joined = other.get();
            }
        }
    }
    if (joined) {
        ++joined->groupCount;
        joined->UpdateGroupCounter();
        // State 6 takes no slot, so the renumbering below closes the gap this item leaves.
        item->SetState(6);
        // The restore runs with the profile restoring: the record is already used.
        if (ProfileManager* players = Game::Instance()->GetProfileManager()) {
            if (Profile* profile = players->GetCurrentProfile()) profile->MarkItemUsed(item->key);
        }
    } else {
        item->SetState(4);
        if (item->grouped) {
            item->groupCount = 1;
            item->UpdateGroupCounter();
        }
        item->SetRect(b, 770, b + 512, 1154, 0);
    }
    itemFlying = false;
    AssignSlots();
}

// Raises the counter shown in the bar without changing the item's own state. The item itself is
// not excluded, so it counts too if it is in state 4.
void InventoryHUD::CountGroupMember(InventoryItem* item) {
    if (!item || !item->grouped) return;
    for (const auto& other : items) {
        if (other->state == 4 && other->grouped && other->groupName == item->groupName) {
            ++other->groupCount;
            other->UpdateGroupCounter();
        }
    }
}

void InventoryHUD::OnMouseMove(Mouse* /*mouse*/, int /*dx*/, int /*dy*/) {
    // The held item is drawn centred on the pointer by FollowPointer and stands in for the cursor.
    if (visible && holding) Game::Instance()->SetCursor("HIDDEN");
}

// The items tab uses the upper half of the texture and the objectives tab the lower half.
void InventoryHUD::PlaceTab(int quad, float x, float top, bool objectivesTab) {
    if (!upperLayer_) return;
    const float v0 = objectivesTab ? 0.5f : 0.0f;
    upperLayer_->SetQuad(quad, x, top, x + 200, top + 75, 0.146f, v0, 0.3418f, v0 + 0.5f, 0);
}

void InventoryHUD::PlaceTabsAtRest() {
    PlaceTab(itemsTabQuad, kItemsTabX, 700, false);
    PlaceTab(objectivesTabQuad, kObjectivesTabX, 700, true);
}

// Draws the bar for the current offset. At a raise of 35 the base is at 733 and both tabs at 700,
// their rest places; at 150 the base is at 618, the active tab at 585 and the other at 815.
void InventoryHUD::PlaceSlidingBar() {
    const float c = Raise();
    if (mode == kObjectivesMode) {
        PlaceBase(768 - c, 0, 0.333f);
    } else {
        PlaceBase(768 - c, 0.666f, 1);
    }
    // The tab of the mode rides up with the bar, the other one sinks.
    const bool items = mode == kItemsMode;
    PlaceTab(itemsTabQuad, kItemsTabX, items ? 735 - c : 665 + c, false);
    PlaceTab(objectivesTabQuad, kObjectivesTabX, items ? 665 + c : 735 - c, true);
}

void InventoryHUD::FollowPointer() {
    if (!holding || !heldItem) return;
    int x = 0, y = 0;
    PointerPosition(x, y);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    heldItem->SetRect(fx - 256, fy - 192, fx + 256, fy + 192, 0);
}

// An opening started by hovering ends in the open state. Any other one turns straight to closing,
// but waits while an item flies or the objective video shows: the state stays opening, the offset
// is clamped again each frame, and the test is repeated.
void InventoryHUD::UpdateOpening(float dt) {
    if (barState != kOpening) return;
    barOffset += 4.5f * dt;
    if (barOffset > kOpenOffset) {
        barOffset = kOpenOffset;
        if (openedByHover) {
            barState = kOpen;
        } else if (!itemFlying && !IsObjectiveVideoShowing()) {
            // A peek closes again at once.
            barState = kClosing;
        }
    }
    PlaceSlidingBar();
}

void InventoryHUD::UpdateClosing(float dt) {
    if (barState != kClosing) return;
    barOffset -= 4.0f * dt;
    const bool closed = barOffset < kRestOffset;
    if (closed) {
        barOffset = kRestOffset;
        barState = kCollapsed;
    }
    PlaceSlidingBar();
    // Must follow PlaceSlidingBar, which would otherwise leave a disabled bar's tabs visible.
    if (closed && !enabled) SetBarEnabled(false);
}

// Items ride with the bar: their top goes from 768 at a raise of 35 to 653 at 150. Once the bar is
// open, UpdateBarHover takes over their placing.
void InventoryHUD::UpdateSlidingContent() {
    if (barState != kOpening && barState != kClosing) return;
    if (mode != kItemsMode) {
        PlaceObjectiveLines();
        return;
    }
    const float c = Raise();
    for (const auto& item : items) {
        if (item->state != 4) continue;
        const int d = item->slot - firstVisible;
        if (d >= 1 && d <= 6) {
            const float x = 80.0f + 105.0f * static_cast<float>(d);
            item->SetRect(x, 803 - c, x + 512, 803 - c + 384, 0);
        } else {
            Park(*item);
        }
    }
}

void InventoryHUD::UpdateBarHover(float dt) {
    // A caption shows only over the open item bar: a click outside closes the
    // bar without the frame that would have found nothing hovered.
    if (barState != kOpen || mode != kItemsMode) {
        RemoveCaption();
        return;
    }
    int x = 0, y = 0;
    PointerPosition(x, y);
    const int h = SlotUnder(x, y);
    hoveredItem = nullptr;
    for (const auto& owned : items) {
        InventoryItem& item = *owned;
        if (item.state != 4) continue;
        const int d = item.slot - firstVisible;
        const bool visibleSlot = d >= 1 && d <= 6;
        // The visibleSlot test is needed because an item paged off to the left can have d equal to
        // -1, the value SlotUnder gives when the pointer is on no slot.
        if (d == h && visibleSlot && !item.IsIncompleteGroup()) {
            // The sound plays only from a fully lowered item, so leaving and returning before it
            // has sunk back is silent.
            if (item.hover == 0.0f) {
                if (LevelManager* levels = Levels()) levels->PlaySfx(kHoverSfx);
            }
            item.hover = std::min(item.hover + 0.1f * dt, 1.0f);
            item.SetState(4);
            item.SetTexRect(0.5f, 0.5f, 1, 1);
            item.SetAlpha(1);
            hoveredItem = &item;
        } else {
            item.hover = std::max(item.hover - 0.1f * dt, 0.0f);
            item.SetTexRect(0.5f, 0, 1, 0.5f);
            item.SetAlpha(1);
        }
        if (visibleSlot) {
            const float left = 80.0f + 105.0f * static_cast<float>(d);
            // Full hover lifts the item by 20, from 655 to 635.
            item.SetRect(left, 655 - 20 * item.hover, left + 512, 1039 - 20 * item.hover, 0);
        } else {
            Park(item);
        }
    }
    // No caption is made for no item: the old one just goes.
    if (!hoveredItem) {
        RemoveCaption();
    } else if (hoveredItem != lastHoveredItem) {
        RemoveCaption();
        if (UICanvas* canvas = CaptionCanvas()) {
            const StringBank* bank = Game::Instance()->GetStringBank();
            const std::string& name = hoveredItem->displayName;
            captionId = canvas->AddText(460, 615, 400, 90, bank ? std::string(bank->Lookup(name.c_str())) : name);
        }
    }
    // RemoveCaption has just cleared this, so it is set last; otherwise the caption would be
    // rebuilt every frame.
    lastHoveredItem = hoveredItem;
}

// Both arrows show while the item bar is open, but one lights up only if paging that way is
// possible. The left one reacts to cell 0, the right one to cells 7 and 8.
void InventoryHUD::UpdateArrows() {
    if (!upperLayer_) return;
    if (barState != kOpen || mode != kItemsMode) {
        upperLayer_->SetQuadAlpha(leftArrowQuad, 0);
        upperLayer_->SetQuadAlpha(rightArrowQuad, 0);
        return;
    }
    int x = 0, y = 0;
    PointerPosition(x, y);
    const int h = SlotUnder(x, y);
    const float leftV = canPageLeft && h == 0 ? 0.5f : 0.0f;
    const float rightV = canPageRight && (h == 7 || h == 8) ? 0.5f : 0.0f;
    // Writing the quad also gives it alpha 1.
    upperLayer_->SetQuad(leftArrowQuad, 140, 670, 240, 745, 0.655f, leftV, 0.752f, leftV + 0.5f, 0);
    upperLayer_->SetQuad(rightArrowQuad, 788, 670, 888, 745, 0.752f, rightV, 0.85f, rightV + 0.5f, 0);
}

void InventoryHUD::UpdateHoverZones() {
    int x = 0, y = 0;
    PointerPosition(x, y);
    const bool itemsZone = (x >= 213 && x <= 411 && y > 700 && y < 768) || (x >= 201 && x <= 659 && y >= 751 && y <= 767);
    if (itemsZone && IsCollapsed() && enabled && visible) {
        mode = kItemsMode;
        barState = kOpening;
        openedByHover = true;
        CompleteTutorialStepTwo();
    }
    // The items zone is tested first, so where the zones overlap items win.
    const bool objectivesZone = x > 650 && x < 850 && y >= 701 && y <= 767;
    // Objectives stay closed while tutorial step 2 is shown, so that opening the items is what
    // completes it.
    if (objectivesZone && IsCollapsed() && enabled && visible && TutorialStep(2) != kStepShown) {
        mode = kObjectivesMode;
        barState = kOpening;
        openedByHover = true;
    }
    // Leaving upwards closes the bar, but not under an item still flying to it.
    if (y < 620 && barState == kOpen && !itemFlying) barState = kClosing;
    if (x >= 81 && x <= 894 && y >= 671 && y <= 767 && barState == kOpen && enabled) {
        Game::Instance()->SetCursor("NORMAL");
    }
}

void InventoryHUD::ParkBarItems() {
    for (const auto& item : items) {
        if (item->state == 4) Park(*item);
    }
}

// Runs after the hover zones, so a bar that has just begun to open is not emptied again.
void InventoryHUD::UpdateCollapsedContent() {
    if (!IsCollapsed()) return;
    if (mode == kItemsMode) {
        ParkBarItems();
    } else {
        HideObjectiveLines();
    }
}

// A highlight is a shift in the texture: half its height for the corners, one cell to the right
// for the book, from 0.3418 to 0.488.
void InventoryHUD::UpdateCornerHighlights() {
    if (!upperLayer_) return;
    int x = 0, y = 0;
    PointerPosition(x, y);
    const float leftV = x >= 1 && x <= 139 && y >= 721 && y <= 767 ? 0.5f : 0.0f;
    const float rightV = x >= 891 && x <= 1023 && y >= 721 && y <= 767 ? 0.5f : 0.0f;
    upperLayer_->SetQuad(leftCornerQuad, -5, 710, 145, 785, 0, leftV, 0.146f, leftV + 0.5f, 0);
    upperLayer_->SetQuad(rightCornerQuad, 890, 710, 1036, 785, 0, rightV, 0.146f, rightV + 0.5f, 0);
    const bool book = x >= 11 && x <= 139 && y >= 621 && y <= 719;
    const float bookU = book ? 0.488f : 0.3418f;
    upperLayer_->SetQuad(caseBookQuad, -20, 608, 130, 758, bookU, 0, book ? 0.634f : 0.488f, 1, 0);
    if (book) {
        LevelManager* levels = Levels();
        if (GameHUD* hud = levels ? levels->GetGameHUD() : nullptr) hud->StopNewEntryAnimation();
    }
}

// Skips the closing slide and puts everything at rest in one step. The disabled look comes last
// because placing the tabs makes them opaque.
void InventoryHUD::CollapseNow() {
    barOffset = kRestOffset;
    barState = kCollapsed;
    PlaceBase(733, 0, 0.333f);
    PlaceTabsAtRest();
    ParkBarItems();
    RemoveCaption();
    if (!enabled) SetBarEnabled(false);
}

// AssignSlots comes first because the placing steps read slot and firstVisible. The hover zones
// come after the slides, so an opening or closing they start first moves the bar on the next
// frame.
void InventoryHUD::Update(float dt) {
    AssignSlots();
    FollowPointer();
    UpdateOpening(dt);
    UpdateClosing(dt);
    UpdateSlidingContent();
    UpdateBarHover(dt);
    UpdateArrows();
    UpdateFlights(dt);
    UpdateObjectives(dt);
    UpdateHoverZones();
    UpdateCollapsedContent();
    UpdateCornerHighlights();
    UpdateSparkles(dt);
}
